#include <cstring>

#include "tests/wexmoor/wxtest.h"
#include "wexmoor/msgtable.h"
#include "wexmoor/profile.h"

using wxtest::WexmoorTest;

namespace {

class MessageFile : public WexmoorTest {};

TEST_F(MessageFile, EscapesGiveTheirCharacters) {
    loadMessages(
        "100 \"a\\ab\\bf\\fn\\nr\\rt\\tv\\v\"\n"
        "101 \"\\\\ \\\" \\101\\1234 \\q\"\n"
        "102 \"one \\\ntwo\"\n");
    EXPECT_STREQ(msg_find(0x100), "a\ab\bf\fn\nr\rt\tv\v");
    EXPECT_STREQ(msg_find(0x101), "\\ \" AS4 q");
    EXPECT_STREQ(msg_find(0x102), "one two");
}

TEST_F(MessageFile, StringsJoinAcrossCommentsAndLineJoins) {
    loadMessages(
        "/* a comment\n   over two lines */\n"
        "200 \"first \" /* between */ \"second\" // to the end of the line\n"
        "\"third\"\n"
        "2\\\n01 \"joined number\"\n"
        "abc \"lower-case number\"\n");
    EXPECT_STREQ(msg_find(0x200), "first secondthird");
    EXPECT_STREQ(msg_find(0x201), "joined number");
    EXPECT_STREQ(msg_find(0xABC), "lower-case number");
    EXPECT_EQ(msg_find(0x202), nullptr);
}

TEST_F(MessageFile, LinksFollowUpToFourTexts) {
    loadMessages(
        "300 \"head-@LINK 301\"\n"
        "301 \"tail\"\n"
        "302 \"cut here@LINK 0\"\n"
        "310 \"1@LINK311\"\n311 \"2@LINK 312\"\n312 \"3@LINK 313\"\n313 \"4@LINK 314\"\n314 \"5\"\n"
        "320 \"not a link: @LINKS\"\n");
    EXPECT_STREQ(msg_find(0x300), "head-tail");
    EXPECT_STREQ(msg_find(0x302), "cut here");
    EXPECT_STREQ(msg_find(0x310), "1234");
    EXPECT_STREQ(msg_find(0x320), "not a link: @LINKS");
}

struct SyntaxCase {
    const char* body;
    const char* text;
};

TEST_F(MessageFile, SyntaxErrorsStopWithTheirTextAndLine) {
    const SyntaxCase cases[] = {
        {"\n123456789 \"x\"\n", "(3): Message file syntax error: Message number too large"},
        {"400 \"never closed\n\n", "(4): Message file syntax error: Unexpected end-of-file in c-string"},
        {"\n/* open\n\n", "(5): Message file syntax error: Unexpected end-of-file in comment begun on line 3"},
        {"400 \"x\" x\n", "(2): Message file syntax error: 'x': Unquoted character"},
        {"400 \"x\" \\z\n", "(2): Message file syntax error: '\\': Unquoted character"},
    };
    for (const auto& c : cases) {
        start();
        std::string path = messageFile(c.body);
        EXPECT_EQ(exitCode([&] { msgfile_load(path.c_str()); }), 4) << c.body;
        EXPECT_TRUE(logged(path + c.text)) << c.body << "\n" << logText();
    }
}

TEST_F(MessageFile, VersionMustBeThisProgramsVersion) {
    tmp().write("old.msg", "20 \"1.08.23\"\n1500 \"banner %s\"\n");
    EXPECT_EQ(exitCode([&] { msgfile_load(tmp().file("old.msg").c_str()); }), 4);
    EXPECT_TRUE(logged("Wexmoor error: \"" + tmp().file("old.msg") + "\": Incorrect message file version"))
        << logText();

    start();
    tmp().write("none.msg", "1500 \"banner %s\"\n");
    EXPECT_EQ(exitCode([&] { msgfile_load(tmp().file("none.msg").c_str()); }), 4);
    EXPECT_TRUE(logged("\": Version message (20) not found")) << logText();

    start();
    EXPECT_EQ(exitCode([&] { msgfile_load(tmp().file("missing.msg").c_str()); }), 4);
    EXPECT_TRUE(logged("\"" + tmp().file("missing.msg") + "\": Message file open error"));
}

// Bytes 0xA0-0xFF are ISO 8859-1 and become the console's code page.
TEST_F(MessageFile, Latin1BecomesTheConsoleCodePage) {
    const std::string body = "400 \"\xE9\xC0\xA4\xFC\x85\"\n401 \"\\351\"\n";
    loadMessages(body);
    EXPECT_EQ(msgfile_codepage(), 437u);
    // e acute 0x82, A grave has no 437 form (A), currency sign none (blank), u umlaut 0x81, 0x85 kept.
    EXPECT_STREQ(msg_find(0x400), "\x82" "A \x81\x85");
    EXPECT_STREQ(msg_find(0x401), "\xE9");  // an escape gives its byte as it is

    restart("console.codepage = 850\n");
    loadMessages(body);
    EXPECT_EQ(msgfile_codepage(), 850u);
    EXPECT_STREQ(msg_find(0x400), "\x82\xB7\xCF\x81\x85");

    restart("");
    wx.os.platform = WX_PLATFORM_WIN9X;  // Windows 9x reads 437 as 850
    loadMessages(body);
    EXPECT_EQ(msgfile_codepage(), 850u);
    EXPECT_TRUE(logged("codepage=850\n"));
}

TEST_F(MessageFile, FormatsThatDoNotFitTheirArgumentsAreRefused) {
    struct Case {
        const char* entry;
        bool accepted;
    };
    const Case cases[] = {
        {"1500 \"Banner %s\"", true},
        {"1500 \"Banner\"", true},                 // fewer conversions than arguments
        {"1500 \"100%% sure %-20.10s\"", true},
        {"3066 \"-%c %s\"", true},
        {"3066 \"%*s\"", true},                    // the width takes the integer
        {"3066 \"%lX %hs\"", true},
        {"1500 \"Banner %d\"", false},             // an integer conversion for a text
        {"3066 \"%s %s\"", false},
        {"3010 \"%s %s\"", false},                 // more conversions than arguments
        {"3010 \"%s%n\"", false},
        {"3010 \"%ls\"", false},                   // wide text
        {"2046 \"%f\"", false},
        {"2046 \"%p\"", false},
        {"1502 \"help %d\"", false},               // help lines take no arguments
        {"1410 \"--More-- 50%\"", false},          // an incomplete conversion
        {"3010 \"ok@LINK 3011\"\n3011 \"%d\"", false},  // checked after its link
        {"2000 \"Tape %d\"", true},                // a name, never a format
    };
    for (const auto& c : cases) {
        start();
        std::string path = messageFile(std::string(c.entry) + "\n");
        int code = exitCode([&] { msgfile_load(path.c_str()); });
        if (c.accepted) {
            EXPECT_EQ(code, -1) << c.entry << "\n" << logText();
        } else {
            EXPECT_EQ(code, 4) << c.entry;
            std::string number(c.entry, 4);
            EXPECT_TRUE(logged(path + "(2): " + number + ": Message refused"))
                << c.entry << "\n" << logText();
        }
    }
}

TEST_F(MessageFile, LookupAndSequentialReading) {
    loadMessages("1502 \"one\"\n1503 \"two\"\n1600 \"past\"\n2041 \"%s\"\n");
    uint32_t n = 0;
    EXPECT_STREQ(msg_find(0x1502), "one");
    EXPECT_STREQ(msg_next(0x1600, &n), "two");
    EXPECT_EQ(n, 0x1503u);
    EXPECT_EQ(msg_next(0x1600, &n), nullptr);  // 1600 is not below the limit
    // Backwards lookup rewinds.
    EXPECT_STREQ(msg_find(0x20), "1.08.24");
    EXPECT_STREQ(msg_find(0x2041), "%s");

    EXPECT_EQ(exitCode([] { msg_text(0x4444); }), 4);
    EXPECT_TRUE(logged(": 4444: Message not found"));
}

TEST_F(MessageFile, NameTablesFallBack) {
    loadMessages(
        "2001 \"Tape drive\"\n2008 \"Library\"\n2020 \"Something\"\n"
        "2400 \"State zero\"\n2405 \"Current\"\n");
    EXPECT_STREQ(device_type_name(1), "Tape drive");
    EXPECT_STREQ(device_type_name(0x28), "Library");  // the low five bits choose
    EXPECT_STREQ(device_type_name(5), "Something");
    EXPECT_STREQ(fwstate_name(5), "Current");
    EXPECT_STREQ(fwstate_name(7), "State zero");
    EXPECT_STREQ(updmark_name(2), "(missing firmware state message)");
    EXPECT_STREQ(device_type_builtin_name(8), "Changer");
}

// Every message number the program formats or shows is in the delivered file.
TEST_F(MessageFile, DeliveredFileHasEveryMessage) {
    loadShippedMessages();
    for (const msgsig* r = msgsig_table(); r->use; ++r) {
        bool any = false;
        for (const msgentry& e : msgfile_entries()) any = any || (e.number >= r->first && e.number <= r->last);
        EXPECT_TRUE(any) << std::hex << r->first << " " << r->use;
        if (r->first == r->last) {
            EXPECT_NE(msg_find(r->first), nullptr) << std::hex << r->first;
        }
    }
    // Error messages carry their number after the header word.
    for (const msgentry& e : msgfile_entries()) {
        if (e.text.rfind("WEX", 0) != 0) continue;
        char want[16];
        std::snprintf(want, sizeof want, "WEXMOOR%04X", e.number);
        EXPECT_EQ(e.text.rfind(want, 0), 0u) << e.text;
    }
}

TEST_F(MessageFile, ErrorReportBuildsPrefixesAndClassText) {
    loadShippedMessages();
    wx.errname = "list";
    errno = ENOENT;
    error_report_msg(ERR_PREFIX | ERRCLASS_SYSTEM | 4, 0x3040, std::string("out.txt"));
    EXPECT_EQ(error_pending_text(),
              "list error: WEXMOOR3040: \"out.txt\": Cannot open the file: System error 2: No such file or directory");
    EXPECT_EQ(error_pending_exit(), 4);

    set_myerror(MYERR_SEVERAL);
    error_report(ERRCLASS_MYERROR, "");
    EXPECT_EQ(error_pending_text(), "Pattern matches more than one entry");  // class text alone

    wx_lastfail.lastclass = ERRCLASS_STAT;
    wx_lastfail.scsistat = 2;
    uint8_t sense[18] = {0x70, 0, 0x05, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0x24, 0x00};
    std::memcpy(wx_lastfail.sense, sense, sizeof sense);
    EXPECT_EQ(format_error(ERRCLASS_LAST),
              "SCSI status 0x02\nSense 70 00 05 00 00 00 00 0a 00 00 00 00 24 00 00 00 00 00:\n"
              "Sense key 0x5: ILLEGAL REQUEST, ASC/ASCQ 0x24/0x00");

    error_report(ERR_LOGNOW, "logged %d", 7);
    EXPECT_TRUE(logged("logged 7\n"));
}

}  // namespace

