// The built program: its help and version output, exit codes, message-file checks at start-up,
// the log and output options, and the pager on a pseudo-terminal.
#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "sim/drive.h"
#include "sim/tape_image.h"
#include "tests/platform/win32/terminal_room.h"
#include "tests/support/fixtures.h"
#include "tests/wexmoor/wrapped_text.h"

namespace {

namespace fs = std::filesystem;

// How long a program on a terminal may stay silent before the test gives up on it: only a guard
// against a hung program, far above what a loaded machine takes.
constexpr int kQuietGuardMs = 60000;

struct Result {
    int code = -1;
    std::string out;
};

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// In a child process: runs the program in the folder (the exit code 127 when it cannot).
[[noreturn]] void execIn(const std::string& dir, const std::string& exe,
                         const std::vector<std::string>& args) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
}

// Runs a program with its output on a pipe and no input, in a folder; with `out` or `err` (a
// descriptor of the test's) its standard output or error goes there instead of to the pipe.
Result run(const std::string& exe, const std::vector<std::string>& args, const std::string& dir, int out = -1,
           int err = -1) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out >= 0 ? out : fds[1], 1);
        ::dup2(err >= 0 ? err : fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        execIn(dir, exe, args);
    }
    ::close(fds[1]);
    Result r;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        exe_ = WEXMOOR_EXE;
        dir_ = fs::path(exe_).parent_path().string();
        ASSERT_TRUE(fs::exists(dir_ + "/Wexmoor.msg"));
        // The program's platform settings: a file of the test's own that declares no device (the
        // user's own file stays out of the test).
        settings_.write("platform.ini", "registry.file = " + settings_.file("registry.dat") + "\n");
        ::setenv("VRK_SETTINGS", settings_.file("platform.ini").c_str(), 1);
    }
    void TearDown() override { ::unsetenv("VRK_SETTINGS"); }
    Result wexmoor(const std::vector<std::string>& args) { return run(exe_, args, work_.path()); }

    // A copy of the program in a folder of its own, with these message and ini files beside it.
    std::string copyProgram(const std::string& msg, const std::string& ini) {
        std::string exe = own_.file("wexmoor");
        fs::copy_file(exe_, exe, fs::copy_options::overwrite_existing);
        if (!msg.empty()) own_.write("Wexmoor.msg", msg);
        if (!ini.empty()) own_.write("Wexmoor.ini", ini);
        return exe;
    }
    std::string shippedMessages() { return readFile(dir_ + "/Wexmoor.msg"); }

    std::string exe_, dir_;
    vrktest::TempDir work_, own_, settings_;
};

// A VRK-M2's blank cartridge saved as a tape image; its count of loads in *loads.
::testing::AssertionResult saveBlankTape(const std::string& image, uint32_t* loads) {
    sim::Drive maker(sim::profileByName("VRK-M2"));
    auto c = maker.removeCartridge();
    *loads = c->loadCount();
    std::string error;
    if (!sim::saveTapeImage(*c, image, &error)) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}

// Error texts are wrapped at 76 columns: only that is undone.
#define EXPECT_HAS(text, part) EXPECT_TRUE(wxtest::holdsWrapped(text, part)) << (text)

int helpLines(const std::string& msg) {
    int n = 0;
    std::istringstream in(msg);
    std::string line;
    while (std::getline(in, line))
        if (line.size() > 4 && line.compare(0, 2, "15") == 0 && line[4] == ' ' && line.compare(0, 4, "1500") != 0 &&
            line.compare(0, 4, "1501") != 0)
            ++n;
    return n;
}

TEST_F(Program, VersionVerbs) {
    for (auto args : std::vector<std::vector<std::string>>{{"ver"}, {"--version"}, {"VER", "-x", "stray"}}) {
        Result r = wexmoor(args);
        EXPECT_EQ(r.code, 0) << args[0];
        EXPECT_EQ(r.out, "1.08.24\n") << args[0];
    }
}

TEST_F(Program, HelpVerbsPrintTheHelpAndEndWithFour) {
    std::string expectedStart =
        "Wexmoor Tape Firmware Utility   Version 1.08.24\n"
        "Firmware update and report utility for VRK tape drives and libraries\n"
        "Usage: Wexmoor <verb> [options]\n";
    int lines = 2 + helpLines(shippedMessages());
    for (auto args : std::vector<std::vector<std::string>>{{}, {"help"}, {"/?"}, {"--help"}, {"HELP", "/g"}}) {
        Result r = wexmoor(args);
        EXPECT_EQ(r.code, 4);
        EXPECT_EQ(r.out.compare(0, expectedStart.size(), expectedStart), 0) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), lines);
    }
}

TEST_F(Program, CommandLineErrors) {
    Result r = wexmoor({"lst"});
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.out, "Wexmoor error: WEXMOOR3010: \"lst\": Unknown verb (try \"help\")\n");
    r = wexmoor({"list", "stray"});
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.out, "list error: WEXMOOR3020: \"stray\": Unexpected operand\n");
    r = wexmoor({"status", "-q", "04"});
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.out, "status error: WEXMOOR3062: -q: Digit above 3\n");
}

TEST_F(Program, OutputAndLogFiles) {
    Result r = wexmoor({"help", "-o", "help.txt", "-l", "run.log"});
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.out, "");
    std::string help = readFile(work_.file("help.txt"));
    EXPECT_NE(help.find("Usage: Wexmoor"), std::string::npos);
    std::string log = readFile(work_.file("run.log"));
    EXPECT_NE(log.find(exe_ + " help -o help.txt -l run.log\nWinXP 5.1 Build=2600"), std::string::npos) << log;
    EXPECT_NE(log.find("Usage: Wexmoor"), std::string::npos);
    EXPECT_NE(log.find("exit(4)\n"), std::string::npos);

    // "+" appends to the log of the earlier run; without it each run starts a fresh log.
    wexmoor({"ver", "x"});
    wexmoor({"help", "-o", "+help.txt", "-l", "+run.log"});
    EXPECT_EQ(readFile(work_.file("run.log")).find(log), 0u);
    EXPECT_GT(readFile(work_.file("help.txt")).size(), help.size());
    wexmoor({"help", "-o", "help.txt", "-l", "run.log"});
    EXPECT_EQ(readFile(work_.file("run.log")).size(), log.size());
}

TEST_F(Program, MessageFileIsCheckedAtStart) {
    std::string msg = shippedMessages();
    std::string bad = msg;
    bad.replace(bad.find("\"1.08.24\""), 9, "\"1.08.25\"");
    std::string exe = copyProgram(bad, "");
    Result r = run(exe, {"help"}, work_.path());
    EXPECT_EQ(r.code, 4);
    EXPECT_HAS(r.out, "Wexmoor error: \"" + own_.file("Wexmoor.msg") + "\": Incorrect message file version");

    bad = msg;
    size_t at = bad.find("1500 \"");
    bad.replace(at, bad.find('\n', at) - at, "1500 \"Banner %d %s\"");
    own_.write("Wexmoor.msg", bad);
    r = run(exe, {"ver"}, work_.path());
    EXPECT_EQ(r.code, 4);
    EXPECT_HAS(r.out, ": 1500: Message refused: conversion \"%d\" takes an integer, argument 1 is a text");

    fs::remove(own_.file("Wexmoor.msg"));
    r = run(exe, {"ver"}, work_.path());
    EXPECT_EQ(r.code, 4);
    EXPECT_HAS(r.out, "\"" + own_.file("Wexmoor.msg") + "\": Message file open error");
}

TEST_F(Program, IniFileIsFoundBesideTheProgram) {
    std::string exe = copyProgram(shippedMessages(), "");
    Result r = run(exe, {"list"}, work_.path());
    EXPECT_EQ(r.code, 4);
    EXPECT_NE(r.out.find("list error: \"Wexmoor.ini\": No matching file\n"), std::string::npos) << r.out;

    own_.write("Wexmoor.ini", "[Wexmoor]\nmagic=0x5400\ndevices00=EndOfDevices\n");
    r = run(exe, {"list", "-l", "list.log"}, work_.path());
    EXPECT_NE(readFile(work_.file("list.log")).find("Inifname: \"" + own_.file("Wexmoor.ini") + "\"\n"),
              std::string::npos);
}

