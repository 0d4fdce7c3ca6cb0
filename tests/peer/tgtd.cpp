/*
 * Runs a private tgtd daemon and sets it up through tgtadm and tgtimg, all as child processes. A
 * port picked by the kernel and a control socket in the given folder keep it apart from other
 * daemons. start spawns it, addTapeTarget and requireChap change the running daemon and record the
 * target in targets_, and restart replays that list into a new process. A positive pid_ stands for
 * a daemon still to be reaped; reap sets it back to -1.
 */
#include "tests/peer/tgtd.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <thread>

#include "tests/support/fixtures.h"

namespace peer {

namespace {

// Waiting for another process: real time, in short steps.
void pauseMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The program's path along PATH, or empty.
std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/sbin:/usr/bin:/sbin:/bin";
    // The last directory has no colon after it: end becomes the size, at passes it and the loop
    // ends. For "/a:/b" at takes the values 0, 3 and 6.
    for (size_t at = 0; at <= dirs.size();) {
        size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(at, end - at) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        at = end + 1;
    }
    return "";
}

// sin_port stays 0, which lets the kernel pick a free port that getsockname reads back. Nothing
// holds the port once the socket is closed, so another process may take it first. Returns 0 on
// failure.
int freePort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

bool portAnswers(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// The pointers refer to the strings in v, which must outlive them unchanged; the closing null is
// what exec and posix_spawn need.
std::vector<char*> cStrings(std::vector<std::string>& v) {
    std::vector<char*> r;
    for (auto& s : v) r.push_back(s.data());
    r.push_back(nullptr);
    return r;
}

}  // namespace

// Runs argv[0], looked up along PATH, to its end, with stdout and stderr collected through one
// pipe. Returns the exit code, or -1 when it could not be started or was ended by a signal.
int runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, std::string* output) {
    std::vector<std::string> args = argv, env = vrktest::environmentWith(extraEnv);
    int pipeFd[2] = {-1, -1};
    if (::pipe(pipeFd) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipeFd[1], 1);
    posix_spawn_file_actions_adddup2(&fa, pipeFd[1], 2);
    posix_spawn_file_actions_addclose(&fa, pipeFd[0]);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0].c_str(), &fa, nullptr, cStrings(args).data(), cStrings(env).data());
    posix_spawn_file_actions_destroy(&fa);
    ::close(pipeFd[1]);
    std::string out;
    char buf[4096];
    // End of file comes only because the parent's own write end was closed first. Reading before
    // waitpid matters too: a child with more output than the pipe holds would block, and the wait
    // would not end.
    for (ssize_t n; rc == 0 && (n = ::read(pipeFd[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    ::close(pipeFd[0]);
    if (output) *output = out;
    if (rc != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Tgtd::unavailableReason() {
    for (const char* p : {"tgtd", "tgtadm", "tgtimg"})
        if (findProgram(p).empty()) return std::string(p) + " is not installed (Debian package tgt)";
    return "";
}

Tgtd::Tgtd(std::string folder)
    : folder_(std::move(folder)), socket_(folder_ + "/tgtd-socket"), log_(folder_ + "/tgtd.log") {}

Tgtd::~Tgtd() { stop(); }

int Tgtd::tgtadm(const std::vector<std::string>& args, std::string* output) const {
    std::vector<std::string> argv{"tgtadm"};
    argv.insert(argv.end(), args.begin(), args.end());
    // The variable names the control socket, so tgtadm talks to this daemon and not to another one
    // on the machine.
    return runProgram(argv, {"TGT_IPC_SOCKET=" + socket_}, output);
}

bool Tgtd::spawn(std::string* error) {
    const std::string program = findProgram("tgtd");
    std::vector<std::string> args{program, "-f", "--iscsi", "portal=127.0.0.1:" + std::to_string(port_)};
    std::vector<std::string> env = vrktest::environmentWith({"TGT_IPC_SOCKET=" + socket_});
    // Built before the fork: the test process may have threads, and between fork and exec the
    // child may then use only async-signal-safe calls, which allocation is not.
    std::vector<char*> argv = cStrings(args), envp = cStrings(env);
    int logFd = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    int nullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (program.empty() || logFd < 0 || nullFd < 0) {
        if (logFd >= 0) ::close(logFd);
        if (nullFd >= 0) ::close(nullFd);
        *error = program.empty() ? "tgtd not found" : "cannot open " + log_;
        return false;
    }
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // The daemon dies with the test process, whatever ends it (also when that happened already).
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        ::dup2(nullFd, 0);
        ::dup2(logFd, 1);
        ::dup2(logFd, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(logFd);
    ::close(nullFd);
    if (pid_ < 0) {
        *error = "cannot start tgtd: " + std::string(std::strerror(errno));
        pid_ = -1;
        return false;
    }
    // Up to 200 steps of 25 ms, 5 seconds plus the time of the calls. A daemon that has already
    // ended is noticed by waitpid, which also reaps it, hence pid_ = -1 without a call to reap.
    for (int i = 0; i < 200; ++i) {
        int status;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            *error = "tgtd ended at start; see " + log_;
            return false;
        }
        // The control socket and the iSCSI port may come up at different moments, so both must
        // answer.
        if (tgtadm({"--op", "show", "--mode", "sys"}) == 0 && portAnswers(port_)) return true;
        pauseMs(25);
    }
    *error = "tgtd did not answer on port " + std::to_string(port_) + "; see " + log_;
    ::kill(pid_, SIGKILL);
    reap(0);
    return false;
}

bool Tgtd::start(std::string* error) {
    if (pid_ > 0) return true;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A port is picked anew for each attempt, because the last one may have been taken between
        // freePort and the daemon's bind.
        port_ = freePort();
        if (port_ && spawn(error)) return true;
    }
    return false;
}

bool Tgtd::configure(const Target& t, std::string* error) {
    const std::string tid = std::to_string(t.tid);
    // The order matters: the logical unit and the binding refer to the tid made in the first step.
    // In the message, step[3] and step[5] are the operation and the mode, as in "new logicalunit".
    const std::vector<std::vector<std::string>> steps = {
        {"--lld", "iscsi", "--op", "new", "--mode", "target", "--tid", tid, "-T", t.iqn},
        {"--lld", "iscsi", "--op", "new", "--mode", "logicalunit", "--tid", tid, "--lun", "1", "--device-type", "tape",
         "--bstype", "ssc", "-b", t.image},
        {"--lld", "iscsi", "--op", "bind", "--mode", "target", "--tid", tid, "-I", "ALL"},
    };
    for (const auto& step : steps) {
        std::string out;
        if (tgtadm(step, &out) != 0) {
            *error = "tgtadm " + step[3] + " " + step[5] + " failed: " + out;
            return false;
        }
    }
    return configureChap(t, error);
}

bool Tgtd::configureChap(const Target& t, std::string* error) {
    if (t.chapUser.empty()) return true;
    const std::vector<std::vector<std::string>> steps = {
        {"--lld", "iscsi", "--op", "new", "--mode", "account", "--user", t.chapUser, "--password", t.chapSecret},
        {"--lld", "iscsi", "--op", "bind", "--mode", "account", "--tid", std::to_string(t.tid), "--user", t.chapUser},
    };
    for (const auto& step : steps) {
        std::string out;
        if (tgtadm(step, &out) != 0) {
            *error = "tgtadm " + step[3] + " account failed: " + out;
            return false;
        }
    }
    return true;
}

bool Tgtd::requireChap(int tid, const std::string& user, const std::string& secret, std::string* error) {
    for (Target& t : targets_) {
        if (t.tid != tid) continue;
        // Kept in targets_ as well as sent to the daemon, so that restart can set up the same
        // account again.
        t.chapUser = user;
        t.chapSecret = secret;
        return configureChap(t, error);
    }
    *error = "no target " + std::to_string(tid);
    return false;
}

bool Tgtd::addTapeTarget(int tid, const std::string& iqn, int sizeMb, std::string* error) {
    Target t{tid, iqn, folder_ + "/tape" + std::to_string(tid) + ".img", {}, {}};
    std::string out;
    if (runProgram({"tgtimg", "--op", "new", "--device-type", "tape", "--barcode", "VRK" + std::to_string(tid),
                    "--size", std::to_string(sizeMb), "--type", "data", "--file", t.image},
                   {}, &out) != 0) {
        *error = "tgtimg failed: " + out;
        return false;
    }
    // Recorded only after the daemon has accepted it, so restart does not replay a target that
    // failed here.
    if (!configure(t, error)) return false;
    targets_.push_back(t);
    return true;
}

bool Tgtd::restart(std::string* error) {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        reap(0);
    }
    paused_ = false;
    // The port may be held a moment longer by the killed daemon's connections.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // port_ is unchanged, so sessions can reconnect to the same portal, and configure uses the
        // existing image files again.
        if (spawn(error)) {
            for (const Target& t : targets_)
                if (!configure(t, error)) return false;
            return true;
        }
        pauseMs(100);
    }
    return false;
}

void Tgtd::pause() {
    if (pid_ > 0 && ::kill(pid_, SIGSTOP) == 0) paused_ = true;
}

void Tgtd::resume() {
    if (pid_ > 0 && paused_ && ::kill(pid_, SIGCONT) == 0) paused_ = false;
}

void Tgtd::reap(int waitMs) {
    if (pid_ <= 0) return;
    // A waitMs of 0 checks once and then kills; 3000 allows 120 steps of 25 ms. ECHILD means there
    // is no such child left to wait for and counts as gone.
    for (int waited = 0;; waited += 25) {
        int status;
        pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_ || (r < 0 && errno == ECHILD)) break;
        if (waited >= waitMs) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        pauseMs(25);
    }
    pid_ = -1;
}

bool Tgtd::stop() {
    if (pid_ <= 0) return true;
    // Copied because reap resets pid_ and the final check needs the number. The resume comes next
    // since a paused daemon could not answer the tgtadm calls.
    const pid_t pid = pid_;
    resume();
    for (const Target& t : targets_)
        tgtadm({"--lld", "iscsi", "--op", "delete", "--mode", "target", "--tid", std::to_string(t.tid), "--force"});
    tgtadm({"--op", "delete", "--mode", "system"});
    // tgtd ignores SIGTERM; what is still there after the system delete is killed.
    reap(3000);
    // Signal 0 sends nothing and just tests for the process; ESRCH says that it is gone.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace peer
