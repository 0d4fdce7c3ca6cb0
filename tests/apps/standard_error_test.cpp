// The built programs' standard error: a settings file that makes more start-up diagnostics than a
// pipe holds, on a pipe that nobody reads, holds off no stop (the program ends as its stop ends
// it, the tape saved); a reader however slow gets every line when nobody stops the program; and a
// settings file of the largest size is checked in little memory, said in a few hundred lines, and
// gives way to a stop.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/problem_lines.h"
#include "platform/base/settings.h"
#include "tests/apps/tape_images.h"
#include "tests/support/fixtures.h"
#include "tests/support/sanitized.h"

namespace {

namespace fs = std::filesystem;

// Each start-up line of these settings ("<Program>: virtual drive m2: unknown key
// virtual.m2.<key> (ignored)") is this long, so that a pipe's pages hold whole lines: once each of
// its pages holds one, the pipe holds more than its capacity less a page. Long lines, since the
// programs say no more than a few hundred problems of their settings.
constexpr size_t kLineBytes = 1024;

// The failure-only limits: far above any machine's need, they keep a broken program from hanging
// the test.
constexpr auto kLimit = std::chrono::seconds(120);

// Fills the pipe whose writing end is `w` until it takes not a byte more.
void fillPipe(int w) {
    const int flags = ::fcntl(w, F_GETFL);
    ::fcntl(w, F_SETFL, flags | O_NONBLOCK);
    const std::string page(4096, '#');
    while (::write(w, page.data(), page.size()) > 0) {}
    while (::write(w, "#", 1) > 0) {}
    ::fcntl(w, F_SETFL, flags);
}

// A program started in the test's folder, standard output to the null device and standard error to
// a pipe whose reading end the test holds (and may leave unread); `full`: the pipe is full before
// the program starts.
class Program {
public:
    Program(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& folder, bool full = false) {
        vrktest::SpawnWords words(argv, env);
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        if (full) fillPipe(fds[1]);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
        posix_spawn_file_actions_addchdir_np(&fa, folder.c_str());
        if (posix_spawn(&pid_, words.argv()[0], &fa, nullptr, words.argv(), words.envp()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(fds[1]);
        err_ = fds[0];
    }
    ~Program() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (err_ >= 0) ::close(err_);
    }
    bool started() const { return pid_ > 0 && err_ >= 0; }
    // Whether standard error takes no more at once: each page of the pipe is in use (the last may
    // take a few lines more, after which a writer waits).
    bool full() const {
        int n = 0;
        return ::ioctl(err_, FIONREAD, &n) == 0 && n > ::fcntl(err_, F_GETPIPE_SZ) - ::getpagesize();
    }
    // Whether the program has ended (its wait status kept).
    bool ended() {
        if (pid_ > 0 && ::waitpid(pid_, &status_, WNOHANG) == pid_) pid_ = -1;
        return pid_ <= 0;
    }
    // Waits until standard error takes no more: the program waits in its write. False when the
    // program ended first or the limit passed.
    bool blockedOnStandardError() {
        const auto limit = std::chrono::steady_clock::now() + kLimit;
        while (!full()) {
            if (ended() || std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !ended();
    }
    // Waits until the program takes SIGTERM itself (it has set its handler). False when it ended
    // first or the limit passed.
    bool takesSigterm() {
        const auto limit = std::chrono::steady_clock::now() + kLimit;
        const uint64_t bit = uint64_t{1} << (SIGTERM - 1);
        while (!ended() && std::chrono::steady_clock::now() < limit) {
            std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
            for (std::string line; std::getline(status, line);)
                if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) & bit))
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Waits until the program has the file at `path` open (a drive holds its tape image). False when
    // it ended first or the limit passed.
    bool holdsFile(const std::string& path) {
        const auto limit = std::chrono::steady_clock::now() + kLimit;
        std::error_code ec;
        const std::filesystem::path wanted = std::filesystem::canonical(path, ec);
        while (!ended() && std::chrono::steady_clock::now() < limit) {
            const std::filesystem::path fds = "/proc/" + std::to_string(pid_) + "/fd";
            for (const auto& fd : std::filesystem::directory_iterator(fds, ec)) {
                std::error_code rec;
                if (std::filesystem::read_symlink(fd.path(), rec) == wanted) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void signal(int sig) const { ::kill(pid_, sig); }
    // Waits for the end: its wait status, or -1 when the program still runs after the limit.
    int end() {
        const auto limit = std::chrono::steady_clock::now() + kLimit;
        while (!ended()) {
            if (std::chrono::steady_clock::now() > limit) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return status_;
    }
    // Reads standard error slowly, a small piece at a time with a pause between (the program writes
    // far faster and waits for room again and again), until `last` shows or the output ends.
    std::string readSlowly(const std::string& last) {
        std::string got;
        char piece[512];
        const auto limit = std::chrono::steady_clock::now() + kLimit;
        while (got.find(last) == std::string::npos && std::chrono::steady_clock::now() < limit) {
            pollfd p{err_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            const ssize_t n = ::read(err_, piece, sizeof piece);
            if (n <= 0) break;
            got.append(piece, static_cast<size_t>(n));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return got;
    }

    // Reads standard error to its end (the program's end, or the limit).
    std::string readAll() {
        std::string got;
        char piece[65536];
        const auto limit = std::chrono::steady_clock::now() + kLimit;
        while (std::chrono::steady_clock::now() < limit) {
            pollfd p{err_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            const ssize_t n = ::read(err_, piece, sizeof piece);
            if (n <= 0) break;
            got.append(piece, static_cast<size_t>(n));
        }
        return got;
    }

private:
    pid_t pid_ = -1;
    int err_ = -1;
    int status_ = 0;
};

using appstest::loadsOf;
using appstest::makeImage;

struct ProgramRun {
    const char* name;     // "wexmoor", "kestrelix"
    const char* program;  // the name it writes before its lines
    std::vector<std::string> args;
};

class StandardErrorOfThePrograms : public vrktest::PlatformFixture {
protected:
    std::string exe(const ProgramRun& r) const {
        return fs::absolute(vrktest::binaryRoot()).string() + "/apps/" + r.name + "/" + r.name;
    }
    // The program's environment: settings of one drive on a new tape image (`image_`) with `keys`
    // unknown keys in its section; the lines the program says of them are added to `lines`.
    std::vector<std::string> settings(const ProgramRun& r, int keys, std::vector<std::string>* lines) {
        image_ = tmp().file("tape.img");
        loads_ = makeImage(image_);
        const std::string before = std::string(r.program) + ": virtual drive m2: unknown key virtual.m2.";
        const std::string after = " (ignored)\n";
        const size_t keyBytes = kLineBytes - before.size() - after.size();
        std::string text =
            "registry.file = " + tmp().file("registry.dat") + "\n[virtual.m2]\nimage = " + image_ + "\n";
        for (int i = 0; i < keys; ++i) {
            std::string key = std::to_string(i);
            key = "k" + std::string(keyBytes - 1 - key.size(), '0') + key;
            text += key + " = 1\n";
            lines->push_back(before + key + after);
        }
        tmp().write("platform.ini", text);
        fs::create_directories(tmp().file("run"));
        return {"HOME=" + tmp().path(), "XDG_CONFIG_HOME=" + tmp().file("config"),
                "VRK_SETTINGS=" + tmp().file("platform.ini"), "QT_QPA_PLATFORM=offscreen"};
    }
    std::string image_;
    uint32_t loads_ = 0;
};

const ProgramRun kWexmoor{"wexmoor", "Wexmoor", {"list"}};
const ProgramRun kKestrelix{"kestrelix", "Kestrelix", {}};

// A program, a stop signal sent to it, and the code it ends with.
struct StopCase {
    const ProgramRun& run;
    int sig;
    int code;
};

// Started with standard error on a pipe nobody reads, each program waits in its start-up lines
// until a stop comes; the stop ends it as a stop always does, the tape saved: Wexmoor with 5 (a
// quit), Kestrelix as File > Exit does (0).
TEST_F(StandardErrorOfThePrograms, AStopEndsAProgramThatWaitsToWriteToAPipeNobodyReads) {
    const StopCase cases[] = {
        {kWexmoor, SIGTERM, 5},
        {kWexmoor, SIGHUP, 5},
        {kKestrelix, SIGTERM, 0},
        {kKestrelix, SIGINT, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.run.name) + " " + strsignal(c.sig));
        std::vector<std::string> lines;
        std::vector<std::string> argv{exe(c.run)};
        argv.insert(argv.end(), c.run.args.begin(), c.run.args.end());
        // Unknown keys of a few times the pipe's size (a pipe of the system's default size).
        int capacity = 0;
        {
            int fds[2];
            ASSERT_EQ(0, ::pipe(fds));
            capacity = ::fcntl(fds[0], F_GETPIPE_SZ);
            ::close(fds[0]);
            ::close(fds[1]);
        }
        const auto env = settings(c.run, 3 * capacity / static_cast<int>(kLineBytes), &lines);
        Program p(argv, env, tmp().file("run"));
        ASSERT_TRUE(p.started());
        ASSERT_TRUE(p.blockedOnStandardError()) << "the program waits to write its start-up lines";
        p.signal(c.sig);
        const int status = p.end();
        if (status == -1) {
            ADD_FAILURE() << "the stop was not taken: the program still runs";
            continue;
        }
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(c.code, WEXITSTATUS(status));
        EXPECT_EQ(loads_ + 1, loadsOf(image_)) << "the program's load of the cartridge is saved";
    }
}

// Kestrelix writes nothing of its own at its start without a problem in its settings, but the
// toolkit that draws its windows may say something on standard error (a feature the display lacks):
// on a pipe that is full before the program starts, that waits as any other line does, and gives way
// to a stop in the same way.
TEST_F(StandardErrorOfThePrograms, AStopEndsKestrelixOnAPipeFullBeforeItStarts) {
    std::vector<std::string> lines;
    const auto env = settings(kKestrelix, 0, &lines);
    Program p({exe(kKestrelix)}, env, tmp().file("run"), true);
    ASSERT_TRUE(p.started());
    // The stop comes once its drive holds the tape image: one that comes sooner may end the program
    // before its drive comes (it takes a stop from its start on), and then no cartridge is loaded.
    ASSERT_TRUE(p.holdsFile(image_)) << "the program's drive holds its tape image";
    p.signal(SIGTERM);
    const int status = p.end();
    ASSERT_NE(-1, status) << "the stop was not taken: the program still runs";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ(loads_ + 1, loadsOf(image_)) << "the program's load of the cartridge is saved";
}

// A reader that reads slowly gets every line of the start in order; Wexmoor then lists its drive
// and ends with 0, Kestrelix runs until it is stopped.
TEST_F(StandardErrorOfThePrograms, ASlowReaderGetsEveryLine) {
    for (const ProgramRun* r : {&kWexmoor, &kKestrelix}) {
        SCOPED_TRACE(r->name);
        std::vector<std::string> lines;
        std::vector<std::string> argv{exe(*r)};
        argv.insert(argv.end(), r->args.begin(), r->args.end());
        // A quarter of a megabyte of lines, fewer than the programs say before they only count.
        const auto env = settings(*r, 250, &lines);
        Program p(argv, env, tmp().file("run"));
        ASSERT_TRUE(p.started());
        const std::string got = p.readSlowly(lines.back());
        size_t at = 0, found = 0;
        for (const std::string& l : lines) {
            const size_t where = got.find(l, at);
            if (where == std::string::npos) break;
            at = where + l.size();
            ++found;
        }
        EXPECT_EQ(lines.size(), found) << "every line, in order";
        if (r == &kKestrelix) p.signal(SIGTERM);
        const int status = p.end();
        ASSERT_NE(-1, status);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(0, WEXITSTATUS(status));
        EXPECT_EQ(loads_ + 1, loadsOf(image_));
    }
}

// The programs' start on a settings file of the reader's largest size, all of it distinct unknown
// keys: the keys a program says (one line each, the first few hundred) and how many more it counts.
class LargeSettingsFile : public StandardErrorOfThePrograms {
protected:
    // The file, `end` at its end.
    void makeFile(const std::string& end = "") {
        std::string text = "registry.file = " + tmp().file("registry.dat") + "\n";
        for (keys_ = 0;; ++keys_) {
            const std::string line = "k" + std::to_string(keys_) + "=\n";
            if (text.size() + line.size() + end.size() > pf::Settings::kMaxFileBytes) break;
            text += line;
        }
        tmp().write("platform.ini", text + end);
        fs::create_directories(tmp().file("run"));
    }
    std::vector<std::string> env() {
        return {"HOME=" + tmp().path(), "XDG_CONFIG_HOME=" + tmp().file("config"),
                "VRK_SETTINGS=" + tmp().file("platform.ini"), "QT_QPA_PLATFORM=offscreen"};
    }
    // How many keys the program said are unknown, on a line each or in the count after them.
    static uint64_t keysSaid(const std::string& err, const std::string& program, size_t* lines) {
        const std::string key = program + ": unknown key k",
                          more = " more problems with the settings (not shown)";
        uint64_t said = 0;
        *lines = 0;
        std::istringstream in(err);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(key, 0) == 0) ++said, ++*lines;
            if (line.size() > more.size() && line.compare(line.size() - more.size(), more.size(), more) == 0)
                said += std::stoull(line.substr(program.size() + 2));
        }
        return said;
    }
    uint64_t keys_ = 0;
};

// Wexmoor checks a settings file of millions of unknown keys in a process of 400 MiB of address
// space (a reader that keeps a string per line needs gigabytes) and says the first few hundred of
// them, then one line that counts the rest; then it runs as always (no drive to list).
TEST_F(LargeSettingsFile, IsCheckedInLittleMemoryAndSaysAFewHundredProblemsAndACount) {
    makeFile();
    std::vector<std::string> argv{"/bin/sh", "-c", "ulimit -v 409600 && exec \"$0\" \"$@\"", exe(kWexmoor),
                                  "list"};
#if VRK_TEST_SANITIZED
    argv[2] = "exec \"$0\" \"$@\"";  // a sanitizer's run-time reserves far more address space
#endif
    Program p(argv, env(), tmp().file("run"));
    ASSERT_TRUE(p.started());
    const std::string err = p.readAll();
    const int status = p.end();
    ASSERT_NE(-1, status);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    size_t lines = 0;
    EXPECT_EQ(keys_, keysSaid(err, "Wexmoor", &lines));
    EXPECT_EQ(pf::ProblemLines::kShown, lines);
    const std::string last = "Wexmoor: " + std::to_string(keys_ - pf::ProblemLines::kShown) +
                             " more problems with the settings (not shown)\n";
    EXPECT_NE(std::string::npos, err.find("Wexmoor: unknown key k0 (ignored)\n")) << err.substr(0, 200);
    EXPECT_NE(std::string::npos, err.find(last)) << err.substr(err.size() > 300 ? err.size() - 300 : 0);
}

// A stop that comes while a program reads and checks its settings file ends it at once, as a stop
// ends it (Wexmoor with 5, Kestrelix as File > Exit does): the program does not get through the
// file's keys first, nor to the drive at the file's end, whose new tape image it would make. The
// stop is sent once the program takes SIGTERM, which it does just before it reads its settings.
TEST_F(LargeSettingsFile, AStopDuringTheReadEndsTheProgramAtOnce) {
    const std::string image = tmp().file("tape.img");
    makeFile("[virtual.m2]\nimage = " + image + "\n");
    const StopCase cases[] = {
        {kWexmoor, SIGTERM, 5},
        {kWexmoor, SIGINT, 5},
        {kKestrelix, SIGTERM, 0},
        {kKestrelix, SIGHUP, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.run.name) + " " + strsignal(c.sig));
        fs::remove(image);
        std::vector<std::string> argv{exe(c.run)};
        argv.insert(argv.end(), c.run.args.begin(), c.run.args.end());
        Program p(argv, env(), tmp().file("run"));
        ASSERT_TRUE(p.started());
        ASSERT_TRUE(p.takesSigterm());
        p.signal(c.sig);
        const std::string err = p.readAll();
        const int status = p.end();
        ASSERT_NE(-1, status) << "the stop was not taken: the program still runs";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(c.code, WEXITSTATUS(status));
        size_t lines = 0;
        EXPECT_LT(keysSaid(err, c.run.program, &lines), keys_)
            << "the check of the keys gave way to the stop";
        EXPECT_FALSE(fs::exists(image)) << "the drive was attached: the stop waited for the settings";
    }
}

}  // namespace
