/*
 * Forks a child that mounts a tmpfs in its own mount namespace and then waits, which keeps that
 * namespace alive. One pipe carries the child's one-byte result to the constructor; the other
 * holds the child until the destructor closes its writing end.
 */
#include "tests/support/small_file_system.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vrktest {

SmallFileSystem::SmallFileSystem(const std::string& folder, size_t bytes) {
    const std::string options = "size=" + std::to_string(bytes);
    int ready[2], hold[2];
    if (::pipe(ready) != 0) return;
    if (::pipe(hold) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        // Root may make the namespace alone; anyone else through a user namespace.
        const bool separate = ::unshare(CLONE_NEWNS) == 0 || ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0;
        // Private first, so that the new mount does not spread back to the host's namespace.
        const char ok = separate && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (::write(ready[1], &ok, 1) == 1) {
            char c;
            while (::read(hold[0], &c, 1) > 0) {}
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    hold_ = hold[1];
    char ok = 0;
    const bool answered = pid_ > 0 && ::read(ready[0], &ok, 1) == 1;
    ::close(ready[0]);
    const std::string root = "/proc/" + std::to_string(pid_) + "/root" + folder;
    struct stat there {
    }, here{};
    // A differing device number shows that the path really leads to the new mount.
    if (answered && ok && ::stat(root.c_str(), &there) == 0 && ::stat(folder.c_str(), &here) == 0 &&
        there.st_dev != here.st_dev)
        root_ = root;
}

SmallFileSystem::~SmallFileSystem() {
    // Closed before the wait: the end of the pipe is what lets the child exit.
    if (hold_ >= 0) ::close(hold_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
}

}  // namespace vrktest