// Without -i the ini file of the current folder comes before the one beside the program.
TEST_F(Program, IniFileOfTheCurrentFolderComesFirst) {
    std::string exe = copyProgram(shippedMessages(), "[Wexmoor]\nmagic=0x5400\ndevices00=EndOfDevices\n");
    work_.write("Wexmoor.ini", "[Wexmoor]\nmagic=0x5400\ndevices00=Here\ndevices01=EndOfDevices\n"
                               "[Here]\nInquiryStd=Tape:MORVALE VRK-M2??????????????\n");
    Result r = run(exe, {"list", "-l", "list.log"}, work_.path());
    std::string log = readFile(work_.file("list.log"));
    EXPECT_NE(log.find("Inifname: \"Wexmoor.ini\"\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[Here]\n   InquiryStd=\"Tape:MORVALE VRK-M2??????????????\"\n"), std::string::npos) << log;
    EXPECT_EQ(log.find(own_.file("Wexmoor.ini")), std::string::npos) << log;
}

// An ini or message file that is a FIFO is named with what it is, never waited on; a device, a
// folder or one far larger than such a file can be is not read either. An ini file refused fails as
// one that cannot be read, then says why on a line of its own.
TEST_F(Program, IniAndMessageFilesThatAreNoFilesAreNamedAndNotRead) {
    const std::string exe = copyProgram(shippedMessages(), "");
    const std::string ini = own_.file("Wexmoor.ini");
    const std::string unread = "list error: \"" + ini + "\": No matching file\n\"" + ini + "\" ";
    const struct {
        const char* kind;
        std::function<void()> make;
        std::string text;
    } cases[] = {
        {"FIFO", [&] { ASSERT_EQ(0, ::mkfifo(ini.c_str(), 0600)); }, "is a FIFO (named pipe), not a file\n"},
        {"device", [&] { fs::create_symlink("/dev/zero", ini); }, "is a device, not a file\n"},
        {"folder", [&] { fs::create_directory(ini); }, "is a folder, not a file\n"},
        // Sparse: one byte above 16 MiB of size, no disk.
        {"large",
         [&] {
             own_.write("Wexmoor.ini", "[Wexmoor]\nmagic=0x5400\ndevices00=EndOfDevices\n");
             ASSERT_EQ(0, ::truncate(ini.c_str(), (16 << 20) + 1));
         },
         "is too large (16777217 bytes; at most 16777216)\n"},
    };
    Result r;
    for (const auto& c : cases) {
        fs::remove(ini);
        c.make();
        EXPECT_TRUE(vrktest::returnsWithoutAWriter(ini, [&] { r = run(exe, {"list"}, work_.path()); }))
            << c.kind;
        EXPECT_EQ(r.code, 4) << c.kind;
        EXPECT_HAS(r.out, unread + c.text);
    }
    // The text of an ini file that is not there.
    fs::remove(ini);
    r = run(exe, {"list", "-i", "Wexmoor.ini"}, own_.path());
    EXPECT_EQ(r.code, 4);
    EXPECT_HAS(r.out, "list error: \"Wexmoor.ini\": No matching file\n");

    fs::remove(ini);
    fs::remove(own_.file("Wexmoor.msg"));
    ASSERT_EQ(0, ::mkfifo(own_.file("Wexmoor.msg").c_str(), 0600));
    EXPECT_TRUE(vrktest::returnsWithoutAWriter(own_.file("Wexmoor.msg"),
                                               [&] { r = run(exe, {"ver"}, work_.path()); }));
    // The message file's own failure text as it stands, then what the file is on a line of its own.
    const std::string msg = "\"" + own_.file("Wexmoor.msg") + "\"";
    EXPECT_EQ(r.code, 4);
    EXPECT_HAS(r.out, msg + ": Message file open error\n" + msg + " is a FIFO (named pipe), not a file\n");

    fs::remove(own_.file("Wexmoor.msg"));
    fs::create_directory(own_.file("Wexmoor.msg"));
    r = run(exe, {"ver"}, work_.path());
    EXPECT_EQ(r.code, 4);
    EXPECT_HAS(r.out, msg + ": Message file open error\n" + msg + " is a folder, not a file\n");

    // Sparse: 17 MiB of size, no disk.
    fs::remove(own_.file("Wexmoor.msg"));
    own_.write("Wexmoor.msg", shippedMessages());
    fs::resize_file(own_.file("Wexmoor.msg"), 17u << 20);
    r = run(exe, {"ver"}, work_.path());
    EXPECT_EQ(r.code, 4);
    EXPECT_HAS(r.out, msg + ": Message file open error\n" + msg +
                          " is too large (17825792 bytes; at most 16777216)\n");
}

