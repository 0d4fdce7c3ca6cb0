// Problem lines said to a user (of the settings, at a program's start): the first kShown are kept,
// the others only counted, so that a file of millions of bad lines costs and says no more than a
// few hundred; lines() ends with one line that counts the others.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pf {

class ProblemLines {
public:
    static constexpr size_t kShown = 300;

    void add(std::string line) {
        if (shown_.size() < kShown)
            shown_.push_back(std::move(line));
        else
            ++notShown_;
    }
    // Lines counted elsewhere and not kept there.
    void addNotShown(uint64_t count) { notShown_ += count; }
    // The lines of another list, after these.
    void add(const ProblemLines& other) {
        for (const std::string& line : other.shown_) add(line);
        addNotShown(other.notShown_);
    }

    // Whether the next line is kept: a caller that makes a long line makes it only then, and
    // counts it with addNotShown(1) otherwise.
    bool showsMore() const { return shown_.size() < kShown; }
    bool empty() const { return shown_.empty() && notShown_ == 0; }
    const std::vector<std::string>& shown() const { return shown_; }
    uint64_t notShown() const { return notShown_; }

    // The lines to say: those kept, then "1234 more problems with the settings (not shown)".
    std::vector<std::string> lines() const {
        std::vector<std::string> r = shown_;
        if (notShown_ == 1) r.push_back("1 more problem with the settings (not shown)");
        if (notShown_ > 1)
            r.push_back(std::to_string(notShown_) + " more problems with the settings (not shown)");
        return r;
    }

private:
    std::vector<std::string> shown_;
    uint64_t notShown_ = 0;
};

}  // namespace pf
