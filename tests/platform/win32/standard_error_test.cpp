// The platform's standard error: every line reaches a reader however slowly it reads (also an
// output set not to wait, also from many threads at once, also while the program holds its end),
// and an output that nobody reads (a pipe, a terminal) gives way to the program's end, the
// diagnostic sink still keeping the line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/state.h"
#include "platform/win32/system.h"
#include "tests/platform/win32/terminal_room.h"
#include "tests/support/fixtures.h"

namespace {

// The bytes a pipe holds, and what it can hold.
int pipeFill(int fd) {
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}
int pipeCapacity(int fd) { return ::fcntl(fd, F_GETPIPE_SZ); }

// Fills the pipe whose writing end is `w` until it takes no more.
void fill(int w) {
    const int flags = ::fcntl(w, F_GETFL);
    ::fcntl(w, F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, 'f');
    while (::write(w, block.data(), block.size()) > 0) {}
    const std::string byte(1, 'f');
    while (::write(w, byte.data(), 1) > 0) {}
    ::fcntl(w, F_SETFL, flags);
}

// Standard error goes to a pipe of the test for the fixture's life, and comes back after.
class StandardError : public vrktest::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        ASSERT_EQ(0, ::pipe2(fds_, O_CLOEXEC));
        saved_ = ::dup(STDERR_FILENO);
        ASSERT_GE(saved_, 0);
        ASSERT_GE(::dup2(fds_[1], STDERR_FILENO), 0);
        ::close(fds_[1]);
        pf::win32::setModuleName("Probe.exe");
    }
    void TearDown() override {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        ::close(fds_[0]);
        PlatformFixture::TearDown();
    }
    // A reader that takes a page only when the pipe takes no more (a writer then waits), and the
    // rest once every writer is gone: the slowest reader a writer can have.
    std::string readSlowly() {
        std::string got;
        char page[4096];
        for (;;) {
            pollfd p[2] = {{fds_[0], POLLIN, 0}, {STDERR_FILENO, POLLOUT, 0}};
            ::poll(p, 2, 0);
            const bool ended = (p[0].revents & POLLHUP) != 0, full = p[1].revents == 0;
            if (!ended && !full) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            const ssize_t n = ::read(fds_[0], page, sizeof page);
            if (n <= 0) return got;
            got.append(page, static_cast<size_t>(n));
        }
    }
    int fds_[2] = {-1, -1};
    int saved_ = -1;
};

// Lines of many lengths, some longer than a pipe takes at once, from eight threads at once.
TEST_F(StandardError, ASlowReaderGetsEveryLineWholeAlsoFromAnOutputSetNotToWait) {
    for (bool nonBlocking : {false, true}) {
        SCOPED_TRACE(nonBlocking ? "an output set not to wait" : "an output that waits");
        if (nonBlocking) {
            ASSERT_EQ(0, ::pipe2(fds_, O_CLOEXEC));  // the fixture's pipe is spent; a new one
            ::dup2(fds_[1], STDERR_FILENO);
            ::close(fds_[1]);
            ::fcntl(STDERR_FILENO, F_SETFL, ::fcntl(STDERR_FILENO, F_GETFL) | O_NONBLOCK);
        }
        constexpr int kThreads = 8, kLines = 150;
        std::map<std::string, int> expected;
        std::vector<std::thread> writers;
        std::vector<std::vector<std::string>> lines(kThreads);
        for (int t = 0; t < kThreads; ++t) {
            for (int i = 0; i < kLines; ++i) {
                const size_t length = static_cast<size_t>((i * 977 + t * 131) % 9000);
                lines[t].push_back("line " + std::to_string(t) + "." + std::to_string(i) + " " +
                                   std::string(length, static_cast<char>('a' + t)));
                ++expected["Probe: " + lines[t].back()];
            }
        }
        auto ctx = pf::currentPtr();
        for (int t = 0; t < kThreads; ++t)
            writers.emplace_back([&, t] {
                pf::ThreadContextScope scope(ctx);
                for (const std::string& l : lines[t]) pf::win32::diagnostic(l);
            });
        std::thread closer([&] {
            for (auto& w : writers) w.join();
            ::dup2(saved_, STDERR_FILENO);  // the pipe's last writing end goes
        });
        const std::string got = readSlowly();
        closer.join();
        std::map<std::string, int> seen;
        for (size_t at = 0; at < got.size();) {
            const size_t end = got.find('\n', at);
            ASSERT_NE(std::string::npos, end) << "the last line is whole";
            ++seen[got.substr(at, end - at)];
            at = end + 1;
        }
        // Each line once and whole; the first one that is not is named by its start.
        auto firstDifferent = [](const std::map<std::string, int>& a, const std::map<std::string, int>& b) {
            for (const auto& [line, count] : a)
                if (auto it = b.find(line); it == b.end() || it->second != count) return line.substr(0, 40);
            return std::string();
        };
        EXPECT_EQ("", firstDifferent(expected, seen)) << "a line missed or cut";
        EXPECT_EQ("", firstDifferent(seen, expected)) << "a line that was not written, or mixed of two";
        ::close(fds_[0]);
        fds_[0] = -1;
    }
}