// Logs and outputs that are no files, and firmware files that are a folder, a FIFO or a device:
// each is refused with its own failure text and the C library's text of the error that the refusal
// stands for (a folder: "Is a directory"; a FIFO: what opening one without waiting gives when no
// one is at its other end; a device: an inappropriate function for it), numbered as the Windows
// run-time numbers them, then what the file is on a line of its own.
TEST_F(Program, OutputsAndImagesThatAreNoFilesAreRefusedWithWhatTheyAre) {
    ASSERT_EQ(0, ::mkfifo(work_.file("pipe").c_str(), 0600));
    ASSERT_EQ(0, ::mkfifo(work_.file("PIPE.IMG").c_str(), 0600));
    fs::create_symlink("/dev/zero", work_.file("ZERO.IMG"));
    fs::create_directory(work_.file("folder"));
    fs::create_directory(work_.file("FOLDER.IMG"));
    work_.write("w.ini",
                "[Wexmoor]\nmagic=0x5400\ndevices00=VRK-M2\n\n[VRK-M2]\n"
                "InquiryStd=Tape:MORVALE VRK-M2??????????????\nUpdateAlgorithm=morvale_vrk_8k\n"
                "AutoFileVersion=V430\nAutoFileName=VRKM2A7.IMG\n");
    settings_.write("platform.ini", "registry.file = " + settings_.file("registry.dat") +
                                        "\n[virtual.m2]\nprofile = VRK-M2\n");
    const std::string fifo = ": System error 6: No such device or address\n",
                      folder = ": System error 21: Is a directory\n",
                      device = ": System error 19: No such device\n";
    const std::string isFifo = " is a FIFO (named pipe), not a file\n",
                      isFolder = " is a folder, not a file\n";
    const std::string cannotOpen = "\": Cannot open the file",
                      image = "\": The firmware file cannot be opened";
    const struct {
        std::vector<std::string> words;
        std::string text;
    } cases[] = {
        {{"list", "-l", "pipe"}, "list error: WEXMOOR3040: \"pipe" + cannotOpen + fifo + "\"pipe\"" + isFifo},
        {{"list", "-l", "+pipe"},
         "list error: WEXMOOR3040: \"+pipe" + cannotOpen + fifo + "\"pipe\"" + isFifo},
        {{"list", "-l", "folder"},
         "list error: WEXMOOR3040: \"folder" + cannotOpen + folder + "\"folder\"" + isFolder},
        {{"list", "-l", "+folder"},
         "list error: WEXMOOR3040: \"+folder" + cannotOpen + folder + "\"folder\"" + isFolder},
        {{"list", "-o", "pipe"}, "list error: WEXMOOR3040: \"pipe" + cannotOpen + fifo + "\"pipe\"" + isFifo},
        {{"list", "-o", "folder"},
         "list error: WEXMOOR3040: \"folder" + cannotOpen + folder + "\"folder\"" + isFolder},
        {{"update", "-f", "FOLDER.IMG"},
         "update error: WEXMOOR8140: \"FOLDER.IMG" + image + folder + "\"FOLDER.IMG\"" + isFolder},
        {{"update", "-f", "PIPE.IMG"},
         "update error: WEXMOOR8140: \"PIPE.IMG" + image + fifo + "\"PIPE.IMG\"" + isFifo},
        {{"update", "-f", "ZERO.IMG"},
         "update error: WEXMOOR8140: \"ZERO.IMG" + image + device + "\"ZERO.IMG\" is a device, not a file\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = c.words;
        words.insert(words.end(), {"-i", "w.ini"});
        Result r;
        EXPECT_TRUE(vrktest::returnsWithoutAReader(work_.file("pipe"), [&] {
            EXPECT_TRUE(vrktest::returnsWithoutAWriter(work_.file("PIPE.IMG"), [&] { r = wexmoor(words); }));
        })) << c.words[2];
        EXPECT_EQ(r.code, 4) << c.words[2];
        EXPECT_HAS(r.out, c.text);
    }
    // A device takes the output, and the log appended to.
    Result r = wexmoor({"list", "-o", "/dev/null", "-i", "w.ini"});
    EXPECT_EQ(r.code, 0) << r.out;
    r = wexmoor({"list", "-l", "+/dev/null", "-i", "w.ini"});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("WEXMOOR3040"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Tape"), std::string::npos) << r.out;  // the list itself
}

// The verbs' reports on a standard output that cannot take them: a virtual drive whose tape is
// kept in an image, an ini file that knows it, and what each run leaves.
class ReportOutputs : public Program {
protected:
    void SetUp() override {
        Program::SetUp();
        ASSERT_TRUE(saveBlankTape(image_, &loads_));
        settings_.write("platform.ini", "registry.file = " + settings_.file("registry.dat") +
                                            "\n[virtual.m2]\nprofile = VRK-M2\nimage = " + image_ + "\n");
        work_.write("w.ini",
                    "[Wexmoor]\nmagic=0x5400\ndevices00=VRK-M2\n\n[VRK-M2]\n"
                    "InquiryStd=Tape:MORVALE VRK-M2??????????????\nUpdateAlgorithm=morvale_vrk_8k\n"
                    "AutoFileVersion=V430\nAutoFileName=VRKM2A7.IMG\n");
    }
    // The verbs, each with the options it takes, its log in run.log where it takes one (ver takes
    // no options).
    struct Verb {
        std::vector<std::string> words;
        bool logged;
    };
    static std::vector<Verb> verbs() {
        const std::vector<std::string> ini{"-i", "w.ini", "-l", "run.log"};
        auto with = [&](std::vector<std::string> w) {
            w.insert(w.end(), ini.begin(), ini.end());
            return w;
        };
        return {
            {with({"list"}), true},
            {with({"scan"}), true},
            {{"help", "-l", "run.log"}, true},
            {with({"status"}), true},
            {with({"status", "-r"}), true},
            {with({"inquiry"}), true},
            {{"ver"}, false},
            {with({"autoupdate", "-c"}), true},
            {with({"autock", "-c"}), true},
            {with({"listsim"}), true},
            {with({"statussim"}), true},
            {with({"inick", "-p", fs::absolute(vrktest::binaryRoot() + "/data/firmware").string()}), true},
            {{"updatealg_list", "-l", "run.log"}, true},
            {{"updatealg_attr", "-l", "run.log"}, true},
            {with({"list", "-o", "-"}), true},
        };
    }
    // The run's tape was saved at its end: the image holds the program's load of the cartridge.
    void expectTapeSaved(const std::string& what) {
        std::string error;
        auto saved = sim::loadTapeImage(image_, nullptr, &error);
        ASSERT_TRUE(saved) << what << ": " << error;
        EXPECT_EQ(++loads_, saved->loadCount()) << what;
    }
    // The log ends with the run's exit code.
    void expectLogEnds(const std::string& what, int code) {
        const std::string log = readFile(work_.file("run.log")),
                          last = "exit(" + std::to_string(code) + ")\n";
        EXPECT_TRUE(log.size() >= last.size() &&
                    log.compare(log.size() - last.size(), last.size(), last) == 0)
            << what << ": " << log;
    }
    static std::string joined(const std::vector<std::string>& words) {
        std::string s;
        for (const auto& w : words) s += (s.empty() ? "" : " ") + w;
        return s;
    }

    const std::string image_ = work_.file("tape.img");
    uint32_t loads_ = 0;
};

// A report or a log that cannot take the run's text (/dev/full stands for a full disk) fails the
// run as one that cannot be opened does: message 0x3040 with the name as given and the C library's
// text, said where text still reaches (the console for the report, the report for the log), and
// exit code 4. The virtual drive's tape image is still saved.
TEST_F(ReportOutputs, AReportOrALogThatCannotBeWrittenFailsTheRun) {
    const std::string full = "\": Cannot open the file: System error 28: No space left on device\n";
    const std::string listed = "MORVALE  VRK-M2           V420";
    const struct {
        std::vector<std::string> words;
        std::string text;
        bool listedOnTheConsole;
    } cases[] = {
        // The list fits the report's buffer: it fails at the last write.
        {{"list", "-i", "w.ini", "-o", "/dev/full"}, "list error: WEXMOOR3040: \"/dev/full" + full, false},
        {{"list", "-i", "w.ini", "-o", "+/dev/full"}, "list error: WEXMOOR3040: \"/dev/full" + full, false},
        {{"list", "-i", "w.ini", "-l", "+/dev/full"}, "list error: WEXMOOR3040: \"+/dev/full" + full, true},
        // The help does not: its first write fails, and it ends with its own code, 4.
        {{"help", "-o", "/dev/full"}, "help error: WEXMOOR3040: \"/dev/full" + full, false},
    };
    for (const auto& c : cases) {
        Result r = wexmoor(c.words);
        EXPECT_EQ(r.code, 4) << r.out;
        EXPECT_HAS(r.out, c.text);
        EXPECT_EQ(r.out.find(listed) != std::string::npos, c.listedOnTheConsole) << r.out;
        expectTapeSaved(c.words[0] + " " + c.words[c.words.size() - 2]);
    }
    // A log beside the report says it too, and the run's end.
    Result r = wexmoor({"list", "-i", "w.ini", "-o", "/dev/full", "-l", "run.log"});
    EXPECT_EQ(r.code, 4);
    const std::string log = readFile(work_.file("run.log"));
    EXPECT_HAS(log, "list error: WEXMOOR3040: \"/dev/full" + full);
    EXPECT_NE(log.find(listed), std::string::npos) << log;
    EXPECT_NE(log.rfind("exit(4)\n"), std::string::npos) << log;
}

// Standard output on a full disk (/dev/full stands for one): every verb says so as a report of -o
// is said, message 0x3040 naming the standard output with the C library's text, on standard error
// (where text still reaches) and in the log, and a run that would have ended well, or with nothing
// to do, ends with 4. The tape is saved and the log ends with the run's end.
TEST_F(ReportOutputs, AStandardOutputThatCannotBeWrittenIsSaidOnStandardError) {
    const std::string said =
        " error: WEXMOOR3040: \"standard output\": Cannot open the file: System error 28: No space left on "
        "device\n";
    for (const Verb& v : verbs()) {
        const std::string what = joined(v.words);
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        fs::remove(work_.file("run.log"));
        const Result r = run(exe_, v.words, work_.path(), full);
        ::close(full);
        // help ends with 4 and autoupdate -c with 5 of their own; the others would have ended well.
        EXPECT_EQ(r.code, v.words[0].rfind("auto", 0) == 0 ? 5 : 4) << what << ": " << r.out;
        const std::string& verb = v.words[0];
        EXPECT_HAS(r.out, verb + said);
        expectTapeSaved(what);
        if (!v.logged) continue;
        EXPECT_HAS(readFile(work_.file("run.log")), verb + said);
        expectLogEnds(what, r.code);
    }
    // A report of -o on a full disk too: both are said.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const Result r = run(exe_, {"list", "-i", "w.ini", "-o", "/dev/full"}, work_.path(), full);
    ::close(full);
    EXPECT_EQ(r.code, 4) << r.out;
    EXPECT_HAS(r.out, "list" + said);
    EXPECT_HAS(
        r.out,
        "list error: WEXMOOR3040: \"/dev/full\": Cannot open the file: System error 28: No space left on "
        "device\n");
    expectTapeSaved("-o /dev/full");
}

// Standard output on a pipe whose reader went away: every verb ends as a hang-up ends it (exit code
// 5, as a quit), through its normal end (the tape saved, the log's last line written), and says
// nothing of it: no broken pipe is an error of the run.
TEST_F(ReportOutputs, AReaderThatWentAwayEndsTheRunAsAHangUp) {
    for (const Verb& v : verbs()) {
        const std::string what = joined(v.words);
        int fds[2];
        ASSERT_EQ(0, ::pipe2(fds, O_CLOEXEC));
        ::close(fds[0]);
        fs::remove(work_.file("run.log"));
        const Result r = run(exe_, v.words, work_.path(), fds[1]);
        ::close(fds[1]);
        EXPECT_EQ(r.code, 5) << what << ": " << r.out;
        EXPECT_EQ(r.out, "") << what;
        expectTapeSaved(what);
        if (v.logged) expectLogEnds(what, 5);
    }
}

// Standard error on a pipe whose reader went away, and a line for it at the start (a key the
// settings file should not have): the line is dropped and the run goes on to its end.
TEST_F(ReportOutputs, AStandardErrorWhoseReaderWentAwayEndsNoRun) {
    settings_.write("platform.ini", "registry.file = " + settings_.file("registry.dat") +
                                        "\n[virtual.m2]\nprofile = VRK-M2\nimage = " + image_ +
                                        "\nunknown-key = 1\n");
    int fds[2];
    ASSERT_EQ(0, ::pipe2(fds, O_CLOEXEC));
    ::close(fds[0]);
    const Result r = run(exe_, {"list", "-i", "w.ini"}, work_.path(), -1, fds[1]);
    ::close(fds[1]);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("MORVALE  VRK-M2           V420"), std::string::npos) << r.out;
    expectTapeSaved("list");
}

// A reader that takes the first line and goes (head -1), while the program has more to write than
// the pipe took: the run ends there as a hang-up ends it.
TEST_F(ReportOutputs, AReaderThatTakesTheFirstLineAndGoesEndsTheRunAsAHangUp) {
    std::string settings =
        "registry.file = " + settings_.file("registry.dat") + "\n[virtual.m0]\nimage = " + image_ + "\n";
    for (int i = 1; i < 30; ++i) settings += "[virtual.m" + std::to_string(i) + "]\nprofile = VRK-M2\n";
    settings_.write("platform.ini", settings);
    int fds[2];
    ASSERT_EQ(0, ::pipe2(fds, O_CLOEXEC));
    ASSERT_GE(::fcntl(fds[1], F_SETPIPE_SZ, 4096), 0);
    int err[2];
    ASSERT_EQ(0, ::pipe2(err, O_CLOEXEC));
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(err[1], 2);
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        execIn(work_.path(), exe_, {"scan", "-i", "w.ini", "-l", "run.log"});
    }
    ASSERT_GT(pid, 0);
    ::close(fds[1]);
    ::close(err[1]);
    // Whether the descriptor has something to read (its end too) before the guard runs out.
    auto readable = [](int fd) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, kQuietGuardMs) > 0;
    };
    std::string first;
    char c;
    bool quiet = false;
    while (first.find('\n') == std::string::npos && !(quiet = !readable(fds[0])) &&
           ::read(fds[0], &c, 1) == 1)
        first += c;
    ::close(fds[0]);
    std::string said;
    char buf[4096];
    ssize_t n = 0;
    while (!quiet && !(quiet = !readable(err[0])) && (n = ::read(err[0], buf, sizeof buf)) > 0)
        said.append(buf, static_cast<size_t>(n));
    ::close(err[0]);
    if (quiet) ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
    ASSERT_FALSE(quiet) << "the program stayed silent, without its end";
    EXPECT_EQ(first, "Wexmoor Tape Firmware Utility   Version 1.08.24\n");
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 5) << said;
    EXPECT_EQ(said, "");
    expectTapeSaved("scan");
    expectLogEnds("scan", 5);
}

