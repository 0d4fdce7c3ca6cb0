#include <cstring>
#include <filesystem>
#include <string>

#include "tests/wexmoor/wxtest.h"
#include "wexmoor/wildcard.h"

using wxtest::WexmoorTest;

namespace {

struct MatchCase {
    int (*fn)(const char*, const char*);
    const char* pattern;
    const char* text;
    int expected;
};

TEST(Wildcard, MatchTable) {
    const MatchCase cases[] = {
        {match_simple, "Tape:{MORVALE ,Morvale } VRK*", "Tape:MORVALE  VRK-M2          A7B2", 1},
        {match_simple, "Tape:{MORVALE ,Morvale } VRK*", "Tape:Morvale  VRK-P3", 1},
        {match_simple, "Tape:{MORVALE ,Morvale } VRK*", "Tape:MORVALE VRK-P3", 0},
        {match_simple, "Tape:{MORVALE ,Morvale } VRK*", "Tape:morvale  VRK", 0},  // case counts
        {match_path, "*.{img,image}", "FW.IMG", 1},
        {match_simple, "*.{img,image}", "FW.IMG", 0},
        {match_nocase, "*.{img,image}", "FW.IMAGE", 1},
        {match_simple, "{a,b,a}x", "ax", 2},  // the count of alternatives that match
        {match_simple, "{a,{b,c}d}", "cd", 1},
        {match_simple, "[a-c]x", "bx", 1},
        {match_simple, "[a-c]x", "dx", 0},
        {match_simple, "[ca-]x", "-x", 1},
        {match_simple, "[x", "[x", 1},
        {match_simple, "[]x", "[]x", 1},
        {match_simple, "`*", "*", 1},
        {match_simple, "`*", "a", 0},
        {match_simple, "a`{b", "a{b", 1},
        {match_simple, "a*b*c", "aXXbYYc", 1},
        {match_simple, "a**c", "ac", 1},
        {match_simple, "a?c", "abc", 1},
        {match_simple, "a?c", "ac", 0},
        {match_simple, "*", "", 1},
        {match_path, "*.bin;*.img", "a.IMG", 1},
        {match_path, "dir/*.img", "DIR\\A.IMG", 1},
        {match_path, "*{-0,[0-9]00}.*", "vrk-0.bin", 1},
        {match_path, "*{-0,[0-9]00}.*", "vrk500.bin", 1},
        {match_path, "*{-0,[0-9]00}.*", "vrk510.bin", 0},
        {match_simple, "KRT??????????" "?!D*", "KRT12345678901!D-x", 1},
        {match_simple, "{abc", "abc", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(c.fn(c.pattern, c.text), c.expected) << c.pattern << " / " << c.text;
}

TEST(Wildcard, FlagsOfWildmatch) {
    EXPECT_EQ(wildmatch(WM_STAR | WM_NOSLASH, "a*c", "ab/c"), 0);
    EXPECT_EQ(wildmatch(WM_STAR | WM_NOSLASH, "a*/c", "ab/c"), 1);
    EXPECT_EQ(wildmatch(WM_QUESTION | WM_NOCOLON, "a?b", "a:b"), 0);
    EXPECT_EQ(wildmatch(WM_STAR, "a*", "a/b:c"), 1);  // a final star takes the rest
    EXPECT_EQ(wildmatch(0, "a*", "a*"), 1);             // without the flag a star is a character
}

TEST(Wildcard, ManyStarsEndAtOnce) {
    // Each star tries every tail of the text: without remembering the tails that failed, twenty
    // stars against sixty characters are about 10^15 tries.
    std::string stars;
    for (int i = 0; i < 20; ++i) stars += "*a";
    const std::string as(60, 'a');
    EXPECT_EQ(match_simple((stars + "b").c_str(), as.c_str()), 0);
    EXPECT_EQ(match_simple((stars + "b").c_str(), (as + "b").c_str()), 1);
    EXPECT_EQ(match_simple((stars + "*b").c_str(), (as + "xb").c_str()), 1);
    EXPECT_EQ(match_path((stars + "/*b").c_str(), (as + "/b").c_str()), 1);
    EXPECT_EQ(match_path((stars + "/*b").c_str(), (as + "/a").c_str()), 0);
    // A star that may not cross a slash still fails past one, however often it is tried.
    EXPECT_EQ(wildmatch(WM_STAR | WM_NOSLASH, (stars + "b").c_str(), (as + "/b").c_str()), 0);
    EXPECT_EQ(wildmatch(WM_STAR | WM_NOSLASH, (stars + "/b").c_str(), (as + "/b").c_str()), 1);
}

TEST(Wildcard, ProgramErrorsOfPatterns) {
    wx_myerror = 0;
    EXPECT_EQ(match_simple("x{a,b", "xa"), -1);
    EXPECT_EQ(wx_myerror, MYERR_BRACES);
    std::string longPattern(PATTERN_MAX, 'a');
    EXPECT_EQ(match_simple(longPattern.c_str(), "a"), -1);
    EXPECT_EQ(wx_myerror, MYERR_PATTERN_LONG);
    EXPECT_EQ(match_simple(longPattern.substr(1).c_str(), longPattern.substr(1).c_str()), 1);
}

TEST(Wildcard, BracesMayMakeAtMost4096Alternatives) {
    auto pairs = [](int n) {
        std::string p;
        for (int i = 0; i < n; ++i) p += "{a,b}";
        return p;
    };
    // Twelve pairs: 4096 alternatives, each tried; "aaa...a" is one of them.
    EXPECT_EQ(match_simple(pairs(12).c_str(), std::string(12, 'a').c_str()), 1);
    int tried = 0;
    EXPECT_EQ(pattern_expand(MATCH_SIMPLE, pairs(12).c_str(), [&](const char*) { return ++tried, 0; }), 0);
    EXPECT_EQ(tried, 4096);
    // One pair more, or thirty (a billion alternatives, which never ended), is a malformed pattern.
    for (int n : {13, 30}) {
        wx_myerror = 0;
        EXPECT_EQ(match_simple(pairs(n).c_str(), std::string(n, 'a').c_str()), -1) << n;
        EXPECT_EQ(wx_myerror, MYERR_PATTERN_ALTERNATIVES) << n;
    }
    // The alternatives of a pattern list count together.
    wx_myerror = 0;
    EXPECT_EQ(match_path((pairs(11) + ";" + pairs(11) + ";x").c_str(), "x"), -1);
    EXPECT_EQ(wx_myerror, MYERR_PATTERN_ALTERNATIVES);
}

TEST(Wildcard, IntegersAndNumberPrefixes) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    const Case cases[] = {
        {"10", true, 10},   {"0x1F", true, 31}, {"0b101", true, 5}, {"017", true, 15},     {"-5", true, -5},
        {"+7", true, 7},    {"0", true, 0},     {"0xFFFFFFFF", true, -1}, {"08", false, 0}, {"0x", false, 0},
        {"", false, 0},     {"12a", false, 0},  {"-", false, 0},    {"0x100000000", false, 0},
    };
    for (const auto& c : cases) {
        int32_t v = 12345;
        EXPECT_EQ(parse_integer(c.text, &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    const char* p = " 12 :rest";
    EXPECT_EQ(read_number_prefix(&p), 12);
    EXPECT_STREQ(p, "rest");
    for (const char* bad : {"255:x", "x:", "12 x", "-1:"}) {
        const char* q = bad;
        EXPECT_EQ(read_number_prefix(&q), -1) << bad;
        EXPECT_EQ(q, bad);
    }
}

class FileSearch : public WexmoorTest {};

TEST_F(FileSearch, CountsMatchesAndGivesTheFirst) {
    char result[WX_PATH_MAX];
    tmp().write("FW1.IMG", "1");
    std::string dir = tmp().path();
    EXPECT_EQ(findunique((dir + "/fw*.img").c_str(), result), 1);
    EXPECT_EQ(std::string(result), dir + "/FW1.IMG");
    tmp().write("FW2.IMG", "2");
    EXPECT_EQ(findunique((dir + "/fw*.img").c_str(), result), 2);
    EXPECT_EQ(std::string(result), dir + "/FW1.IMG");
    EXPECT_EQ(findunique((dir + "\\fw{1,3}.{img,bin}").c_str(), result), 1);
    EXPECT_EQ(findunique((dir + "/nothing*").c_str(), result), 0);
    EXPECT_EQ(std::string(result), dir + "/nothing*");  // the pattern itself when none matches
    EXPECT_EQ(findunique((dir + "/{x").c_str(), result), -1);

    // Components in the middle match folders only; names starting with "." need a "." pattern.
    std::filesystem::create_directories(dir + "/Sub1");
    std::filesystem::create_directories(dir + "/sub2");
    tmp().write("Sub1/a.bin", "");
    tmp().write("sub2/a.bin", "");
    tmp().write(".hidden", "");
    EXPECT_EQ(findunique((dir + "/sub*/A.BIN").c_str(), result), 2);
    EXPECT_EQ(findunique((dir + "/*hidden").c_str(), result), 0);
    EXPECT_EQ(findunique((dir + "/.h*").c_str(), result), 1);
    EXPECT_EQ(findunique(dir.c_str(), result), 1);
    // C: maps to the fixture's folder.
    EXPECT_EQ(findunique("C:\\fw2.img", result), 1);
    EXPECT_STREQ(result, "C:\\FW2.IMG");
}

TEST_F(FileSearch, InquiryPatternsCompileToInquiryData) {
    uint8_t d[256];
    ASSERT_EQ(compile_inquiry_pattern("Tape:MORVALE VRK-M2??????????????", d, sizeof d), 28);
    EXPECT_EQ(d[0], 1);
    EXPECT_EQ(d[4], 31);  // additional length: the byte count less 5
    EXPECT_EQ(std::string(reinterpret_cast<char*>(d + 8), 28), "MORVALE VRK-M200000000000.00");
    ASSERT_EQ(compile_inquiry_pattern("changer:{QZR,XYZ}     [B-Z]tackwell      1`*234", d, sizeof d), 28);
    EXPECT_EQ(d[0], 8);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(d + 8), 28), "QZR     Btackwell      1*234");
    EXPECT_EQ(compile_inquiry_pattern("Tape:MORVALE VRK*", nullptr, 0), 11);

    wx_myerror = 0;
    EXPECT_EQ(compile_inquiry_pattern("Disk:x", nullptr, 0), -1);
    EXPECT_EQ(wx_myerror, MYERR_DEVTYPE);
    EXPECT_EQ(compile_inquiry_pattern("no colon", nullptr, 0), -1);
    EXPECT_EQ(wx_myerror, MYERR_DEVTYPE);
    EXPECT_EQ(compile_inquiry_pattern("Tape:", nullptr, 0), -1);
    EXPECT_EQ(wx_myerror, MYERR_EMPTY_INQUIRY);
}

TEST_F(FileSearch, HexPatterns) {
    loadShippedMessages();
    parse_hex_pattern("0A1b??[0-3]*{ff,00}");
    EXPECT_EQ(exitCode([] { parse_hex_pattern("0A1G"); }), 4);
    EXPECT_TRUE(logged("\"0A1G\": 'G': Invalid character in hex pattern"));
    std::string tooLong(511, 'a');
    EXPECT_EQ(exitCode([&] { parse_hex_pattern(tooLong.c_str()); }), 4);
    EXPECT_TRUE(logged("Pattern length exceeds 2*255"));
}

}  // namespace
