/*
 * Swaps the name of a file for a symbolic link while the thread that opens it is held in its open
 * by a fanotify permission event. The constructor sets the watch and starts a thread; watch()
 * reads the events, has answer() try the swap, and then allows the open. The opener thus gets the
 * original file while its name already leads elsewhere. An eventfd ends the thread, and a mutex
 * guards the list of swapped names, which the test reads from its own thread.
 */
#include "tests/support/name_swap.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace vrktest {

SwapAtOpen::SwapAtOpen(const std::string& folder, const std::string& linkTo,
                       std::function<bool(const std::string& name)> takes)
    : folder_(folder),
      linkTo_(linkTo),
      takes_(std::move(takes)) {
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    // Permission events need a group of a content class; the kernel refuses such a mark for a
    // plain notification group.
    fan_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE);
    if (fan_ < 0) return;
    stop_ = ::eventfd(0, EFD_CLOEXEC);
    if (stop_ < 0 || ::fanotify_mark(fan_, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD,
                                     folder_.c_str()) != 0) {
        ::close(fan_);
        // active() goes by fan_, so it must return to -1; stop_ is left for the destructor to
        // close.
        fan_ = -1;
        return;
    }
    // Started last, since watch() polls both descriptors.
    thread_ = std::thread([this] { watch(); });
}

SwapAtOpen::~SwapAtOpen() {
    if (thread_.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(stop_, &one, sizeof one);
        thread_.join();
    }
    // Closing the group lets any open still waiting on it through.
    if (fan_ >= 0) ::close(fan_);
    if (stop_ >= 0) ::close(stop_);
}

std::vector<std::string> SwapAtOpen::swapped() const {
    std::lock_guard<std::mutex> g(m_);
    return swapped_;
}

void SwapAtOpen::watch() {
    alignas(fanotify_event_metadata) char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{fan_, POLLIN, 0}, {stop_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents & POLLIN) return;
        const ssize_t n = ::read(fan_, buffer, sizeof buffer);
        if (n <= 0) continue;
        auto* e = reinterpret_cast<fanotify_event_metadata*>(buffer);
        for (ssize_t left = n; FAN_EVENT_OK(e, left); e = FAN_EVENT_NEXT(e, left)) {
            if (e->fd < 0) continue;
            if (e->mask & FAN_OPEN_PERM) answer(e->fd);
            fanotify_response r{e->fd, FAN_ALLOW};
            // Sent whatever answer() did: the opener waits until this response comes.
            [[maybe_unused]] const ssize_t w = ::write(fan_, &r, sizeof r);
            ::close(e->fd);
        }
    }
}

// Takes the name of the file being opened, when it is one to take: only system calls that open
// nothing, so that no open of this thread waits on its own watch.
void SwapAtOpen::answer(int fd) {
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) return;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char at[4096];
    const ssize_t len = ::readlink(link, at, sizeof at - 1);
    if (len <= 0) return;
    // The kernel's path is absolute and resolved, so the folder must be given that way to match;
    // "/t/a/b.txt" splits into "/t/a" and "b.txt".
    const std::string path(at, static_cast<size_t>(len));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || path.substr(0, slash) != folder_) return;
    const std::string name = path.substr(slash + 1);
    if (takes_ && !takes_(name)) return;
    struct stat named {};
    // The name must still lead to the file opened: one since deleted, or already replaced by a
    // link, is left alone.
    if (::lstat(path.c_str(), &named) != 0 || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino)
        return;
    const std::string swap = folder_ + "/.swap" + std::to_string(++links_);
    // symlink() cannot replace an existing name, but rename() does so in one step, so the name is
    // never missing.
    if (::symlink(linkTo_.c_str(), swap.c_str()) != 0) return;
    if (::rename(swap.c_str(), path.c_str()) != 0) {
        ::unlink(swap.c_str());
        return;
    }
    std::lock_guard<std::mutex> g(m_);
    swapped_.push_back(name);
}

}  // namespace vrktest