// One stop signal ends the program while its output waits for a reader that does not read: what it
// had left to write is dropped, and the virtual drive's tape is saved on the way out.
TEST_F(Program, AStopEndsTheProgramWhileItsOutputWaitsForAReader) {
    const std::string image = work_.file("tape.img");
    uint32_t loads = 0;
    ASSERT_TRUE(saveBlankTape(image, &loads));
    std::string settings =
        "registry.file = " + settings_.file("registry.dat") + "\n[virtual.m0]\nimage = " + image + "\n";
    for (int i = 1; i < 30; ++i) settings += "[virtual.m" + std::to_string(i) + "]\nprofile = VRK-M2\n";
    settings_.write("platform.ini", settings);
    work_.write("w.ini", "[Wexmoor]\nmagic=0x5400\ndevices00=EndOfDevices\n");

    // A pipe of one page, already full: the first text the program writes out waits.
    int fds[2];
    ASSERT_EQ(0, ::pipe2(fds, O_CLOEXEC));
    ASSERT_GE(::fcntl(fds[1], F_SETPIPE_SZ, 4096), 0);
    ASSERT_EQ(0, ::fcntl(fds[1], F_SETFL, O_NONBLOCK));
    const std::string fill(512, 'x');
    while (::write(fds[1], fill.data(), fill.size()) > 0) {}
    ASSERT_EQ(0, ::fcntl(fds[1], F_SETFL, 0));
    const std::string log = work_.file("scan.log");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 2);
        if (::chdir(work_.path().c_str()) != 0) ::_exit(127);
        ::execl(exe_.c_str(), exe_.c_str(), "scan", "-i", "w.ini", "-l", log.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    ::close(fds[1]);
    // Its log names the verb once the program takes signals; then it cannot write out its scan.
    bool started = false;
    for (int waited = 0; !started && waited < kQuietGuardMs; waited += 10) {
        started = readFile(log).find("scan.log") != std::string::npos;
        if (!started) ::usleep(10000);
    }
    EXPECT_TRUE(started);
    ::kill(pid, SIGTERM);
    int status = 0;
    bool ended = false;
    for (int waited = 0; !ended && waited < kQuietGuardMs; waited += 10) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) ::usleep(10000);
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ::close(fds[0]);
    ASSERT_TRUE(ended) << "one SIGTERM did not end the program";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 5);
    EXPECT_NE(readFile(log).rfind("exit(5)"), std::string::npos) << readFile(log);
    std::string error;
    auto saved = sim::loadTapeImage(image, nullptr, &error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(loads + 1, saved->loadCount()) << "the program's load of the cartridge is saved";
}

// The pager on a terminal: 24 lines, then Enter shows one more, a blank 20 more, q quits with 5.
TEST_F(Program, PagerStopsEvery24Lines) {
    std::string msg = "20 \"1.08.24\"\n1500 \"Banner %s\"\n1501 \"Second\"\n";
    for (int i = 1; i <= 60; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%04X \"line %02d\"\n", 0x1501 + i, i);
        msg += line;
    }
    std::string exe = copyProgram(msg, "");

    termios raw{};
    cfmakeraw(&raw);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, &raw, &ws);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::chdir(work_.path().c_str()) != 0) ::_exit(127);
        ::execl(exe.c_str(), exe.c_str(), "help", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string seen;
    // Reads until the prompt shows for the n-th time (or the program ends).
    auto until_prompt = [&](int n) {
        char buf[4096];
        for (;;) {
            size_t count = 0;
            for (size_t at = seen.find("--More--"); at != std::string::npos; at = seen.find("--More--", at + 1))
                ++count;
            if (static_cast<int>(count) >= n) return true;
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, kQuietGuardMs) <= 0) return false;
            ssize_t got = ::read(master, buf, sizeof buf);
            if (got <= 0) return false;
            seen.append(buf, static_cast<size_t>(got));
        }
    };
    auto lines_before_last_prompt = [&]() {
        std::string upto = seen.substr(0, seen.rfind("--More--"));
        return static_cast<int>(std::count(upto.begin(), upto.end(), '\n'));
    };
    ASSERT_TRUE(until_prompt(1)) << seen;
    EXPECT_EQ(lines_before_last_prompt(), 24);
    EXPECT_NE(seen.find("line 22\n"), std::string::npos);
    EXPECT_EQ(seen.find("line 23"), std::string::npos);

    ASSERT_EQ(::write(master, "\r", 1), 1);
    ASSERT_TRUE(until_prompt(2)) << seen;
    EXPECT_EQ(lines_before_last_prompt(), 25);
    EXPECT_EQ(seen.find("line 24"), std::string::npos);

    ASSERT_EQ(::write(master, " ", 1), 1);
    ASSERT_TRUE(until_prompt(3)) << seen;
    EXPECT_EQ(lines_before_last_prompt(), 45);
    EXPECT_NE(seen.find("line 43\n"), std::string::npos);
    EXPECT_EQ(seen.find("line 44"), std::string::npos);

    ASSERT_EQ(::write(master, "q", 1), 1);
    char buf[256];
    while (::read(master, buf, sizeof buf) > 0) {
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 5);
}

}  // namespace

