// A program the test starts under ptrace, stopped at the calls it makes to the system, so that the
// test can end it at an exact point: SIGKILL at the k-th call of a save, or a signal sent while
// one of its threads is held at a call. Every thread of the program is traced from its exec on.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace savetest {

struct Start {
    std::vector<std::string> argv;  // argv[0] is the program's path
    std::vector<std::string> env;   // the whole environment
    std::string folder;             // the working folder ("": the test's)
    std::string output;             // the file that takes its standard output and error
    // Runs in the child before the exec (the rights it gives up); false ends the child (code 127).
    std::function<bool()> beforeExec;
};

// Where a thread of the program stopped.
struct Stop {
    enum Kind { Entry, Exit, Signal } kind;
    pid_t tid = 0;
    long nr = -1;                       // the call (also at its exit)
    std::array<uint64_t, 6> args{};     // the call's arguments, at its entry
    int64_t result = 0;                 // what the call gives back, at its exit
    int signal = 0;                     // the signal about to be delivered
};

// What the tracer does with a stopped thread.
enum class Then {
    Go,       // it runs on (a signal is delivered)
    Swallow,  // it runs on without the signal it stopped for
    Hold,     // it stays stopped until the program ends
    Pause,    // it stays stopped, and run() returns; the next run() lets it go on (without a signal)
};

// The environment entry that keeps the address sanitizer's leak checker off in a traced program:
// it stops the threads of its own process with ptrace, which a traced process cannot. The
// sanitizer's other options stay as the test's environment gives them.
std::string withoutLeakChecks();

// Runs the program as Traced starts it, but untraced, to its end: its wait status (-1: not started).
int runToEnd(const Start& start);

class Traced {
public:
    explicit Traced(const Start& start);
    ~Traced();  // a program that still runs is killed (SIGKILL) and reaped
    Traced(const Traced&) = delete;
    Traced& operator=(const Traced&) = delete;

    // Whether the program was started and stopped at its exec.
    bool started() const { return pid_ > 0 && !ended_; }
    pid_t pid() const { return pid_; }

    // Lets the program run, every thread stopping at the entry and exit of each call where
    // `calls` (else only at signals), and asks `at` about each stop. Returns the program's wait
    // status once it ended, or -1 when `at` paused it. A program that runs past `limitSeconds`
    // (a hang guard far above any machine's need) is killed.
    static constexpr int kRunning = -1;
    int run(bool calls, const std::function<Then(const Stop&)>& at, int limitSeconds = 120);

    // Whether the hang guard had to kill the program.
    bool hung() const { return hung_; }

    // The path an argument of a stopped thread's call names: a string at `address` in its memory,
    // made absolute against the folder of `dirfd` (AT_FDCWD: its working folder). "" when it
    // cannot be read.
    std::string pathAt(pid_t tid, int dirfd, uint64_t address) const;
    // What the descriptor `fd` of the program is open on ("" when none).
    std::string fileOf(int fd) const;
    // `n` bytes at `address` in the memory of the stopped thread `tid` (fewer where not readable).
    std::string bytesAt(pid_t tid, uint64_t address, size_t n) const;

private:
    void resume(pid_t tid, int signal);
    pid_t pid_ = -1;
    bool ended_ = false;
    bool hung_ = false;
    bool calls_ = false;
    pid_t paused_ = 0;
    std::set<pid_t> threads_;
    std::set<pid_t> starting_;          // made by a clone, their first stop not seen yet
    std::vector<std::pair<pid_t, long>> inCall_;  // each thread's call between its entry and exit
};

// The calls whose changes to the file system a kill cannot undo, as far as this test cares: any
// call but those known to leave the files as they are (reads, looks, locks, syncs, memory, time,
// signals, and opens that neither make nor cut a file).
bool changesFiles(const Stop& entry);
// Writes of data (write, pwrite64, writev and the like), which a save makes many of.
bool writesData(long nr);
// The calls that name a file by a path (with the argument of the path and of its folder's
// descriptor, -1 where the path is taken against the working folder); nothing for the others.
struct PathArgument {
    int dirfdArg;
    int pathArg;
};
std::vector<PathArgument> pathArguments(long nr);
// The argument that is a descriptor of a file (-1: none).
int descriptorArgument(long nr);

}  // namespace savetest
