// Another user who may write a folder, at the worst moment: each regular file opened in the folder
// has its name taken, while the opening thread still waits in its open, by a symbolic link to a
// file of the test's choice. A program that opens a file it made there again by name then opens
// what the link leads to; one that writes through the handle it made the file with never does.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vrktest {

class SwapAtOpen {
public:
    // Watches `folder` (fanotify permission events, so the opening thread waits meanwhile) and
    // swaps every regular file opened there whose name `takes` (by default every one) for a link
    // to `linkTo`.
    SwapAtOpen(const std::string& folder, const std::string& linkTo,
               std::function<bool(const std::string& name)> takes = {});
    ~SwapAtOpen();
    SwapAtOpen(const SwapAtOpen&) = delete;
    SwapAtOpen& operator=(const SwapAtOpen&) = delete;
    // False where the watch cannot be set (it needs root), or it has failed.
    bool active() const { return fan_ >= 0; }
    // The names swapped so far.
    std::vector<std::string> swapped() const;

private:
    void watch();
    void answer(int fd);

    std::string folder_;
    std::string linkTo_;
    std::function<bool(const std::string& name)> takes_;
    int fan_ = -1;
    int stop_ = -1;
    std::thread thread_;
    mutable std::mutex m_;
    std::vector<std::string> swapped_;
    int links_ = 0;
};

}  // namespace vrktest