namespace {

// Terminal output without its escape sequences.
std::string withoutEscapes(const std::string& seen) {
    std::string out;
    for (size_t i = 0; i < seen.size(); ++i) {
        if (seen[i] != '\x1b') {
            out += seen[i];
            continue;
        }
        if (i + 1 < seen.size() && seen[i + 1] == '[') {
            i += 2;
            while (i < seen.size() && !(seen[i] >= 0x40 && seen[i] <= 0x7E)) ++i;
        } else {
            ++i;
        }
    }
    return out;
}

// The program on a pseudo-terminal of 80 by 25: its output read as it comes, keys written to it.
class Terminal {
public:
    Terminal(const std::string& exe, const std::vector<std::string>& args, const std::string& dir,
             const std::vector<std::string>& env = {}) {
        termios raw{};
        cfmakeraw(&raw);
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        pid_ = forkpty(&master_, nullptr, &raw, &ws);
        if (pid_ == 0) {
            for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
            execIn(dir, exe, args);
        }
    }
    ~Terminal() {
        if (master_ >= 0) ::close(master_);
        if (pid_ > 0 && code_ < 0) ::waitpid(pid_, nullptr, 0);
    }
    bool started() const { return pid_ > 0; }
    // Reads until the output, escape sequences left out, holds `text` after what was already waited for.
    bool waitFor(const std::string& text) {
        char buf[4096];
        for (;;) {
            std::string shown = plain();
            size_t at = shown.find(text, mark_);
            if (at != std::string::npos) {
                mark_ = at + text.size();
                return true;
            }
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, kQuietGuardMs) <= 0) return false;
            ssize_t got = ::read(master_, buf, sizeof buf);
            if (got <= 0) return false;
            seen_.append(buf, static_cast<size_t>(got));
        }
    }
    // Reads the output as it comes until `done` holds (false when the program stays silent that
    // long, or ends, first).
    bool waitUntil(const std::function<bool()>& done) {
        char buf[4096];
        for (int waited = 0; !done(); waited += 10) {
            if (waited > kQuietGuardMs) return false;
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                ssize_t got = ::read(master_, buf, sizeof buf);
                if (got <= 0) return false;
                seen_.append(buf, static_cast<size_t>(got));
            }
        }
        return true;
    }
    void type(const std::string& keys) { ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
    void signal(int sig) { ASSERT_EQ(0, ::kill(pid_, sig)); }
    int exitCode() {
        char buf[4096];
        ssize_t got;
        while ((got = ::read(master_, buf, sizeof buf)) > 0) seen_.append(buf, static_cast<size_t>(got));
        int status = 0;
        ::waitpid(pid_, &status, 0);
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        return code_;
    }
    const std::string& seen() const { return seen_; }
    // The output without its escape sequences.
    std::string plain() const { return withoutEscapes(seen_); }

private:
    int master_ = -1;
    pid_t pid_ = -1;
    int code_ = -1;
    std::string seen_;
    size_t mark_ = 0;
};

const char* const kSimIni =
    "[Wexmoor]\nmagic=0x5400\ndevices00=VRK-M2\n\n"
    "[autoupdate]\nUpdateDelay=3\nSkipDelay=3\nFinalDelay=3\n\n"
    "[VRK-M2]\nInquiryStd=Tape:MORVALE VRK-M2??????????????\nUpdateAlgorithm=morvale_vrk\n"
    "AutoFileVersion=V430\nAutoFileName=FW.IMG\nManualFileName=*.img\n";

// update without -f: the full-screen window, the bus menu, the device chooser, the file browser and
// the prompts, driven with the keys of a terminal.
TEST_F(Program, FullScreenUpdateOnATerminal) {
    std::string exe = copyProgram(shippedMessages(), kSimIni);
    work_.write("FW.IMG", std::string(8192, 'f'));
    Terminal t(exe, {"updatesim", "-l", "up.log", "-p", work_.path()}, work_.path());
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("Press Enter to start the firmware update")) << t.seen();
    t.type("\r");
    ASSERT_TRUE(t.waitFor("On which bus is the device to update?")) << t.seen();
    t.type("\x1b[A\r");  // Up from "Both": SCSI / Fibre Channel
    ASSERT_TRUE(t.waitFor("Devices found through SCSI pass-through:")) << t.seen();
    t.type("\r");
    ASSERT_TRUE(t.waitFor("Press Enter to choose the firmware file")) << t.seen();
    t.type("\r");
    ASSERT_TRUE(t.waitFor("Firmware files: *.img")) << t.seen();
    t.type("\x1b[C\x1b[C\r");  // past "." and "..", the file
    ASSERT_TRUE(t.waitFor("Press Enter to update the firmware now")) << t.seen();
    t.type("\r");
    ASSERT_TRUE(t.waitFor("Press any key to continue.")) << t.seen();
    t.type("x");
    EXPECT_EQ(t.exitCode(), 0) << t.seen();
    std::string log = readFile(work_.file("up.log"));
    EXPECT_NE(log.find("*SCSI / Fibre Channel\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Firmware file: FW.IMG\n"), std::string::npos) << log;
    EXPECT_NE(log.find("WriteBuffer(mode=0x5, adrs=0x00002000, length=0x0)"), std::string::npos) << log;
    EXPECT_NE(log.find("line2: Firmware update done"), std::string::npos) << log;
    EXPECT_NE(log.find("exit(0)"), std::string::npos) << log;
}

// autoupdate on a terminal: the countdown runs out and the marked device is updated.
TEST_F(Program, AutoupdateCountdownOnATerminal) {
    std::string exe = copyProgram(shippedMessages(), kSimIni);
    work_.write("FW.IMG", std::string(8192, 'f'));
    Terminal t(exe, {"autosim", "-l", "auto.log", "-p", work_.path()}, work_.path(), {"VRK_CLOCK_MODE=virtual"});
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("Update starts in 3 seconds")) << t.seen();
    EXPECT_EQ(t.exitCode(), 0) << t.seen();
    std::string log = readFile(work_.file("auto.log"));
    EXPECT_NE(log.find("line1: Update starts in 1 seconds"), std::string::npos) << log;
    EXPECT_NE(log.find("line1: The firmware update is done.   Closing in 3 seconds"), std::string::npos) << log;
    EXPECT_NE(log.find("1 device(s) updated."), std::string::npos) << log;
}

// The build's Wexmoor.ini has beside it the firmware images it names: autoupdate run in that folder
// without -p finds each one (autosim: each device section stands for a device, none is touched).
TEST_F(Program, TheBuildsIniHasTheImagesItNamesBesideIt) {
    std::vector<std::string> names;
    std::istringstream ini(readFile(dir_ + "/Wexmoor.ini"));
    const std::string key = "AutoFileName=";
    for (std::string line; std::getline(ini, line);)
        if (line.compare(0, key.size(), key) == 0) names.push_back(line.substr(key.size()));
    ASSERT_FALSE(names.empty());
    Terminal t(exe_, {"autosim", "-l", work_.file("auto.log")}, dir_, {"VRK_CLOCK_MODE=virtual"});
    ASSERT_TRUE(t.started());
    EXPECT_EQ(t.exitCode(), 0);
    const std::string log = readFile(work_.file("auto.log"));
    std::string missing;
    for (const std::string& name : names)
        if (log.find(" File found: \"" + name + "\"\n") == std::string::npos) missing += " " + name;
    EXPECT_EQ(missing, "") << log;
}

// A signal at the program's wait for a key: it ends as a user's quit does (exit code 5) through its
// normal end, which leaves the full screen and saves the virtual drive's tape image.
TEST_F(Program, SigtermSighupAndSigintEndTheRunThroughItsNormalEnd) {
    std::string exe = copyProgram(shippedMessages(), kSimIni);
    const std::string image = work_.file("tape.img");
    settings_.write("platform.ini",
                    "registry.file = " + settings_.file("registry.dat") + "\n[virtual.m2]\nimage = " + image + "\n");
    uint32_t loads = 0;
    ASSERT_TRUE(saveBlankTape(image, &loads));
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        Terminal t(exe, {"updatesim", "-l", "up.log", "-p", work_.path()}, work_.path());
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(t.waitFor("Press Enter to start the firmware update")) << t.seen();
        t.signal(sig);
        EXPECT_EQ(t.exitCode(), 5) << sig << ": " << t.seen();
        std::string error;
        auto saved = sim::loadTapeImage(image, nullptr, &error);
        ASSERT_TRUE(saved) << error;
        EXPECT_EQ(++loads, saved->loadCount()) << sig << ": the program's load of the cartridge is saved";
        std::string log = readFile(work_.file("up.log"));
        EXPECT_NE(log.rfind("exit(5)"), std::string::npos) << log;
        // The full screen was left: its cursor shows again.
        const size_t shown = t.seen().rfind("\x1b[?25h"), hidden = t.seen().rfind("\x1b[?25l");
        EXPECT_TRUE(shown != std::string::npos && (hidden == std::string::npos || shown > hidden)) << sig;
    }
}

