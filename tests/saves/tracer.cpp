/*
 * Forks a program, traces it with ptrace and puts each system call or signal stop before a
 * function of the caller, which decides how the stopped thread goes on. The constructor leaves the
 * program stopped at its exec and notes it in paused_; run() resumes it, then loops over waitpid,
 * settling thread births and exec events by itself. The ptrace requests must come from the thread
 * that constructed the object, since that thread is the tracer. While a thread is stopped, its
 * memory and the /proc links turn call arguments into paths. The tables of call numbers at the end
 * tell a caller which calls matter and which arguments to look up.
 */
#include "tests/saves/tracer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace savetest {

namespace {

// readlink writes no terminating zero, so the length comes from its result. A failure gives an
// empty string, and a target longer than 4095 bytes is cut.
std::string linkOf(const std::string& path) {
    char buf[4096];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// Kills the program once `seconds` pass before the guard is let go.
class HangGuard {
public:
    HangGuard(pid_t pid, int seconds, bool* hung)
        : thread_([this, pid, seconds, hung] {
              std::unique_lock<std::mutex> g(m_);
              // The predicate covers both a spurious wakeup and a done_ set before the wait began;
              // the result is false only when the time ran out.
              if (!cv_.wait_for(g, std::chrono::seconds(seconds), [this] { return done_; })) {
                  *hung = true;
                  ::kill(pid, SIGKILL);
              }
          }) {}
    ~HangGuard() {
        {
            std::lock_guard<std::mutex> g(m_);
            done_ = true;
        }
        cv_.notify_all();
        // After the join no write to *hung can follow, so the owner may read the flag without a
        // lock.
        thread_.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    // Declared last, because members are initialised in this order and the thread uses the three
    // above as soon as it starts.
    std::thread thread_;
};

// Starts the program, traced from its exec where `traced`: its process id, -1 when none started.
pid_t startProgram(const Start& start, bool traced) {
    // Both arrays are built before the fork, so that the child need not allocate memory. They
    // point into the strings of `start`, which must stay unchanged until the fork.
    std::vector<char*> argv, envp;
    for (const auto& a : start.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : start.env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    // The parent leaves here with the child's id, or with -1 when the fork failed.
    if (pid != 0) return pid;
    // The child: only calls that are safe after a fork, then the exec, where the tracer takes it.
    const int in = ::open("/dev/null", O_RDONLY);
    // Opened before the chdir below, so a relative output path is taken against the test's folder.
    // Appending keeps what earlier runs wrote.
    const int out = ::open(start.output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) ::_exit(127);
    if (!start.folder.empty() && ::chdir(start.folder.c_str()) != 0) ::_exit(127);
    if (start.beforeExec && !start.beforeExec()) ::_exit(127);
    // Makes the parent the tracer; a successful exec then stops the child with SIGTRAP, which the
    // constructor waits for. Coming after beforeExec, it keeps signals raised in there from
    // showing up as stops.
    if (traced && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(127);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

}  // namespace

std::string withoutLeakChecks() {
    const char* now = std::getenv("ASAN_OPTIONS");
    // The last setting of an option wins, so ours goes at the end: "abort_on_error=1" becomes
    // "ASAN_OPTIONS=abort_on_error=1:detect_leaks=0".
    return std::string("ASAN_OPTIONS=") + (now && *now ? std::string(now) + ":" : std::string()) + "detect_leaks=0";
}

int runToEnd(const Start& start) {
    const pid_t pid = startProgram(start, false);
    if (pid < 0) return -1;
    int status = 0;
    // Declared before the guard so that it outlives the guard's thread. A hang reaches the caller
    // as a status that says killed by SIGKILL.
    bool hung = false;
    HangGuard guard(pid, 120, &hung);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

Traced::Traced(const Start& start) {
    const pid_t pid = startProgram(start, true);
    if (pid < 0) return;
    pid_ = pid;
    int status = 0;
    // Anything but the exec's SIGTRAP is a failed start, for example exit code 127 from a setup
    // step in the child.
    if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status) || WSTOPSIG(status) != SIGTRAP) {
        // A child that ended was reaped by the wait above; one stopped by another signal still has
        // to be killed and waited for.
        ended_ = !WIFSTOPPED(status);
        ::kill(pid, SIGKILL);
        if (!ended_) ::waitpid(pid, &status, 0);
        ended_ = true;
        return;
    }
    // In turn: mark system call stops apart from real SIGTRAPs, kill the program if the tracer
    // dies, trace new threads from their start, and report a later exec as an event instead of a
    // plain SIGTRAP.
    const long options = PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACECLONE | PTRACE_O_TRACEEXEC;
    if (::ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(options)) != 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ended_ = true;
        return;
    }
    threads_.insert(pid);
    paused_ = pid;  // at its exec: the first run() lets it go on
}

Traced::~Traced() {
    if (pid_ <= 0 || ended_) return;
    ::kill(pid_, SIGKILL);
    // Every thread is reaped, the program's leader last.
    for (;;) {
        int status = 0;
        // __WALL also waits for threads made by clone, which a plain waitpid leaves out.
        const pid_t w = ::waitpid(-1, &status, __WALL);
        if (w < 0 || (w == pid_ && (WIFEXITED(status) || WIFSIGNALED(status)))) break;
        // A stop from before the kill took effect may still be queued; the thread is let go so
        // that it can die.
        if (WIFSTOPPED(status)) ::ptrace(PTRACE_CONT, w, nullptr, nullptr);
    }
}

// The choice holds for one thread until its next stop: a thread already running under PTRACE_CONT
// does not stop at calls just because calls_ has changed. Signal 0 delivers nothing.
void Traced::resume(pid_t tid, int signal) {
    ::ptrace(calls_ ? PTRACE_SYSCALL : PTRACE_CONT, tid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
}

int Traced::run(bool calls, const std::function<Then(const Stop&)>& at, int limitSeconds) {
    // kRunning also comes back for a program that never started or has already ended; started()
    // tells these from a pause.
    if (pid_ <= 0 || ended_) return kRunning;
    calls_ = calls;
    // Each run() gets the full limit anew, and time spent inside `at` counts towards it.
    HangGuard guard(pid_, limitSeconds, &hung_);
    if (paused_) {
        resume(paused_, 0);
        paused_ = 0;
    }
    // Finds or makes the thread's slot, -1 while it is in no call. The reference holds only until
    // the next emplace_back, so it is used at once and not kept.
    auto callOf = [this](pid_t tid) -> long& {
        for (auto& c : inCall_)
            if (c.first == tid) return c.second;
        inCall_.emplace_back(tid, -1);
        return inCall_.back().second;
    };
    for (;;) {
        int status = 0;
        const pid_t tid = ::waitpid(-1, &status, __WALL);
        if (tid < 0) {
            if (errno == EINTR) continue;
            ended_ = true;
            return 0;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            threads_.erase(tid);
            // Only the leader's end is the program's end; another thread's end just drops it from
            // the set.
            if (tid == pid_) {
                ended_ = true;
                return status;
            }
            continue;
        }
        if (!WIFSTOPPED(status)) continue;
        const int sig = WSTOPSIG(status);
        // The event number sits above the stop signal: status 0x3057f gives signal 5 (SIGTRAP) and
        // event 3 (PTRACE_EVENT_CLONE), while an ordinary stop gives event 0.
        const int event = status >> 16;
        // A new thread's first SIGSTOP and its creator's clone event can come in either order. If
        // the stop is first, the thread is entered here and the event later finds it known; if the
        // event is first, starting_ marks the thread so that this one SIGSTOP is absorbed. A later
        // SIGSTOP is then reported to `at` like any other signal.
        if (!threads_.count(tid)) {
            // A new thread, stopped before its creator's clone event came: its first stop is ours.
            threads_.insert(tid);
            if (sig == SIGSTOP) {
                resume(tid, 0);
                continue;
            }
            starting_.erase(tid);
        } else if (starting_.count(tid) && sig == SIGSTOP) {
            starting_.erase(tid);
            resume(tid, 0);
            continue;
        }
        if (event == PTRACE_EVENT_CLONE) {
            // The event's message is the id of the new thread.
            unsigned long child = 0;
            ::ptrace(PTRACE_GETEVENTMSG, tid, nullptr, &child);
            const auto made = static_cast<pid_t>(child);
            if (!threads_.count(made)) {
                threads_.insert(made);
                starting_.insert(made);
            }
            resume(tid, 0);
            continue;
        }
        if (event != 0) {  // an exec, or an event not asked for
            // The SIGTRAP of an event stop is no real signal, so it must not be delivered.
            resume(tid, 0);
            continue;
        }
        Stop stop;
        if (sig == (SIGTRAP | 0x80)) {
            __ptrace_syscall_info info{};
            if (::ptrace(PTRACE_GET_SYSCALL_INFO, tid, reinterpret_cast<void*>(sizeof info), &info) <= 0) {
                resume(tid, 0);
                continue;
            }
            stop.tid = tid;
            // Entry and exit stops look the same in the wait status; only `op` tells them apart.
            if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
                stop.kind = Stop::Entry;
                stop.nr = static_cast<long>(info.entry.nr);
                std::copy(std::begin(info.entry.args), std::end(info.entry.args), stop.args.begin());
                callOf(tid) = stop.nr;
            } else if (info.op == PTRACE_SYSCALL_INFO_EXIT) {
                stop.kind = Stop::Exit;
                // The exit record carries no call number, so the one stored at the thread's entry
                // is used.
                stop.nr = callOf(tid);
                stop.result = info.exit.rval;
                callOf(tid) = -1;
            } else {
                resume(tid, 0);
                continue;
            }
        } else {
            stop.kind = Stop::Signal;
            stop.tid = tid;
            stop.signal = sig;
        }
        const int deliver = stop.kind == Stop::Signal ? sig : 0;
        switch (at(stop)) {
            case Then::Go: resume(tid, deliver); break;
            case Then::Swallow: resume(tid, 0); break;
            // The thread is not resumed, but the loop goes on serving the others.
            case Then::Hold: break;
            // Other threads keep running after the return; their stops wait unread until the next
            // run().
            case Then::Pause: paused_ = tid; return kRunning;
        }
    }
}

std::string Traced::bytesAt(pid_t tid, uint64_t address, size_t n) const {
    std::string out(n, '\0');
    iovec local{out.data(), n};
    iovec remote{reinterpret_cast<void*>(address), n};
    const ssize_t got = ::process_vm_readv(tid, &local, 1, &remote, 1, 0);
    // A failed read gives -1 and so an empty string; a short one keeps just the bytes that were
    // read.
    out.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return out;
}

std::string Traced::pathAt(pid_t tid, int dirfd, uint64_t address) const {
    if (address == 0) return "";
    std::string path;
    // A page at a time: a string may end just before memory that cannot be read.
    for (uint64_t at = address; path.size() < 8192;) {
        // Reads up to the page's end: at 0x1ff0 that is 16 bytes, and the next piece starts at
        // 0x2000 with a full 4096.
        const size_t inPage = 4096 - static_cast<size_t>(at % 4096);
        const std::string piece = bytesAt(tid, at, inPage);
        if (piece.empty()) return "";
        const size_t end = piece.find('\0');
        path += piece.substr(0, end);
        if (end != std::string::npos) break;
        at += piece.size();
    }
    // An empty path in the program's memory also gives "", the same as an unreadable one.
    if (path.empty() || path[0] == '/') return path;
    const std::string base = dirfd == AT_FDCWD ? linkOf("/proc/" + std::to_string(tid) + "/cwd") : fileOf(dirfd);
    // The parts are joined without being normalised: "../x" in /a/b gives "/a/b/../x".
    return base.empty() ? "" : base + "/" + path;
}

std::string Traced::fileOf(int fd) const {
    if (fd < 0) return "";
    // The text is the kernel's own, so a pipe or socket gives a name like "socket:[123]", and a
    // removed file's path ends in " (deleted)".
    return linkOf("/proc/" + std::to_string(pid_) + "/fd/" + std::to_string(fd));
}

bool writesData(long nr) {
    switch (nr) {
        case SYS_write:
        case SYS_pwrite64:
        case SYS_writev:
        case SYS_pwritev:
        case SYS_pwritev2:
        case SYS_copy_file_range:
        case SYS_sendfile: return true;
        default: return false;
    }
}

// Needs an entry stop: at an exit the arguments are all zero, and an open that creates a file
// would pass as harmless.
bool changesFiles(const Stop& entry) {
    switch (entry.nr) {
        case SYS_open: return (entry.args[1] & (O_CREAT | O_TRUNC)) != 0;
        case SYS_openat: return (entry.args[2] & (O_CREAT | O_TRUNC)) != 0;
        case SYS_read:
        case SYS_pread64:
        case SYS_readv:
        case SYS_preadv:
        case SYS_preadv2:
        case SYS_fstat:
        case SYS_newfstatat:
        case SYS_stat:
        case SYS_lstat:
        case SYS_statx:
        case SYS_statfs:
        case SYS_fstatfs:
        case SYS_access:
        case SYS_faccessat:
        case SYS_faccessat2:
        case SYS_lseek:
        case SYS_getdents64:
        case SYS_readlink:
        case SYS_readlinkat:
        case SYS_getcwd:
        case SYS_close:
        case SYS_dup:
        case SYS_dup2:
        case SYS_dup3:
        case SYS_fcntl:
        case SYS_flock:
        case SYS_fsync:
        case SYS_fdatasync:
        case SYS_fadvise64:
        case SYS_brk:
        case SYS_mmap:
        case SYS_munmap:
        case SYS_mprotect:
        case SYS_madvise:
        case SYS_mremap:
        case SYS_futex:
        case SYS_getrandom:
        case SYS_clock_gettime:
        case SYS_clock_nanosleep:
        case SYS_nanosleep:
        case SYS_gettimeofday:
        case SYS_sched_yield:
        case SYS_rt_sigprocmask:
        case SYS_rt_sigaction:
        case SYS_rt_sigreturn:
        case SYS_tgkill:
        case SYS_kill:
        case SYS_getpid:
        case SYS_gettid:
        case SYS_getuid:
        case SYS_geteuid:
        case SYS_getgid:
        case SYS_getegid:
        case SYS_getppid:
        case SYS_uname:
        case SYS_prlimit64:
        case SYS_getrlimit:
        case SYS_poll:
        case SYS_ppoll:
        case SYS_select:
        case SYS_pselect6:
        case SYS_epoll_wait:
        case SYS_epoll_pwait: return false;
        // An unlisted call counts as a change. That includes openat2, whose flags lie in the
        // program's memory and not in an argument.
        default: return true;
    }
}

// The pairs are positions in Stop::args, not values. A dirfdArg of -1 is therefore no descriptor;
// pathAt needs AT_FDCWD in its place.
std::vector<PathArgument> pathArguments(long nr) {
    switch (nr) {
        case SYS_open:
        case SYS_creat:
        case SYS_stat:
        case SYS_lstat:
        case SYS_access:
        case SYS_truncate:
        case SYS_chmod:
        case SYS_chown:
        case SYS_lchown:
        case SYS_unlink:
        case SYS_rmdir:
        case SYS_mkdir:
        case SYS_mknod:
        case SYS_readlink:
        case SYS_utime:
        case SYS_utimes:
        case SYS_statfs: return {{-1, 0}};
        case SYS_rename:
        case SYS_link:
        case SYS_symlink: return {{-1, 0}, {-1, 1}};
        case SYS_openat:
        case SYS_openat2:
        case SYS_newfstatat:
        case SYS_statx:
        case SYS_faccessat:
        case SYS_faccessat2:
        case SYS_unlinkat:
        case SYS_mkdirat:
        case SYS_mknodat:
        case SYS_fchmodat:
        case SYS_fchownat:
        case SYS_readlinkat:
        case SYS_utimensat:
        case SYS_futimesat: return {{0, 1}};
        case SYS_renameat:
        case SYS_renameat2:
        case SYS_linkat: return {{0, 1}, {2, 3}};
        // Argument 0 is the text the link will hold; the folder's descriptor and the new link's
        // name follow it.
        case SYS_symlinkat: return {{1, 2}};
        default: return {};
    }
}

int descriptorArgument(long nr) {
    switch (nr) {
        case SYS_read:
        case SYS_write:
        case SYS_pread64:
        case SYS_pwrite64:
        case SYS_readv:
        case SYS_writev:
        case SYS_preadv:
        case SYS_pwritev:
        case SYS_preadv2:
        case SYS_pwritev2:
        case SYS_fsync:
        case SYS_fdatasync:
        case SYS_ftruncate:
        case SYS_fallocate:
        case SYS_fchmod:
        case SYS_fchown:
        case SYS_flock:
        case SYS_fstat:
        case SYS_fstatfs:
        case SYS_close:
        case SYS_lseek:
        case SYS_getdents64:
        case SYS_fcntl:
        case SYS_sync_file_range:
        case SYS_fadvise64:
        case SYS_fsetxattr:
        case SYS_fremovexattr:
        case SYS_sendfile:
        case SYS_utimensat: return 0;  // utimensat: where it names no path
        // The descriptor written to; the source is argument 0. For sendfile above, argument 0 is
        // already the one written to.
        case SYS_copy_file_range: return 2;
        // An anonymous mapping usually passes -1 here, for which fileOf gives "".
        case SYS_mmap: return 4;
        default: return -1;
    }
}

}  // namespace savetest
