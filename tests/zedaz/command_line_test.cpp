// The harness's command line: exit codes, the texts it shows, the usage and version texts and
// argument files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/afx/core/afxmsgbox.h"
#include "platform/win32/windows.h"
#include "tests/zedaz/harness_fixture.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessMain.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"

namespace vrktest {
namespace {

const std::string kUsageBody =
    "Usage: Kestrelix [@argfile] [/?|h|help] [/v|version] [/dump] [inifile]\n"
    "\n"
    "@argfile\tRead arguments from a file.\n"
    "/?\t\tShow usage.\n"
    "/v\t\tShow version.\n"
    "/dump\t\tDiagnostic Dump\n"
    "inifile\t\tName of input \"*.ini\" file OR Code Image \"*.img\"\n";

std::string usage(const std::string& error = "") {
    std::string text = HarnessFixture::versionText() + "\n\n";
    if (!error.empty()) text += error + "\n\n";
    return text + kUsageBody;
}

class CommandLine : public HarnessFixture {};

TEST_F(CommandLine, UsageAndVersionTexts) {
    HarnessOptions options;
    EXPECT_EQ(usage(), options.GetUsageText(CString()).str());
    EXPECT_EQ(HarnessFixture::versionText(), options.GetVersionText().str());

    // "(c)" and "(r)" become the Windows-1252 signs; a text that ends in '.' gets none added.
    registerProgram("(c) Morvale (r) 2026.");
    EXPECT_EQ(std::string("Kestrelix tape drive diagnostics Version ") + pf::win32::buildVersionText() +
                  " \xA9 Morvale \xAE 2026.",
              options.GetVersionText().str());
}

TEST_F(CommandLine, WithoutVersionDataTheUsageHasNoVersionLine) {
    pf::win32::setModuleName("Other.exe");  // a program file without version data
    HarnessOptions options;
    EXPECT_EQ("", options.GetVersionText().str());
    std::string body = kUsageBody;
    body.replace(body.find("Kestrelix"), 9, "Other");
    EXPECT_EQ(body, options.GetUsageText(CString()).str());
}

struct ArgvCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    std::string shown;   // the one message box's text
    const char* screen;  // a piece of the screen, or null
};

TEST_F(CommandLine, ArgumentVectorsGiveTheirExitCodeAndText) {
    const ArgvCase cases[] = {
        {"no argument", {}, 37, usage(), "Too few arguments (Specify Dump or Ini File or Code Image!)\r\n\r\n\r\n"},
        {"dump and an input", {"/dump", "a.ini"}, 2, usage(),
         "Too many arguments (Dump or Ini File or Code Image Only!)\r\n\r\n\r\n"},
        {"two inputs", {"a.ini", "b.ini"}, 1, usage("Unrecognized argument 'b.ini'."), nullptr},
        {"input after a switch named inifile", {"/inifile", "a.ini"}, 1, usage("Unrecognized argument '/inifile'."),
         nullptr},
        {"dump twice", {"/dump", "-dump"}, 1, usage("Argument 'dump' already present."), nullptr},
        {"help before an unknown switch", {"/?", "/bogus"}, 1, usage(), nullptr},
        {"help after an unknown switch", {"/bogus", "-HELP"}, 1, usage("Unrecognized argument '/bogus'."), nullptr},
        {"help by its other name", {"-h"}, 1, usage(), nullptr},
        {"version before an error", {"/v", "/bogus"}, 1, HarnessFixture::versionText(), nullptr},
        {"version before help", {"/?", "/Version"}, 1, HarnessFixture::versionText(), nullptr},
        {"version after an error", {"/bogus", "/v"}, 1, usage("Unrecognized argument '/bogus'."), nullptr},
        {"an argument file that is missing", {"@nothere.txt"}, 1, usage("File not found: nothere.txt"), nullptr},
    };
    for (const ArgvCase& c : cases) {
        SCOPED_TRACE(c.name);
        size_t before = boxes().size();
        screenLog().clear();
        EXPECT_EQ(c.exitCode, runHarness(c.arguments));
        ASSERT_EQ(before + 1, boxes().size());
        EXPECT_EQ(c.shown, boxes().back().text);
        EXPECT_EQ(MB_OK | MB_SETFOREGROUND, boxes().back().type);
        if (c.screen)
            EXPECT_NE(std::string::npos, screen().find(c.screen)) << screen();
        else
            EXPECT_EQ("", screen());  // code 1 prints no exit message
    }
}

TEST_F(CommandLine, ShortArgumentsAndHostPathsAreTakenAsTheInputFile) {
    // A switch name never holds a folder separator: "/no/such.ini" is a host path.
    for (const char* lone : {"/", "-", "@", "/no/such/suite.ini", "/no\\such.ini"}) {
        SCOPED_TRACE(lone);
        screenLog().clear();
        // Taken as the ini file's name, which cannot be read.
        EXPECT_EQ(3, runHarness({lone}));
        EXPECT_NE(std::string::npos, screen().find("Unable to open ini file\r\n")) << screen();
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(CommandLine, DumpSwitchAloneRunsInDumpOnlyMode) {
    runHarness({"-DUMP"});
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(IsDumpOnly());
    EXPECT_NE(std::string::npos, standardLog().find("          Input File: \r\n")) << standardLog();
}

TEST_F(CommandLine, AConsoleProgramWritesItsTextsToStandardOutput) {
    registerProgram("Copyright (c) 2026 Morvale Data Systems", true);
    testing::internal::CaptureStdout();
    EXPECT_EQ(1, runHarness({"/?"}));
    EXPECT_EQ(usage() + "\n", testing::internal::GetCapturedStdout());
    EXPECT_TRUE(boxes().empty());
}

// An ini file that is no file ends the run as one that cannot be opened ends it, and the line
// after that exit message names it with why.
TEST_F(CommandLine, AnIniFileThatIsAFolderAFifoADeviceOrTooLargeIsNamedAndNotRead) {
    std::filesystem::create_directory(tmp().file("folder.ini"));
    ASSERT_EQ(0, ::mkfifo(tmp().file("fifo.ini").c_str(), 0600));
    std::filesystem::create_symlink("/dev/zero", tmp().file("zero.ini"));
    writeFile("big.ini", "[CommonValidator Parameters]\r\n");
    std::filesystem::resize_file(tmp().file("big.ini"), 17u << 20);  // sparse: no disk
    const struct {
        const char* name;
        const char* why;
    } cases[] = {{"folder.ini", "is a folder, not a file"},
                 {"fifo.ini", "is a FIFO (named pipe), not a file"},
                 {"zero.ini", "is a device, not a file"},
                 {"big.ini", "is too large (17825792 bytes; at most 16777216)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ini = tmp().file(c.name);
        screenLog().clear();
        int code = 0;
        EXPECT_TRUE(returnsWithoutAWriter(ini, [&] { code = runHarness({ini}); }));
        EXPECT_EQ(3, code);
        EXPECT_NE(std::string::npos, screen().find("\r\nUnable to open ini file\r\n\r\nIni file " + ini + " " +
                                                   c.why + "\r\n\n***** Press any key to continue *****"))
            << screen();
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(CommandLine, AnIniFileOfAnotherTesterTypeEndsWith35) {
    const std::string ini = writeFile("scsi.ini", "[ScsiVal Parameters]\r\nInitIID=7\r\n");
    EXPECT_EQ(35, runHarness({ini}));
    EXPECT_NE(std::string::npos, screen().find("\r\nProgram requires Ini file with HBAZedaz parameters!\r\n\r\n"))
        << screen();
    EXPECT_TRUE(boxes().empty());
}

TEST_F(CommandLine, ARunWritesBannerSeparatorAndSummaryAndClosesItsLogs) {
    const std::string ini = writeFile("run.ini", "[CommonValidator Parameters]\r\nOutputTimestamp=F\r\n");
    // Without a connected drive nothing can be tested: the run halts.
    EXPECT_EQ(25, runHarness({ini}));
    EXPECT_FALSE(StandardLog.IsOpen());
    const std::string log = standardLog();
    const std::string separator = std::string(71, '*') + "\r\n";
    EXPECT_EQ(0u, log.find(separator + versionText() + "\r\n")) << log;
    // The banner, the separator line, the tester's failed first INQUIRY, then the summary.
    const size_t banner = log.find("       Tape Required: 1\r\n\r\n" + separator);
    EXPECT_NE(std::string::npos, banner) << log;
    const size_t failure = log.find("*** ERROR: Failure at Line ", banner);
    EXPECT_NE(std::string::npos, failure) << log;
    EXPECT_NE(std::string::npos, log.find("\r\n" + separator + "TEST SUMMARY\r\n", failure)) << log;
    EXPECT_NE(std::string::npos, screen().find("\r\nHalt on error\r\n\r\n")) << screen();
}

class ArgumentFiles : public HarnessFixture {
protected:
    // Parses one argument vector (argv[0] skipped); the pending error in `error`.
    bool parse(HarnessOptions& options, const std::vector<std::string>& arguments, std::string* error = nullptr) {
        std::vector<const char*> argv{"Kestrelix"};
        for (const auto& a : arguments) argv.push_back(a.c_str());
        bool ok = options.Parse(static_cast<int>(argv.size()), argv.data(), true);
        if (error) *error = options.PendingError().str();
        return ok;
    }
    std::string cwd() {
        char buf[8192];
        return ::getcwd(buf, sizeof buf) ? buf : "";
    }
};

TEST_F(ArgumentFiles, AQuotedPathOnItsOwnLineIsOneArgumentWithoutQuotes) {
    std::string file = writeFile("args.txt", "\r\n\"C:\\My Tests\\suite one.ini\"\r\n");
    HarnessOptions options;
    EXPECT_TRUE(parse(options, {"@" + file}));
    EXPECT_EQ("C:\\My Tests\\suite one.ini", options.inifile.Value().str());
}

TEST_F(ArgumentFiles, AnEmptyFileOrEmptyQuotesGiveNoArgument) {
    for (const char* text : {"", "\"\"  \r\n\t"}) {
        SCOPED_TRACE(text);
        std::string file = writeFile("empty.txt", text);
        HarnessOptions options;
        EXPECT_TRUE(parse(options, {"@" + file, "a.ini"}));
        EXPECT_EQ("a.ini", options.inifile.Value().str());
    }
}

TEST_F(ArgumentFiles, Utf16WithALittleEndianMarkIsReadAndConverted) {
    // "/dump" CR LF "\u00E9.ini" in UTF-16LE after the mark FF FE.
    std::string text = "\xFF\xFE";
    for (char16_t c : std::u16string(u"/dump\r\n\u00E9.ini")) {
        text += static_cast<char>(c & 0xFF);
        text += static_cast<char>(c >> 8);
    }
    std::string file = writeFile("wide.txt", text);
    HarnessOptions options;
    EXPECT_TRUE(parse(options, {"@" + file}));
    EXPECT_TRUE(options.dump.IsPresent());
    EXPECT_EQ("\xE9.ini", options.inifile.Value().str());  // Windows-1252
}

TEST_F(ArgumentFiles, ABigEndianMarkIsRefused) {
    std::string file = writeFile("big.txt", std::string("\xFE\xFF\0a\0.\0i", 8));
    HarnessOptions options;
    std::string error;
    EXPECT_FALSE(parse(options, {"@" + file}, &error));
    EXPECT_EQ("File " + file + " is in big-endian unicode format", error);
    EXPECT_EQ(1, runHarness({"@" + file}));
    EXPECT_EQ(usage(error), boxes().back().text);
}

// A FIFO would be waited on and a device read without end; an argument file stands for a command
// line of at most 32,767 characters, 65,536 bytes in UTF-16: a larger one is refused unread. Each
// fails with the text of a file that cannot be opened (or of one too large), and the next line of
// the error names it with why; a folder is not found as a file, and is said to be a folder.
TEST_F(ArgumentFiles, AFolderAFifoADeviceOrAFileLargerThanACommandLineIsRefusedUnread) {
    std::filesystem::create_directory(tmp().file("folder.txt"));
    ASSERT_EQ(0, ::mkfifo(tmp().file("fifo.txt").c_str(), 0600));
    std::filesystem::create_symlink("/dev/zero", tmp().file("zero.txt"));
    writeFile("big.txt", "a.ini");
    std::filesystem::resize_file(tmp().file("big.txt"), 50u << 20);  // sparse: no disk
    writeFile("most.txt", "a.ini" + std::string(65536 - 5, ' '));
    const struct {
        const char* name;
        const char* failure;  // empty: read
        const char* why;
    } cases[] = {{"folder.txt", "File not found: ", "is a folder, not a file"},
                 {"fifo.txt", "Failed to open file ", "is a FIFO (named pipe), not a file"},
                 {"zero.txt", "Failed to open file ", "is a device, not a file"},
                 {"big.txt", "File ", "is too large (52428800 bytes; at most 65536)"},
                 {"most.txt", "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = tmp().file(c.name);
        HarnessOptions options;
        std::string error;
        bool ok = false;
        EXPECT_TRUE(returnsWithoutAWriter(file, [&] { ok = parse(options, {"@" + file}, &error); }));
        if (!*c.failure) {
            EXPECT_TRUE(ok) << error;
            EXPECT_EQ("a.ini", options.inifile.Value().str());
            continue;
        }
        EXPECT_FALSE(ok);
        const std::string failure =
            c.failure + file + (std::string(c.name) == "big.txt" ? " is too large" : "");
        EXPECT_EQ(failure + "\n" + file + " " + c.why, error);
        // In the box: the two lines, then the usage.
        EXPECT_EQ(1, runHarness({"@" + file}));
        EXPECT_EQ(usage(failure + "\n" + file + " " + c.why), boxes().back().text);
    }
}

TEST_F(ArgumentFiles, NestedFilesAreFoundFromTheirOwnFolder) {
    std::filesystem::create_directories(tmp().file("args/sub"));
    writeFile("args/sub/inner.txt", "\"my suite.ini\"");
    std::string outer = writeFile("args/outer.txt", "/dump @sub/inner.txt");
    const std::string before = cwd();
    HarnessOptions options;
    std::string error;
    // The command line is read from here; the nested name only resolves from the outer file's folder.
    EXPECT_TRUE(parse(options, {"@" + outer}, &error)) << error;
    EXPECT_TRUE(options.dump.IsPresent());
    EXPECT_EQ("my suite.ini", options.inifile.Value().str());
    EXPECT_EQ(before, cwd());
}

TEST_F(ArgumentFiles, AFileThatNamesItselfStopsAtSixteenLevels) {
    std::filesystem::create_directories(tmp().file("loop"));
    std::string self = writeFile("loop/self.txt", "@self.txt");
    const std::string before = cwd();
    HarnessOptions options;
    std::string error;
    EXPECT_FALSE(parse(options, {"@" + self}, &error));
    EXPECT_EQ("Argument files nested too deeply: self.txt", error);
    EXPECT_EQ(before, cwd());

    EXPECT_EQ(1, runHarness({"@" + self}));
    EXPECT_EQ(usage(error), boxes().back().text);

    // Sixteen levels are read.
    for (int i = 1; i < 16; ++i) writeFile("loop/l" + std::to_string(i) + ".txt", "@l" + std::to_string(i + 1) + ".txt");
    writeFile("loop/l16.txt", "deep.ini");
    HarnessOptions deep;
    EXPECT_TRUE(parse(deep, {"@" + tmp().file("loop/l1.txt")}, &error)) << error;
    EXPECT_EQ("deep.ini", deep.inifile.Value().str());
}

TEST_F(ArgumentFiles, FilesThatNameOthersManyTimesStopAtSixtyFourFiles) {
    // Each file names the next ten times: 1111 files to read for no argument at all.
    std::filesystem::create_directories(tmp().file("fan"));
    auto times = [](const std::string& name, int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += "@" + name + " ";
        return text;
    };
    const std::string a = writeFile("fan/a.txt", times("b.txt", 10));
    writeFile("fan/b.txt", times("c.txt", 10));
    writeFile("fan/c.txt", times("d.txt", 10));
    writeFile("fan/d.txt", "");
    const std::string before = cwd();
    HarnessOptions options;
    std::string error;
    EXPECT_FALSE(parse(options, {"@" + a}, &error));
    EXPECT_EQ("Too many argument files: d.txt", error);
    EXPECT_EQ(before, cwd());
    EXPECT_EQ(1, runHarness({"@" + a}));
    EXPECT_EQ(usage(error), boxes().back().text);

    // Sixty-four are read, and the count starts again with every command line.
    const std::string full = writeFile("fan/full.txt", times("d.txt", 63) + "suite.ini");
    for (int run = 0; run < 2; ++run) {
        HarnessOptions again;
        EXPECT_TRUE(parse(again, {"@" + full}, &error)) << error;
        EXPECT_EQ("suite.ini", again.inifile.Value().str());
    }
    HarnessOptions over;
    EXPECT_FALSE(parse(over, {"@" + full, "@" + tmp().file("fan/d.txt")}, &error));
    EXPECT_EQ("Too many argument files: " + tmp().file("fan/d.txt"), error);
}

TEST_F(ArgumentFiles, TheCurrentFolderIsRestoredWhateverItsLength) {
    // A host folder longer than MAX_PATH.
    std::string deep = tmp().path();
    while (deep.size() < 400) deep += "/a_rather_long_folder_name";
    std::filesystem::create_directories(deep);
    ASSERT_EQ(0, ::chdir(deep.c_str()));
    {
        CurrentDirectoryGuard guard;
        EXPECT_TRUE(guard.Set(tmp().path().c_str()));
        EXPECT_EQ(tmp().path(), cwd());
    }
    EXPECT_EQ(deep, cwd());
}

}  // namespace
}  // namespace vrktest