// A pipe whose reader is gone: each line fails at once, without a wait or a second try, the sink
// keeps it, and standard error stays as it is for the lines after.
TEST_F(StandardError, ALineToAPipeWhoseReaderIsGoneFailsAtOnceAndTheSinkKeepsIt) {
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(0, ::sigaction(SIGPIPE, &ignore, &before));  // the write fails with EPIPE instead
    std::vector<std::string> sunk;
    pf::win32::state().setDiagnosticSink([&](const std::string& line) { sunk.push_back(line); });
    ::close(fds_[0]);
    fds_[0] = -1;
    EXPECT_FALSE(pf::win32::writeStandardError("a line nobody gets\n"));
    pf::win32::diagnostic("another one");
    pf::win32::diagnostic("and the last");
    EXPECT_EQ(sunk, (std::vector<std::string>{"another one", "and the last"}));
    struct stat err {};
    EXPECT_EQ(0, ::fstat(STDERR_FILENO, &err));
    EXPECT_TRUE(S_ISFIFO(err.st_mode)) << "standard error was replaced";
    pf::win32::state().setDiagnosticSink({});
    ::sigaction(SIGPIPE, &before, nullptr);
}

// The lines the diagnostic sink was given, and whether a signal asked for the end.
std::mutex gSinkMutex;
std::vector<std::string> gSunk;
std::atomic<bool> gAsked{false};

// The process runs as the program "Probe", whose diagnostic sink keeps its lines in gSunk, and
// whose end signals ask for (gAsked).
bool runAsAProbe() {
    pf::win32::setModuleName("Probe.exe");
    pf::win32::state().setDiagnosticSink([](const std::string& line) {
        std::lock_guard<std::mutex> g(gSinkMutex);
        gSunk.push_back(line);
    });
    return pf::win32::endProgramOnSignals([](int) { gAsked = true; });
}

