// A file system of a test's own and of a few pages, to fill up: a tmpfs that a child process
// mounts over a folder in a mount namespace of its own, reached through that process's root. A
// file there lies on another file system than the test's temporary folder, and the disk fills up
// as a real one does: a write finds no space (ENOSPC). No path where the host cannot make one.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace vrktest {

class SmallFileSystem {
public:
    // Mounts `bytes` of tmpfs over the existing `folder`.
    SmallFileSystem(const std::string& folder, size_t bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    // Where the test reaches the file system (the folder as the child sees it); empty when none
    // could be made here (the test then skips).
    const std::string& root() const { return root_; }

private:
    pid_t pid_ = -1;
    int hold_ = -1;
    std::string root_;
};

}  // namespace vrktest
