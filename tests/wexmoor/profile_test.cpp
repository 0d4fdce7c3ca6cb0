/*
 * Checks the ini file from finding it, through its magic number and device list, to reading single
 * keys as text, fields or numbers. The fixture writes a file into a temporary folder and names it
 * in wx.opt as -i would; a test then loads it with prof_preload() or picks a section with
 * prof_section(). The chosen section is shared state that later reads depend on, so the order of
 * these calls matters. A refused file shows as exit code 4 and a text in the log.
 */
#include <cstring>
#include <string>
#include <vector>

#include "tests/wexmoor/wxtest.h"
#include "wexmoor/profile.h"

using wxtest::WexmoorTest;

namespace {

const char* const kHeader = "[Wexmoor]\nmagic=0x5400\n";
// The text before the colon is the device type. The pattern after it must cover 28 characters: 8
// for "MORVALE ", 6 for "VRK-M2" and 14 question marks.
const char* const kTape = "InquiryStd=Tape:MORVALE VRK-M2??????????????\n";

class IniFile : public WexmoorTest {
protected:
    void SetUp() override {
        WexmoorTest::SetUp();
        loadShippedMessages();
    }
    // Writes the ini file and names it with -i.
    void ini(const std::string& text) {
        tmp().write("test.ini", text);
        std::snprintf(wx.opt.ininame, sizeof wx.opt.ininame, "%s", tmp().file("test.ini").c_str());
        // Marks the name as given by the user, so that this file is used instead of a search for
        // Wexmoor.ini.
        wx.opt.has_i = true;
    }
    std::vector<std::string> sectionNames() {
        std::vector<std::string> out;
        for (devsection* d = devsections; d; d = d->next) out.push_back(d->name);
        return out;
    }
    // Returns at most 8 fields of a key in the current section, copied into strings before the
    // local buffer goes away.
    std::vector<std::string> fields(int raw, const char* key) {
        char* f[8];
        char buf[256];
        int notfit = 0;
        int n = prof_getfields(raw, key, f, 8, buf, sizeof buf, &notfit);
        return std::vector<std::string>(f, f + n);
    }
};

TEST_F(IniFile, DeviceListSkipsMissingNumbersAndStopsAtTheEnd) {
    // Number 01 is left out and is skipped, while 03 ends the list in any letter case, so C is not
    // loaded. Section [b] is found for the listed name B, and the list keeps the spelling B.
    ini(std::string(kHeader) +
        "devices00=A\ndevices02=B\ndevices03=endofdevices\ndevices04=C\n"
        "[A]\n" + kTape + "[b]\n" + kTape + "[C]\n" + kTape);
    prof_preload();
    EXPECT_EQ(sectionNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(devsection_count, 2);
    EXPECT_STREQ(devsections->inquirystd, "Tape:MORVALE VRK-M2??????????????");
    EXPECT_STREQ(prof_current(), "");  // the previous (no) section is current again
    // The section dump goes to the log.
    EXPECT_TRUE(logged("[B]\n   InquiryStd=\"Tape:MORVALE VRK-M2??????????????\"\n"));
}

TEST_F(IniFile, KeysValuesAndFields) {
    ini(std::string(kHeader) +
        "; a comment=with equals\n"
        "=skipped=1\n"
        "[Dev]\n"
        "   UpdateSeconds   =   300\n"
        "Escaped=a`,b\n"
        "Quoted=  \"a, b \" , c ,\"x\"y \n"
        "Empty=\n"
        "NoEquals line\n"
        "Number=0b101\n"
        "Bad=12x\n"
        "[Other]\n"
        "UpdateSeconds=1\n");
    prof_section("dev");
    EXPECT_EQ(prof_getint("updateseconds", 5), 300);
    // The backquote does not protect the comma: both modes split there, and the processed one also
    // drops the backquote.
    EXPECT_EQ(fields(PROF_PROCESSED, "Escaped"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(fields(PROF_RAW, "Escaped"), (std::vector<std::string>{"a`", "b"}));
    // Quotes keep the comma and the trailing blank inside them, blanks outside are trimmed, and
    // text right after a closing quote joins the same field.
    EXPECT_EQ(fields(PROF_PROCESSED, "Quoted"), (std::vector<std::string>{"a, b ", "c", "xy"}));
    // A key without a value gives one empty field, whereas a missing key gives no field at all.
    EXPECT_EQ(fields(PROF_PROCESSED, "Empty"), (std::vector<std::string>{""}));
    EXPECT_TRUE(fields(PROF_PROCESSED, "Missing").empty());
    EXPECT_EQ(prof_getint("Number", 0), 5);
    // A value that is not a number as a whole gives the default; the leading 12 is not used.
    EXPECT_EQ(prof_getint("Bad", -7), -7);
    EXPECT_EQ(prof_getint("Missing", 42), 42);
    char buf[64];
    EXPECT_EQ(prof_getfield(PROF_PROCESSED, "Missing", "dflt", buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "dflt");
    EXPECT_FALSE(prof_haskey("NoEquals line"));
    // Key names of the section, each ended by a zero byte.
    char names[256];
    // A null key asks for the key names instead of a value.
    int n = prof_getstring(nullptr, "", names, sizeof names);
    std::string all(names, static_cast<size_t>(n));
    // The length is explicit because the text holds zero bytes: 14 + 8 + 7 + 6 + 7 + 4 = 46, each
    // name counted with its own zero. The line without an equals sign is not listed.
    EXPECT_EQ(all, std::string("UpdateSeconds\0Escaped\0Quoted\0Empty\0Number\0Bad\0", 46));
    prof_section("OTHER");
    EXPECT_EQ(prof_getint("UpdateSeconds", 5), 1);
    prof_section("Nowhere");
    // An unknown section gives the default, not the value of the section chosen before it.
    EXPECT_EQ(prof_getint("UpdateSeconds", 5), 5);
}

TEST_F(IniFile, LongLinesAreReadInPieces) {
    std::string longValue(140, 'x');
    ini(std::string(kHeader) + "[Dev]\nDescription=" + longValue + "=Tail\nAfter=1\n");
    prof_section("Dev");
    char buf[256];
    prof_getfield(PROF_PROCESSED, "Description", "", buf, sizeof buf);
    // One piece holds 127 characters. "Description=" takes 12 of them, which leaves room for 115
    // of the 140 x's.
    EXPECT_EQ(std::strlen(buf), 127u - std::strlen("Description="));
    // The rest of the long line is a line of its own, here a key line.
    prof_getfield(PROF_PROCESSED, std::string(140 - (127 - 12), 'x').c_str(), "", buf, sizeof buf);
    // The 25 x's left over become the key of the next piece, with Tail as its value.
    EXPECT_STREQ(buf, "Tail");
    EXPECT_EQ(prof_getint("After", 0), 1);
}

TEST_F(IniFile, MagicNumber) {
    // 21504 is 0x5400 in decimal: the number is compared, not its spelling. A file that lists no
    // devices still loads, with a count of 0.
    ini("[Wexmoor]\nmagic=21504\n");
    prof_preload();
    EXPECT_EQ(devsection_count, 0);

    struct Case {
        const char* magic;
        const char* got;
    };
    for (Case c : {Case{"magic=0x5401\n", "Got 0x5401"}, Case{"", "Got <none>"}, Case{"magic=five\n", "Got <none>"}}) {
        start();
        loadShippedMessages();
        ini(std::string("[Wexmoor]\n") + c.magic);
        EXPECT_EQ(exitCode([] { prof_preload(); }), 4);
        EXPECT_TRUE(logged(tmp().file("test.ini") +
                                 "\": [Wexmoor]: Bad or missing magic number: Need magic=0x5400: " + c.got))
            << logText();
    }
}

TEST_F(IniFile, InquiryPatternsAreCheckedAtLoad) {
    struct Case {
        const char* value;
        const char* text;
    };
    // Each value breaks one rule. In the first, the star adds nothing to the length, so "MORVALE
    // VRK" counts as 11.
    const Case cases[] = {
        {"Tape:MORVALE VRK*", "[Short]: InquiryStd \"Tape:MORVALE VRK*\": Pattern length 11: Expected 28"},
        {"Disk:MORVALE VRK-M2??????????????", "[Short]: InquiryStd \"Disk:MORVALE VRK-M2??????????????\": Unknown device type"},
        {"Tape:", "[Short]: InquiryStd \"Tape:\": Empty inquiry pattern"},
        {"Tape:{MORVALE VRK-M2??????????????", "[Short]: InquiryStd \"Tape:{MORVALE VRK-M2??????????????\": Unbalanced braces"},
    };
    for (const auto& c : cases) {
        start();
        loadShippedMessages();
        ini(std::string(kHeader) + "devices00=Short\n[Short]\nInquiryStd=" + c.value + "\n");
        EXPECT_EQ(exitCode([] { prof_preload(); }), 4) << c.value;
        EXPECT_TRUE(logged(tmp().file("test.ini") + ": " + c.text)) << logText();
    }
}

TEST_F(IniFile, LocatedInTheCurrentTheDataOrTheProgramFolder) {
    // Named with -i: it must exist.
    std::snprintf(wx.opt.ininame, sizeof wx.opt.ininame, "%s", tmp().file("none.ini").c_str());
    wx.opt.has_i = true;
    EXPECT_EQ(exitCode([] { locate_ini(); }), 4);
    EXPECT_TRUE(logged("Wexmoor error: \"" + tmp().file("none.ini") + "\": No matching file"));

    // Without -i: the -p folder, then the program's folder.
    start();
    loadShippedMessages();
    vrktest::TempDir prog, data;
    // Only the folder part of this path matters to the search; no program file is created there.
    std::snprintf(wx.exepath, sizeof wx.exepath, "%s/wexmoor", prog.path().c_str());
    EXPECT_EQ(exitCode([] { locate_ini(); }), 4);
    EXPECT_TRUE(logged("\"Wexmoor.ini\": No matching file"));

    start();
    loadShippedMessages();
    std::snprintf(wx.exepath, sizeof wx.exepath, "%s/wexmoor", prog.path().c_str());
    // The name differs from Wexmoor.ini in letter case, yet it is found and reported as spelled on
    // disk.
    prog.write("wexmoor.INI", std::string(kHeader));
    locate_ini();
    EXPECT_EQ(std::string(prof_path()), prog.file("wexmoor.INI"));

    start();
    std::snprintf(wx.exepath, sizeof wx.exepath, "%s/wexmoor", prog.path().c_str());
    // The program's folder still holds its ini file from the step before, so the result shows that
    // the -p folder is searched first.
    data.write("Wexmoor.ini", std::string(kHeader));
    std::snprintf(wx.opt.fwdir, sizeof wx.opt.fwdir, "%s", data.path().c_str());
    wx.opt.has_p = true;
    locate_ini();
    EXPECT_EQ(std::string(prof_path()), data.path() + "\\Wexmoor.ini");
}

// The ini name is a pattern: several matches are refused as no match is.
TEST_F(IniFile, ANameMatchingSeveralFilesIsRefused) {
    tmp().write("site1.ini", std::string(kHeader));
    tmp().write("site2.ini", std::string(kHeader));
    std::snprintf(wx.opt.ininame, sizeof wx.opt.ininame, "%s", tmp().file("site?.ini").c_str());
    wx.opt.has_i = true;
    EXPECT_EQ(exitCode([] { locate_ini(); }), 4);
    EXPECT_TRUE(logged("Wexmoor error: \"" + tmp().file("site?.ini") + "\": Pattern matches more than one entry\n"))
        << logText();
}

// A device section the header lists but the file does not hold has no InquiryStd: the load stops.
TEST_F(IniFile, AListedSectionThatIsMissingStopsTheLoad) {
    ini(std::string(kHeader) + "devices00=VRK-M2\ndevices01=Ghost\ndevices02=EndOfDevices\n[VRK-M2]\n" + kTape);
    EXPECT_EQ(exitCode([] { prof_preload(); }), 4);
    // The missing section reads as an empty InquiryStd, which fails at the device type before any
    // length is checked.
    EXPECT_TRUE(logged(tmp().file("test.ini") + ": [Ghost]: InquiryStd \"\": Unknown device type (Tape or Changer expected)\n"))
        << logText();
}

TEST_F(IniFile, DeliveredFileLoads) {
    std::snprintf(wx.opt.ininame, sizeof wx.opt.ininame, "%s", (vrktest::sourceRoot() + "/data/Wexmoor.ini").c_str());
    wx.opt.has_i = true;
    prof_preload();
    EXPECT_EQ(devsection_count, 5);  // devices00 to devices04, before EndOfDevices
    for (devsection* d = devsections; d; d = d->next) {
        // Needed for each device because prof_preload() leaves the earlier section current, not
        // the ones it loaded.
        prof_section(d->name);
        char alg[64];
        EXPECT_GT(prof_getfield(PROF_PROCESSED, "UpdateAlgorithm", "", alg, sizeof alg), 0) << d->name;
    }
    // The loop left the last device's section current, so the header has to be chosen again before
    // FirmwareFiles is read.
    prof_section(INI_HEADER);
    char pattern[INI_VALUE_MAX];
    prof_getfield(PROF_RAW, "FirmwareFiles", "", pattern, sizeof pattern);
    EXPECT_STREQ(pattern, INI_DEFAULT_FIRMWARE_FILES);
    prof_section("autoupdate");
    EXPECT_EQ(prof_getint("UpdateDelay", -1), 25);
}

}  // namespace