// update -f of a virtual drive's firmware on a fast clock: the unload of the medium (10 s), the
// download and the drive's restart (62 s) during the final delay take moments, and a signal can be
// sent while each runs.
//
// The program takes a signal where it is when the signal comes, and a loaded machine may wake the
// test late after the line it waits for, so that the stop comes in a later step than the one aimed
// at. Each test knows what is right for every moment its stop may come, checks fully the outcome of
// its run (one that is right for no moment fails at once) and runs again, on a fresh drive, until
// its stop came where it aims. Only the aimed outcome passes a test.
class StoppedUpdate : public Program {
protected:
    static constexpr int kRuns = 4;

    void SetUp() override {
        Program::SetUp();
        images_ = vrktest::binaryRoot() + "/data/firmware";
        ASSERT_TRUE(fs::exists(images_ + "/VRKM2A7.IMG")) << "no firmware images in " << images_;
        writeIni(300);
    }
    // The drive's section, with a final delay of `seconds`.
    void writeIni(int seconds) {
        work_.write("stop.ini",
                    "[Wexmoor]\nmagic=0x5400\ndevices00=VRK-M2\n\n"
                    "[VRK-M2]\nInquiryStd=Tape:MORVALE VRK-M2??????????????\n"
                    "UpdateAlgorithm=morvale_vrk_8k\nAutoFileVersion=V430\nAutoFileName=VRKM2A7.IMG\n"
                    "UpdateSeconds=" +
                        std::to_string(seconds) + "\n");
    }
    // The program on a clock `scale` times faster than real, with its log in `log`.
    Terminal update(int scale, const std::string& log) {
        settings_.write("platform.ini", "registry.file = " + settings_.file("registry.dat") +
                                            "\nclock.mode = scaled\nclock.scale = " + std::to_string(scale) +
                                            "\n[virtual.m2]\nprofile = VRK-M2\n");
        return Terminal(
            exe_, {"update", "-f", "VRKM2A7.IMG", "-i", work_.file("stop.ini"), "-p", images_, "-l", log},
            work_.path());
    }
    // Runs `run` (each time with a log of its own) until its stop came where aimed: at most kRuns
    // times, and no more once an outcome failed.
    void untilAimed(const std::function<void(const std::string& log, bool* aimed)>& run) {
        for (int n = 1; n <= kRuns; ++n) {
            SCOPED_TRACE("run " + std::to_string(n));
            bool aimed = false;
            run(work_.file("run" + std::to_string(n) + ".log"), &aimed);
            if (HasFailure() || aimed) return;
        }
        ADD_FAILURE() << "in none of " << kRuns << " runs did the stop come where aimed";
    }
    // An update -f that a stop let run to its end: every piece and the final command went in, the
    // final delay and the revision check ran, exit code 0. Gives whether the stop was held for it
    // (it came once the download had begun, before the update's end): then the line that says so
    // shows and is logged once, after the update's own steps. A stop that came later is not said.
    bool ranToItsEnd(const Terminal& t, int code, const std::string& logFile, const std::string& signal) {
        const std::string shown = t.plain(), log = readFile(logFile);
        EXPECT_EQ(code, 0) << shown;
        EXPECT_NE(shown.find("Identification now: MORVALE  VRK-M2           V430"), std::string::npos)
            << shown;
        EXPECT_NE(shown.find("The firmware update completed."), std::string::npos) << shown;
        EXPECT_NE(log.find("WriteBuffer(mode=0x5, "), std::string::npos) << log;
        const size_t done = log.find("seconds elapsed: Delay done"), end = log.rfind("exit(0)");
        EXPECT_NE(done, std::string::npos) << log;
        EXPECT_NE(end, std::string::npos) << log;
        const std::string line =
            "Stop asked for (" + signal + ") once the download had begun: taken after the update's own steps";
        const size_t held = log.find(line);
        EXPECT_EQ(held != std::string::npos, shown.find(line) != std::string::npos) << shown;
        EXPECT_EQ(occurrences(log, "Stop asked for"), held != std::string::npos ? 1 : 0) << log;
        if (held == std::string::npos) return false;
        EXPECT_TRUE(done < held && held < end) << log;
        return true;
    }
    static int occurrences(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    std::string images_;
};

// The address ("0:0:1.0") of each command logged from `from` on; only those named `name`, when given.
std::vector<std::string> commandsTo(const std::string& log, size_t from, const std::string& name = "") {
    std::vector<std::string> to;
    for (size_t at = log.find("CDB: ", from); at != std::string::npos; at = log.find("CDB: ", at + 1)) {
        const size_t end = std::min(log.find('\n', at), log.size()), mark = log.find(" # ", at);
        const size_t blank = log.rfind(' ', end);
        if (mark == std::string::npos || mark + 3 > blank) {
            to.emplace_back();  // no address: never the address of a drive
            continue;
        }
        if (name.empty() || log.compare(blank + 1, end - blank - 1, name) == 0)
            to.push_back(log.substr(mark + 3, blank - mark - 3));
    }
    return to;
}

// A stop asked for once the download has begun waits for the update's own steps: every piece and
// the final command go in, the final delay and the revision check run, and the run ends with their
// result and a line that says when the stop was taken. Aimed at the final delay (3 s); the revision
// check after it holds a stop alike, with the same outcome. A stop that comes after the update's end
// changes nothing and is not said.
TEST_F(StoppedUpdate, AStopDuringTheDownloadIsTakenAfterTheUpdatesOwnSteps) {
    untilAimed([&](const std::string& log, bool* aimed) {
        Terminal t = update(100, log);  // the final delay: 3 s
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(t.waitFor("minutes.\n")) << t.seen();
        ASSERT_TRUE(t.waitFor(".")) << t.seen();  // the first step of the final delay
        t.signal(SIGTERM);
        const int code = t.exitCode();
        *aimed = ranToItsEnd(t, code, log, "SIGTERM");
    });
}

// autoupdate with two out-of-date drives: a stop during the first one's download lets that update
// end (final delay, revision check); then, the second drive left, the run ends as the operator's
// cancel does, with what it updated, and the second drive gets no command. Later stops: once the
// first drive's update ended and before the second one's download, the run ends as that cancel, but
// nothing held the stop and the second drive may have been prepared; during the second drive's
// download the stop is held and the run ends with its own result, which a stop after it keeps too.
TEST_F(StoppedUpdate, AStopDuringAnAutoupdateEndsItAfterTheDriveBeingUpdated) {
    settings_.write("platform.ini", "registry.file = " + settings_.file("registry.dat") +
                                        "\nclock.mode = scaled\nclock.scale = 100\n"
                                        "[virtual.m2]\nprofile = VRK-M2\nserial = U000000401\n"
                                        "[virtual.m2b]\nprofile = VRK-M2\nserial = U000000402\n");
    work_.write("stop.ini", readFile(work_.file("stop.ini")) +
                                "\n[autoupdate]\nUpdateDelay=3\nSkipDelay=3\nFinalDelay=3\n");
    untilAimed([&](const std::string& log, bool* aimed) {
        Terminal t(exe_, {"autoupdate", "-i", work_.file("stop.ini"), "-p", images_, "-l", log},
                   work_.path());
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(t.waitUntil([&] { return readFile(log).find("Begin final delay") != std::string::npos; }))
            << t.seen();
        t.signal(SIGTERM);
        const int code = t.exitCode();
        const std::string text = readFile(log);
        const std::string line =
            "Stop asked for (SIGTERM) once the download had begun: taken after the update's own steps";
        const size_t held = text.find(line);
        EXPECT_EQ(occurrences(text, "Stop asked for"), held != std::string::npos ? 1 : 0) << text;
        const std::vector<std::string> writes = commandsTo(text, 0, "WRITE_BUFFER");
        ASSERT_FALSE(writes.empty()) << text;
        const std::string updated = writes.front();  // the first drive
        ASSERT_FALSE(updated.empty()) << text;
        if (code == 0) {
            // The stop came once the first drive's update had ended, and its run went on; it was
            // held through the second drive's download, or came after that.
            EXPECT_EQ(occurrences(text, "Final scsicmd_write_firmware(): Success"), 2) << text;
            EXPECT_EQ(occurrences(text, "seconds elapsed: Delay done"), 2) << text;
            EXPECT_EQ(text.find("Operator cancel\n"), std::string::npos) << text;
            EXPECT_NE(text.find("2 device(s) updated."), std::string::npos) << text;
            EXPECT_NE(text.rfind("exit(0)"), std::string::npos) << text;
            if (held != std::string::npos) {
                EXPECT_LT(text.rfind("seconds elapsed: Delay done"), held) << text;
            }
            EXPECT_NE(std::find_if(writes.begin(), writes.end(),
                                   [&](const std::string& a) { return a != updated; }),
                      writes.end())
                << text;
            return;
        }
        // Either way the run ends with the first drive's update, as the operator's cancel does.
        EXPECT_EQ(code, 5) << t.seen();
        EXPECT_EQ(occurrences(text, "Final scsicmd_write_firmware(): Success"), 1) << text;
        EXPECT_EQ(occurrences(text, "seconds elapsed: Delay done"), 1) << text;
        EXPECT_NE(text.find("Operator cancel\n"), std::string::npos) << text;
        EXPECT_NE(text.find("1 device(s) updated."), std::string::npos) << text;
        EXPECT_NE(text.rfind("exit(5)"), std::string::npos) << text;
        for (const std::string& to : writes) EXPECT_EQ(to, updated) << text;
        // Not held: the stop came between the two drives' downloads.
        if (held == std::string::npos) return;
        EXPECT_LT(text.find("seconds elapsed: Delay done"), held) << text;
        // Every command that went to a drive after the stop went to the drive that took the firmware.
        const std::vector<std::string> after = commandsTo(text, text.find("Begin final delay"));
        for (const std::string& to : after) EXPECT_EQ(to, updated) << text;
        EXPECT_FALSE(after.empty()) << text;  // the TEST UNIT READY and INQUIRY after the download
        *aimed = true;
    });
}

// A stop asked for before the download (here while the medium is unloaded: 1 s) ends the run as a
// quit does: nothing is written to the drive. One that comes once the download has begun is held,
// and the update runs to its end.
TEST_F(StoppedUpdate, AStopBeforeTheDownloadWritesNothing) {
    writeIni(70);  // the rest of an update that a late stop lets run: 7 s
    untilAimed([&](const std::string& log, bool* aimed) {
        Terminal t = update(10, log);  // the unload: 1 s
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(t.waitFor("Unloading the medium...")) << t.seen();
        t.signal(SIGHUP);
        const int code = t.exitCode();
        if (code != 5) {
            ranToItsEnd(t, code, log, "SIGHUP");
            return;
        }
        const std::string text = readFile(log);
        EXPECT_NE(text.find("update_prepare: Unload"), std::string::npos) << text;
        EXPECT_EQ(text.find("WriteBuffer("), std::string::npos) << text;
        EXPECT_EQ(text.find("Stop asked for"), std::string::npos) << text;
        EXPECT_NE(text.rfind("exit(5)"), std::string::npos) << text;
        *aimed = true;
    });
}

// update -f as StoppedUpdate runs it on a clock 100 times faster than real (the final delay: 3 s),
// with its standard output on a pipe of one page that the test reads, and no input.
class StoppedUpdateOnAPipe : public StoppedUpdate {
protected:
    void SetUp() override {
        StoppedUpdate::SetUp();
        settings_.write("platform.ini",
                        "registry.file = " + settings_.file("registry.dat") +
                            "\nclock.mode = scaled\nclock.scale = 100\n[virtual.m2]\nprofile = VRK-M2\n");
        ASSERT_EQ(0, ::pipe2(fds_, O_CLOEXEC));
        ASSERT_GE(::fcntl(fds_[1], F_SETPIPE_SZ, 4096), 0);
        const std::vector<std::string> args{"update", "-f",    "VRKM2A7.IMG", "-i", work_.file("stop.ini"),
                                            "-p",     images_, "-l",          log_};
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds_[1], 1);
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 2);
            execIn(work_.path(), exe_, args);
        }
        ASSERT_GT(pid_, 0);
    }
    void TearDown() override {
        for (int fd : fds_)
            if (fd >= 0) ::close(fd);
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        StoppedUpdate::TearDown();
    }
    // Waits until the log holds the text (false when the program stays that long without it).
    bool logged(const std::string& text) {
        for (int waited = 0; waited < kQuietGuardMs; waited += 10) {
            if (readFile(log_).find(text) != std::string::npos) return true;
            ::usleep(10000);
        }
        return false;
    }
    // Fills the pipe with bytes the program never writes (0x01), as a reader that took nothing yet
    // leaves it; the test's end of it for writing is closed.
    void fillThePipe() {
        ASSERT_EQ(0, ::fcntl(fds_[1], F_SETFL, O_NONBLOCK));
        const std::string fill(512, '\x01');
        while (::write(fds_[1], fill.data(), fill.size()) > 0) {}
        ::close(fds_[1]);
        fds_[1] = -1;
    }
    // What the program wrote, read a small piece at a time with a pause after each, to its end.
    std::string readSlowly() {
        std::string out;
        char buf[256];
        ssize_t n;
        while ((n = ::read(fds_[0], buf, sizeof buf)) > 0) {
            for (ssize_t i = 0; i < n; ++i)
                if (buf[i] != '\x01') out += buf[i];
            ::usleep(1000);
        }
        return out;
    }
    // The exit code, or -1 when the program does not end within the guard.
    int exitCode() {
        int status = 0;
        for (int waited = 0; !ended_ && waited < kQuietGuardMs; waited += 10) {
            ended_ = ::waitpid(pid_, &status, WNOHANG) == pid_;
            if (!ended_) ::usleep(10000);
        }
        return ended_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string log_ = work_.file("up.log");
    int fds_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool ended_ = false;
};

