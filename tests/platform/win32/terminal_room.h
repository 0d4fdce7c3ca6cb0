// Whether a writer waits for a terminal that nobody reads: told by the kernel's own account of the
// writer's thread (/proc), never by a time.
#pragma once

#include <dirent.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/types.h>

#include <fstream>
#include <string>

namespace vrktest {

// Whether the terminal takes no more output: `terminal` is a descriptor of it (of a pseudo-terminal,
// the end that programs write to), one the test holds.
inline bool terminalFull(int terminal) {
    pollfd p{terminal, POLLOUT, 0};
    return ::poll(&p, 1, 0) == 0;
}

// Whether thread `tid` of process `pid` waits for room on the terminal `terminal`: it sleeps in a
// write the terminal holds back (the line discipline's wait), or it sleeps in a poll while that
// terminal takes no more (a writer that waits for room before it writes).
inline bool threadWaitsForTerminalRoom(pid_t pid, pid_t tid, int terminal) {
    const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/";
    std::string wchan, stat;
    std::getline(std::ifstream(task + "wchan"), wchan);
    std::getline(std::ifstream(task + "stat"), stat);
    long call = -1;  // the system call it is in; unknown where the process may not be traced
    std::ifstream(task + "syscall") >> call;
    if (wchan == "wait_woken" || wchan == "n_tty_write")
        return call < 0 || call == SYS_write || call == SYS_writev;
    const size_t name = stat.rfind(')');
    if (name == std::string::npos || stat.compare(name, 3, ") S") != 0 || !terminalFull(terminal))
        return false;
#ifdef SYS_poll
    if (call == SYS_poll) return true;
#endif
    return call < 0 || call == SYS_ppoll;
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
