/*
 * Checks how common_options reads a command line and how the verb table and os_text() answer. The
 * parser's results land in the global wx and its errors in the log, so a test parses first and
 * then inspects both. The fixture loads the shipped messages because the expected error texts come
 * from them. A test that parses more than once calls start() in between and then sets the messages
 * and wx.errname again.
 */
#include <filesystem>
#include <string>

#include "tests/wexmoor/wxtest.h"
#include "wexmoor/profile.h"

using wxtest::Args;
using wxtest::WexmoorTest;

namespace {

// A letter followed by a colon takes a value, so -b and -t need one while -g and -z are bare
// flags. A letter not listed here, such as x, is an unknown option.
const char* const kListOptions = ":b:gi:l:p:q:s:t:zo:";

class Options : public WexmoorTest {
protected:
    void SetUp() override {
        WexmoorTest::SetUp();
        loadShippedMessages();
        wx.errname = "list";
    }
    // Gives the exit code when the parser ends the run, or -1 when it returns normally.
    int parse(Args a, const char* options = kListOptions, int flags = 0) {
        return exitCode([&] { common_options(a.argc(), a.argv(), flags, options); });
    }
};

TEST_F(Options, ValuesAreKept) {
    // Mixes the accepted spellings: the value in the next word or joined to the letter, a dash or
    // a slash as prefix, flags bundled as in -gz, and letters in either case. A repeated -b adds
    // its bus to the filter, and -gz with /G counts -g twice.
    EXPECT_EQ(parse(Args{"list", "-b", "ide", "/bSCSI", "-gz", "/G", "-t", "0x10", "-s", "S?N*", "-q013", "-o", "-"}),
              -1);
    EXPECT_EQ(wx.opt.busfilter, BUS_ATAPI | BUS_SCSI);
    EXPECT_EQ(wx.busfilter, BUS_ATAPI | BUS_SCSI);
    EXPECT_EQ(wx.opt.verbose, 2);
    EXPECT_EQ(wx.opt.lun0only, 1);
    EXPECT_EQ(wx.opt.target, 16);
    EXPECT_STREQ(wx.opt.serial, "S?N*");
    EXPECT_STREQ(wx.opt.qdigits, "013");
    EXPECT_STREQ(wx.opt.output, "-");
}

TEST_F(Options, OptionsAndOperandsMayMix) {
    // The operand comes first on purpose: the parser still stores -g and -t 3 after it, although
    // the run ends with 4.
    Args a{"list", "stray", "-g", "-t", "3"};
    EXPECT_EQ(exitCode([&] { common_options(a.argc(), a.argv(), 0, kListOptions); }), 4);
    EXPECT_EQ(wx.opt.verbose, 1);
    EXPECT_EQ(wx.opt.target, 3);
    EXPECT_TRUE(logged("list error: WEXMOOR3020: \"stray\": Unexpected operand"));

    start();
    wx.errname = "list";
    loadShippedMessages();
    // A word of two prefix characters ends the options.
    EXPECT_EQ(parse(Args{"list", "//", "-g"}), 4);
    EXPECT_EQ(wx.opt.verbose, 0);
    EXPECT_TRUE(logged("WEXMOOR3020: \"-g\": Unexpected operand"));
}

TEST_F(Options, ErrorsEndWithCodeFour) {
    struct Case {
        std::vector<std::string> words;
        const char* text;
    };
    // A lone "+" counts as a missing name for -l and -o, since the plus sign only asks for
    // appending.
    const Case cases[] = {
        {{"-x"}, "WEXMOOR3021: -x: Unknown option"},
        {{"-t", "1", "-t", "2"}, "WEXMOOR3023: -t: Option given more than once"},
        {{"-l", "+"}, "WEXMOOR3033: -l: Missing log file name"},
        {{"-l"}, "WEXMOOR3033: -l: Missing log file name"},
        {{"-o", "+"}, "WEXMOOR3034: -o: Missing output file name"},
        {{"-i", ""}, "WEXMOOR3032: -i: Missing ini file name"},
        {{"-q", "04"}, "WEXMOOR3062: -q: Digit above 3"},
        {{"-q", "11"}, "WEXMOOR3063: -q: Digit given more than once"},
        {{"-q", "1a"}, "WEXMOOR3061: -q: Only the digits 0 to 3"},
        {{"-q", ""}, "WEXMOOR3060: -q: Missing digits"},
        {{"-b", "usb"}, "WEXMOOR3066: -b \"usb\": Unknown bus name"},
        {{"-b", ""}, "WEXMOOR3065: -b: Missing bus name"},
        {{"-t", "ten"}, "WEXMOOR3051: \"ten\": Not a device number"},
        {{"-t", ""}, "WEXMOOR3050: -t: Missing device number"},
        {{"-s", "{x"}, "list error: \"{x\": Unbalanced braces in pattern"},
        {{"-s", ""}, "WEXMOOR3053: -s: Missing serial-number pattern"},
        {{"-p", "/no/such/folder"}, "list error: \"/no/such/folder\": No matching directory"},
    };
    for (const auto& c : cases) {
        start();
        loadShippedMessages();
        wx.errname = "list";
        std::vector<std::string> words{"list"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        // These pointers refer to the strings inside words, so words must be complete before this
        // loop and must not grow after it. The closing null pointer is not part of the count
        // passed on.
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        EXPECT_EQ(exitCode([&] { common_options(static_cast<int>(words.size()), argv.data(), 0, kListOptions); }), 4)
            << c.text;
        EXPECT_TRUE(logged(c.text)) << c.text << "\n" << logText();
    }
}

TEST_F(Options, LogOptionOpensTheLogAndRecordsTheCommandLine) {
    char program[] = "wexmoor", verb[] = "list", opt[] = "-l";
    std::string name = "+" + tmp().file("run.log");
    std::vector<char*> original{program, verb, opt, name.data(), nullptr};
    // The log's header line is taken from wx.argv, which includes the program name, while the
    // parser gets its words from the verb on.
    wx.argc = 4;
    wx.argv = original.data();
    output_reset();
    tmp().write("run.log", "earlier run\n");
    Args a{"list", "-l", name};
    EXPECT_EQ(parse(a), -1);
    log_printf("more\n");
    std::string text = tmp().read("run.log");
    EXPECT_EQ(text, "earlier run\n\nwexmoor list -l " + name + "\nWinXP 5.1 Build=2600 CSDVersion=\"Service Pack 2\"\nmore\n");
}

TEST_F(Options, FirmwareFileMustBeFoundAndNamedAsTheIniFileSays) {
    tmp().write("test.ini", "[Wexmoor]\nmagic=0x5400\nFirmwareFiles=\"*.{img,bin}\"\n");
    tmp().write("VRKM2A7.IMG", "image");
    tmp().write("notes.txt", "");
    std::string ini = tmp().file("test.ini");
    EXPECT_EQ(parse(Args{"update", "-i", ini, "-p", tmp().path(), "-f", "vrkm2a7.img"}, ":b:gi:l:p:q:s:t:zo:f:"), -1)
        << logText();
    // The lower-case name given with -f finds the file, and the stored path carries the spelling
    // found on disk, joined with a backslash.
    EXPECT_EQ(std::string(wx.opt.firmware), tmp().path() + "\\VRKM2A7.IMG");

    start();
    loadShippedMessages();
    wx.errname = "update";
    // The file exists here, so what fails is its name against the FirmwareFiles pattern.
    EXPECT_EQ(parse(Args{"update", "-i", ini, "-f", tmp().file("notes.txt")}, ":b:gi:l:p:q:s:t:zo:f:"), 4);
    EXPECT_TRUE(logged("update error: WEXMOOR3071: \"" + tmp().file("notes.txt") +
                       "\": Not a firmware file name (FirmwareFiles=\"*.{img,bin}\")"))
        << logText();

    start();
    loadShippedMessages();
    wx.errname = "update";
    EXPECT_EQ(parse(Args{"update", "-i", ini, "-f", tmp().file("*.none")}, ":b:gi:l:p:q:s:t:zo:f:"), 4);
    EXPECT_TRUE(logged("update error: \"" + tmp().file("*.none") + "\": No matching file")) << logText();
}

TEST_F(Options, OutputFileReplacesStandardOutput) {
    // -o with a verb that opens it only with -f is not opened without -f.
    EXPECT_EQ(parse(Args{"autoupdate", "-o", tmp().file("none.txt")}, ":b:gi:l:p:q:s:t:zo:f:", VF_OUTPUT_WITH_F), -1);
    EXPECT_FALSE(std::filesystem::exists(tmp().file("none.txt")));
}

TEST(Verbs, LookupIgnoresCaseAndTakesTheFirstRow) {
    ASSERT_NE(verb_lookup("LIST"), nullptr);
    EXPECT_STREQ(verb_lookup("LIST")->name, "list");
    EXPECT_EQ(verb_lookup("lst"), nullptr);
    EXPECT_EQ(verb_lookup("/?")->handler, verb_lookup("--HELP")->handler);
    int rows = 0;
    // The table ends at a row whose name is null. Adding or removing a verb changes the count
    // expected below.
    for (const verb_row* r = verb_table; r->name; ++r) ++rows;
    EXPECT_EQ(rows, 20);
    EXPECT_EQ(verb_lookup("ver")->flags & VF_NOOPTIONS, VF_NOOPTIONS);
    EXPECT_EQ(verb_lookup("autoupdate")->flags, VF_BANNER | VF_BANNER2 | VF_PRELOAD | VF_OUTPUT_WITH_F);
    EXPECT_STREQ(verb_lookup("inick")->options, ":gi:kl:p:o:");
}

TEST(Verbs, OperatingSystemTexts) {
    struct Case {
        uint32_t platform, major, minor;
        const char* text;
    };
    // The platform number decides first: version 4.0 is NT4.0 on platform 2 but 95 on platform 1.
    for (Case c : {Case{2, 4, 0, "NT4.0"}, Case{2, 5, 0, "2000"}, Case{2, 5, 1, "XP"}, Case{2, 5, 2, "Server2003"},
                   Case{2, 3, 51, "NT3.51"}, Case{1, 4, 0, "95"}, Case{1, 4, 10, "98"}, Case{1, 4, 90, "Me"},
                   Case{2, 6, 0, "Unknown"}}) {
        wx.os.platform = c.platform;
        wx.os.major = c.major;
        wx.os.minor = c.minor;
        EXPECT_STREQ(os_text(), c.text);
    }
    // There is no fixture here to restore the global wx, so the last version set above would
    // otherwise stay for later tests.
    wx_reset();
}

}  // namespace