const char* const kHeldStopLine =
    "Stop asked for (SIGTERM) once the download had begun: taken after the update's own steps\n";

// A stop held for the update, the pipe full: standard output waits for a reader that is only slow,
// and every line reaches it, the last ones too.
TEST_F(StoppedUpdateOnAPipe, AStopHeldForTheUpdateLetsASlowReaderHaveAllTheOutput) {
    ASSERT_TRUE(logged("Begin final delay"));
    fillThePipe();
    ASSERT_EQ(0, ::kill(pid_, SIGTERM));
    // The update's last line is logged (the program ends next); the reader begins a moment later.
    ASSERT_TRUE(logged(kHeldStopLine));
    ::usleep(200000);
    const std::string out = readSlowly();
    EXPECT_EQ(exitCode(), 0);
    EXPECT_EQ(out.rfind("Wexmoor Tape Firmware Utility", 0), 0u) << out;
    EXPECT_NE(out.find("Identification now: MORVALE  VRK-M2           V430\n"), std::string::npos) << out;
    EXPECT_NE(out.find("The firmware update completed.\n"), std::string::npos) << out;
    const std::string held = kHeldStopLine;
    EXPECT_TRUE(out.size() >= held.size() && out.compare(out.size() - held.size(), held.size(), held) == 0)
        << out;
}

// A stop held for the update, and a reader that never reads: the update still does its own steps
// and the program ends with their result; its log has everything.
TEST_F(StoppedUpdateOnAPipe, AStopHeldForTheUpdateEndsTheRunOnAnOutputNobodyReads) {
    ASSERT_TRUE(logged("Begin final delay"));
    fillThePipe();
    ASSERT_EQ(0, ::kill(pid_, SIGTERM));
    EXPECT_EQ(exitCode(), 0) << "the program did not end";
    const std::string log = readFile(log_);
    EXPECT_NE(log.find("seconds elapsed: Delay done"), std::string::npos) << log;
    EXPECT_NE(log.find("The firmware update completed.\n"), std::string::npos) << log;
    EXPECT_NE(log.find(kHeldStopLine), std::string::npos) << log;
    EXPECT_NE(log.rfind("exit(0)\n"), std::string::npos) << log;
}

}  // namespace

