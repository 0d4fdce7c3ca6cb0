// Whether a writer waits for a terminal or a pipe that nobody reads: told by the kernel's own
// account of the writer's thread (/proc), never by a time.
#pragma once

#include <dirent.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/types.h>

#include <fstream>
#include <string>

namespace vrktest {

// Whether the output takes no more: `fd` is a descriptor of it that the test holds (of a
// pseudo-terminal, the end that programs write to; of a pipe, its writing end).
inline bool terminalFull(int fd) {
    pollfd p{fd, POLLOUT, 0};
    return ::poll(&p, 1, 0) == 0;
}

namespace detail {
// The kernel's account of thread `tid` of process `pid`: where it sleeps, its state line, and the
// system call it is in (-1 where the process may not be traced).
struct ThreadAccount {
    std::string wchan, stat;
    long call = -1;
    ThreadAccount(pid_t pid, pid_t tid) {
        const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/";
        std::getline(std::ifstream(task + "wchan"), wchan);
        std::getline(std::ifstream(task + "stat"), stat);
        std::ifstream(task + "syscall") >> call;
    }
    // It sleeps in a poll while the output `fd` takes no more.
    bool pollsWhileFull(int fd) const {
        const size_t name = stat.rfind(')');
        if (name == std::string::npos || stat.compare(name, 3, ") S") != 0 || !terminalFull(fd)) return false;
#ifdef SYS_poll
        if (call == SYS_poll) return true;
#endif
        return call < 0 || call == SYS_ppoll;
    }
};
}  // namespace detail

// Whether thread `tid` of process `pid` waits for room on the terminal `terminal`: it sleeps in a
// write the terminal holds back (the line discipline's wait), or it sleeps in a poll while that
// terminal takes no more (a writer that waits for room before it writes).
inline bool threadWaitsForTerminalRoom(pid_t pid, pid_t tid, int terminal) {
    const detail::ThreadAccount t(pid, tid);
    if (t.wchan == "wait_woken" || t.wchan == "n_tty_write")
        return t.call < 0 || t.call == SYS_write || t.call == SYS_writev;
    return t.pollsWhileFull(terminal);
}

// Whether thread `tid` of process `pid` waits in a poll for room on the output `fd` (a pipe's
// writing end that the test holds, a terminal's) while it takes no more.
inline bool threadPollsForRoom(pid_t pid, pid_t tid, int fd) {
    return detail::ThreadAccount(pid, tid).pollsWhileFull(fd);
}

// The same for any thread of the process.
inline bool processWaitsForTerminalRoom(pid_t pid, int terminal) {
    DIR* d = ::opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
    if (!d) return false;
    bool waits = false;
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        if (threadWaitsForTerminalRoom(pid, static_cast<pid_t>(std::stol(e->d_name)), terminal)) waits = true;
    }
    ::closedir(d);
    return waits;
}

}  // namespace vrktest