namespace {

class MessageUse : public WexmoorTest {};

// A call that passes other arguments than the table declares shows the text unformatted.
TEST_F(MessageUse, CallsMustPassTheDeclaredArguments) {
    loadMessages("3066 \"-%c \\\"%s\\\": bad\"\n");
    EXPECT_EQ(msg_format(0x3066, 'b', std::string("usb")), "-b \"usb\": bad");
    EXPECT_EQ(msg_format(0x3066, std::string("usb")), "-%c \"%s\": bad");
    EXPECT_TRUE(logged("msg_format: 3066: arguments \"s\" not declared"));
}

TEST_F(MessageUse, PendingErrorIsWrapped) {
    error_report(EXIT_WX_ERROR, "%s", std::string(30, 'a') + " " + std::string(30, 'b') + " " + std::string(30, 'c'));
    error_print(EP_LOG | EP_INDENT | EP_KEEP);
    EXPECT_TRUE(error_pending());
    std::string log = logText();
    EXPECT_NE(log.find("\n      " + std::string(30, 'a') + " " + std::string(30, 'b') + "\n      " +
                       std::string(30, 'c') + "\n"),
              std::string::npos)
        << log;
    error_print(EP_LOG);
    EXPECT_FALSE(error_pending());
}

// The tests read logged errors with only their wrapping undone: a blank lost or doubled, or a line
// end that the text does not have, is seen.
TEST_F(MessageUse, OnlyTheWrappingOfALoggedErrorIsUndone) {
    const std::string word(40, 'w'), path = "/" + std::string(100, 'p');
    const std::string text = word + " two  blanks " + word + " " + path + " end";
    error_report(EXIT_WX_ERROR, "%s", text);
    error_print(EP_LOG);
    ASSERT_NE(logText().find('\n' + word + " two  blanks\n"), std::string::npos) << logText();
    EXPECT_TRUE(logged(text));
    EXPECT_TRUE(logged("blanks " + word + " /pp"));
    const std::string kWrong[] = {
        word + " two blanks " + word,   // a blank lost
        word + " two   blanks " + word, // a blank more
        word + "two  blanks",           // no blank where the text has one
        "blanks " + word + "/pp",       // a break stands for blanks only where the line is full
        word + "\ntwo  blanks",         // a line end where the text goes on
    };
    for (const std::string& wrong : kWrong) EXPECT_FALSE(logged(wrong)) << wrong;
}

}  // namespace