namespace {

// The program on a pseudo-terminal of a given size with a terminal's usual settings (a line feed
// goes out as a carriage return and a line feed), read only as the test says. The test holds the
// terminal's program end too: to see whether it takes more output, and its settings afterwards.
class TerminalOfTheTest {
public:
    TerminalOfTheTest(const std::string& exe, const std::vector<std::string>& args, const std::string& dir,
                      int rows, int cols) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) execIn(dir, exe, args);
        if (pid_ > 0) program_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~TerminalOfTheTest() {
        if (pid_ > 0 && !ended()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (int fd : {master_, program_})
            if (fd >= 0) ::close(fd);
    }
    bool started() const { return pid_ > 0 && program_ >= 0; }
    // Waits until the program waits for the terminal to take its output: a thread of it sleeps in a
    // write the terminal holds back, or in a poll while the terminal takes no more.
    bool waitsForRoom() {
        for (int waited = 0; waited < kQuietGuardMs && !ended(); waited += 10) {
            if (vrktest::processWaitsForTerminalRoom(pid_, program_)) return true;
            ::usleep(10000);
        }
        return false;
    }
    void signal(int sig) { ASSERT_EQ(0, ::kill(pid_, sig)); }
    // The exit code, once the program ended; -1 when it does not end within the guard, or ends by a
    // signal.
    int exitCode() {
        for (int waited = 0; !ended() && waited < kQuietGuardMs; waited += 10) ::usleep(10000);
        return ended() && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    // Everything the program writes, read slowly: a small piece with a pause after each, until the
    // program ended (or wrote nothing for the guard), then the rest up to a mark the test writes
    // after it once the terminal has room (a terminal keeps the order of what was written).
    std::string readSlowly() {
        std::string out;
        char piece[64];
        auto last = std::chrono::steady_clock::now();
        auto readPiece = [&] {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) return;
            const ssize_t n = ::read(master_, piece, sizeof piece);
            if (n <= 0) return;
            out.append(piece, static_cast<size_t>(n));
            last = std::chrono::steady_clock::now();
        };
        const auto guard = std::chrono::milliseconds(kQuietGuardMs);
        while (!ended() && std::chrono::steady_clock::now() - last < guard) {
            readPiece();
            ::usleep(1000);
        }
        while (vrktest::terminalFull(program_) && std::chrono::steady_clock::now() - last < guard)
            readPiece();
        const std::string mark = "<end of the test's reading>";
        if (::write(program_, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size())) return out;
        while (out.find(mark) == std::string::npos && std::chrono::steady_clock::now() - last < guard)
            readPiece();
        const size_t at = out.find(mark);
        if (at != std::string::npos) out.erase(at);
        return out;
    }
    // The terminal's settings now.
    termios settings() const {
        termios t{};
        ::tcgetattr(program_, &t);
        return t;
    }

private:
    bool ended() {
        if (!ended_ && pid_ > 0) ended_ = ::waitpid(pid_, &status_, WNOHANG) == pid_;
        return ended_;
    }
    int master_ = -1, program_ = -1;
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
};

// A terminal's usual settings: those of a new pseudo-terminal.
termios usualTerminalSettings() {
    termios t{};
    int master = -1, program = -1;
    if (::openpty(&master, &program, nullptr, nullptr, nullptr) == 0) {
        ::tcgetattr(program, &t);
        ::close(master);
        ::close(program);
    }
    return t;
}

// The full screen on a terminal of one virtual VRK-M2 drive, its tape saved as an image, on the
// virtual clock.
class FullScreen : public Program {
protected:
    void SetUp() override {
        Program::SetUp();
        image_ = work_.file("tape.img");
        ASSERT_TRUE(saveBlankTape(image_, &loads_));
        settings_.write("platform.ini", "registry.file = " + settings_.file("registry.dat") +
                                            "\nclock.mode = virtual\n[virtual.m2]\nimage = " + image_ + "\n");
    }
    // The drive's section, and the delays of autoupdate.
    void writeIni(int updateDelay) {
        work_.write("w.ini",
                    "[Wexmoor]\nmagic=0x5400\ndevices00=VRK-M2\n\n"
                    "[VRK-M2]\nInquiryStd=Tape:MORVALE VRK-M2??????????????\n"
                    "UpdateAlgorithm=morvale_vrk_8k\nAutoFileVersion=V430\nAutoFileName=VRKM2A7.IMG\n\n"
                    "[autoupdate]\nUpdateDelay=" +
                        std::to_string(updateDelay) + "\nSkipDelay=3\nFinalDelay=3\n");
    }
    std::vector<std::string> args(const std::string& verb) {
        return {verb, "-i", work_.file("w.ini"), "-p", vrktest::binaryRoot() + "/data/firmware", "-l", log_};
    }
    ::testing::AssertionResult tapeSaved() {
        std::string error;
        auto saved = sim::loadTapeImage(image_, nullptr, &error);
        if (!saved) return ::testing::AssertionFailure() << error;
        if (saved->loadCount() != loads_ + 1)
            return ::testing::AssertionFailure() << "the program's load of the cartridge is not saved";
        return ::testing::AssertionSuccess();
    }
    std::string image_;
    uint32_t loads_ = 0;
    const std::string log_ = work_.file("run.log");
};

// A terminal that nobody reads (its output stopped, its session hung) holds the program's screen
// output, and SIGTERM comes: the program ends as a quit does, its tape saved, what it had left to
// write dropped, and the terminal's settings as they were. In autoupdate's countdown on a terminal
// of 80 by 25, and in update's first window on a terminal so large that its first clearing fills it.
TEST_F(FullScreen, AStopEndsItOnATerminalNobodyReads) {
    struct Case {
        const char* verb;
        int rows, cols;
    };
    writeIni(100000);
    const termios usual = usualTerminalSettings();
    for (const Case& c : {Case{"autoupdate", 25, 80}, Case{"update", 100, 250}}) {
        SCOPED_TRACE(c.verb);
        TerminalOfTheTest t(exe_, args(c.verb), work_.path(), c.rows, c.cols);
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(t.waitsForRoom()) << readFile(log_);
        t.signal(SIGTERM);
        ASSERT_EQ(t.exitCode(), 5) << "SIGTERM did not end the program\n" << readFile(log_);
        EXPECT_NE(readFile(log_).rfind("exit(5)\n"), std::string::npos) << readFile(log_);
        EXPECT_TRUE(tapeSaved());
        loads_ += 1;
        const termios now = t.settings();
        EXPECT_EQ(now.c_lflag, usual.c_lflag);
        EXPECT_EQ(now.c_iflag, usual.c_iflag);
        EXPECT_EQ(now.c_oflag, usual.c_oflag);
    }
}

// A reader of the terminal that reads slowly gets the whole of autoupdate's screen: every status
// line the log has, in its order, and the lines said once the window is left, last.
TEST_F(FullScreen, AutoupdateOnATerminalReadSlowlyShowsEverything) {
    writeIni(3);
    TerminalOfTheTest t(exe_, args("autoupdate"), work_.path(), 25, 80);
    ASSERT_TRUE(t.started());
    std::string shown = withoutEscapes(t.readSlowly());
    EXPECT_EQ(t.exitCode(), 0);
    shown.erase(std::remove(shown.begin(), shown.end(), '\r'), shown.end());
    const std::string log = readFile(log_);
    std::istringstream lines(log);
    size_t at = 0;
    int statusLines = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.size() <= 7 || line.compare(0, 4, "line") != 0 || line.compare(5, 2, ": ") != 0) continue;
        ++statusLines;
        const size_t found = shown.find(line.substr(7), at);
        ASSERT_NE(found, std::string::npos) << "not shown in its order: " << line << "\n" << shown;
        at = found;
    }
    EXPECT_GT(statusLines, 10) << log;
    const std::string last = "1 device(s) updated.\n";
    EXPECT_TRUE(shown.size() > last.size() &&
                shown.compare(shown.size() - last.size(), last.size(), last) == 0)
        << shown;
    EXPECT_TRUE(tapeSaved());
}

}  // namespace