// Waits for `done`: false once a limit far above any machine's need has passed without it.
bool within(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// What standard error is, for a line that nobody reads.
enum class Unread {
    Pipe,      // a full pipe
    Terminal,  // a pseudo-terminal
    // The same terminal reached as /dev/tty, the controlling terminal, which the platform does not
    // open again: the line goes through the descriptor itself.
    ControllingTerminal,
};

// Standard error an output that nobody reads, a line written to it on a thread of its own, then
// SIGTERM (to another thread) once the writer waits: the line gives way, the sink keeps it, and later
// lines go nowhere without a wait. Ends the process with 0 when all of that holds, otherwise with
// the number of the first step missed.
[[noreturn]] void lineThatGivesWay(Unread output) {
    int fds[2];
    std::string line = "a line nobody reads";
    if (output != Unread::Pipe) {
        // A pseudo-terminal whose programs' end is standard error; the test holds the other end and
        // never reads it. The line is longer than the terminal holds, and has many line feeds. A
        // terminal with its usual settings sends a line feed as a carriage return and a line feed:
        // near full, it takes only a part of a piece that it reported room for. One that sends what
        // it is given as it is takes a piece of 256 bytes whole once it reported room, but not always
        // a page.
        fds[0] = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (fds[0] < 0 || ::grantpt(fds[0]) != 0 || ::unlockpt(fds[0]) != 0) std::_Exit(10);
        const bool controlling = output == Unread::ControllingTerminal;
        // A session of its own, whose controlling terminal the pseudo-terminal is.
        if (controlling && ::setsid() < 0) std::_Exit(10);
        fds[1] = ::open(::ptsname(fds[0]), O_RDWR | (controlling ? 0 : O_NOCTTY));
        if (fds[1] < 0) std::_Exit(10);
        for (int i = 0; line.size() < 256 * 1024; ++i) line += "\nmore " + std::to_string(i);
        if (controlling) {
            // The terminal sends what it is given as it is; the test fills it and takes a little
            // back, so that it has room, though less than a page.
            termios raw{};
            if (::tcgetattr(fds[1], &raw) != 0) std::_Exit(10);
            ::cfmakeraw(&raw);
            const int tty = ::open("/dev/tty", O_RDWR);
            if (::tcsetattr(fds[1], TCSANOW, &raw) != 0 || tty < 0 || ::dup2(tty, STDERR_FILENO) < 0)
                std::_Exit(10);
            ::close(tty);
            const int filler = ::open(::ptsname(fds[0]), O_WRONLY | O_NOCTTY | O_NONBLOCK);
            if (filler < 0) std::_Exit(10);
            const std::string block(4096, 'f');
            pollfd room{fds[1], POLLOUT, 0};
            do {
                while (::write(filler, block.data(), block.size()) > 0) {}
            } while (::poll(&room, 1, 100) > 0);  // it hands what it holds to its other end in its own time
            ::close(filler);
            char some[300];
            // A pseudo-terminal may find room without waking a poll: its room is looked at again.
            if (::read(fds[0], some, sizeof some) <= 0 ||
                !within([&] { return !vrktest::terminalFull(fds[1]); }))
                std::_Exit(10);
        }
    } else {
        if (::pipe(fds) != 0) std::_Exit(10);
        fill(fds[1]);
    }
    if (output != Unread::ControllingTerminal) ::dup2(fds[1], STDERR_FILENO);
    if (!runAsAProbe()) std::_Exit(11);
    std::atomic<bool> done{false};
    auto ctx = pf::currentPtr();
    std::thread writer([&] {
        pf::ThreadContextScope scope(ctx);
        pf::win32::diagnostic(line);
        done = true;
    });
    if (output != Unread::Pipe) {
        // The writer waits for the terminal, as the kernel tells; a failure-only limit.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!vrktest::processWaitsForTerminalRoom(::getpid(), fds[1]))
            if (std::chrono::steady_clock::now() > limit) std::_Exit(12);
            else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else if (pipeFill(fds[0]) != pipeCapacity(fds[0])) {
        std::_Exit(12);  // the writer cannot write: the pipe is full and nobody reads it
    }
    ::raise(SIGTERM);
    // A failure-only limit, far above any machine's need: without the end the writer waits for good.
    // The signal thread makes the end event readable before it tells the request, so the writer may
    // give way before the request is told: wait for both.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(done && gAsked) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!done) std::_Exit(13);
    writer.join();
    if (!gAsked) std::_Exit(14);
    if (gSunk != std::vector<std::string>{line}) std::_Exit(15);
    // Given up: standard error is the null device now, and later lines never wait.
    struct stat err {};
    struct stat null {};
    if (::fstat(STDERR_FILENO, &err) != 0 || ::stat("/dev/null", &null) != 0) std::_Exit(16);
    if (!S_ISCHR(err.st_mode) || err.st_rdev != null.st_rdev) std::_Exit(17);
    if (pf::win32::writeStandardError("later\n")) std::_Exit(18);
    pf::win32::diagnostic("later still");
    if (gSunk.size() != 2) std::_Exit(19);
    std::_Exit(0);
}

// How the program has its end wait for readers: it holds the end (a firmware download), or only has
// the end wait for them (the update's own steps after its download, and the end that follows).
enum class Waits { Held, ForReaders };

// Standard error a full pipe while the program's end waits for readers (`how`), the end asked
// for: a line waits for a reader that is only slow (one that begins to read once the writer waits
// for room) and reaches it whole; a line to a pipe whose reader is gone fails at once, standard error
// kept; a line to a pipe that nobody reads waits the reader's patience (10 s without a byte taken),
// then standard error is given up. The sink keeps each line. Ends the process with 0 when all of
// that holds, otherwise with the number of the first step missed.
[[noreturn]] void anEndThatWaitsForReadersWaitsForASlowReader(Waits how) {
    ::signal(SIGPIPE, SIG_IGN);  // a write to a pipe whose reader is gone fails with EPIPE
    int fds[2];
    if (::pipe(fds) != 0) std::_Exit(10);
    fill(fds[1]);
    const int filled = pipeFill(fds[0]);
    ::dup2(fds[1], STDERR_FILENO);
    if (!runAsAProbe()) std::_Exit(11);
    if (how == Waits::Held)
        pf::win32::holdProgramEnd(true);
    else
        pf::win32::waitForSlowReaders(true);
    ::raise(SIGTERM);
    if (!within([] { return gAsked.load(); })) std::_Exit(12);

    const std::string line = "a line read slowly\n";
    std::atomic<pid_t> writerThread{0};
    std::atomic<bool> done{false};
    bool wrote = false;
    auto ctx = pf::currentPtr();
    std::thread writer([&] {
        pf::ThreadContextScope scope(ctx);
        writerThread = ::gettid();
        wrote = pf::win32::writeStandardError(line);
        done = true;
    });
    // The reader begins once the writer waits for room.
    if (!within([&] {
            return done || (writerThread && vrktest::threadPollsForRoom(::getpid(), writerThread, fds[1]));
        }))
        std::_Exit(13);
    if (done) std::_Exit(14);  // the writer did not wait for the reader
    std::string got;
    char page[4096];
    within([&] {
        pollfd p{fds[0], POLLIN, 0};
        const ssize_t n = ::poll(&p, 1, 100) > 0 ? ::read(fds[0], page, sizeof page) : 0;
        if (n > 0) got.append(page, static_cast<size_t>(n));
        return n < 0 || (n == 0 && done) || got.size() >= static_cast<size_t>(filled) + line.size();
    });
    writer.join();
    if (!wrote || got != std::string(static_cast<size_t>(filled), 'f') + line) std::_Exit(15);

    // The reader is gone.
    ::close(fds[0]);
    pf::win32::diagnostic("a line whose reader is gone");
    struct stat err {};
    if (::fstat(STDERR_FILENO, &err) != 0 || !S_ISFIFO(err.st_mode)) std::_Exit(16);

    // Nobody reads.
    if (::pipe(fds) != 0) std::_Exit(17);
    fill(fds[1]);
    ::dup2(fds[1], STDERR_FILENO);
    std::atomic<bool> finished{false};
    std::thread watcher([&] {
        if (!within([&] { return finished.load(); }, std::chrono::seconds(120))) std::_Exit(18);
    });
    const auto start = std::chrono::steady_clock::now();
    pf::win32::diagnostic("a line nobody reads");
    if (std::chrono::steady_clock::now() - start < std::chrono::seconds(9)) std::_Exit(19);
    struct stat null {};
    if (::fstat(STDERR_FILENO, &err) != 0 || ::stat("/dev/null", &null) != 0) std::_Exit(20);
    if (!S_ISCHR(err.st_mode) || err.st_rdev != null.st_rdev) std::_Exit(21);
    if (gSunk != std::vector<std::string>{"a line whose reader is gone", "a line nobody reads"})
        std::_Exit(22);
    finished = true;
    watcher.join();
    std::_Exit(0);
}

TEST(StandardErrorDeathTest, AnOutputNobodyReadsGivesWayToTheEndAndTheSinkKeepsTheLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(lineThatGivesWay(Unread::Pipe), ::testing::ExitedWithCode(0), "");
}

TEST(StandardErrorDeathTest, ATerminalNobodyReadsGivesWayToTheEndAndTheSinkKeepsTheLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(lineThatGivesWay(Unread::Terminal), ::testing::ExitedWithCode(0), "");
}

TEST(StandardErrorDeathTest, AControllingTerminalNobodyReadsGivesWayToTheEndAndTheSinkKeepsTheLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(lineThatGivesWay(Unread::ControllingTerminal), ::testing::ExitedWithCode(0), "");
}

TEST(StandardErrorDeathTest, AHeldEndWaitsForASlowReaderAndGivesUpOneThatTakesNothingFor10s) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(anEndThatWaitsForReadersWaitsForASlowReader(Waits::Held), ::testing::ExitedWithCode(0), "");
}

TEST(StandardErrorDeathTest, AnEndThatWaitsForReadersWaitsForASlowReaderAndGivesUpOneThatTakesNothingFor10s) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(anEndThatWaitsForReadersWaitsForASlowReader(Waits::ForReaders), ::testing::ExitedWithCode(0),
                "");
}

}  // namespace
