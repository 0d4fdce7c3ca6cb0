// The benches that run themselves under callgrind: the run, and reading back what it counted (a
// dump's total, and the inclusive counts that callgrind_annotate gives each function of a dump).
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace vrkbench {

// A run of this program under callgrind that counts only where the program turns counting on
// (--collect-atstart=no), its dumps in a folder of their own that goes with this object.
class SelfUnderCallgrind {
public:
    // The folder is /tmp/vrk-bench-<bench>-XXXXXX.
    explicit SelfUnderCallgrind(const std::string& bench) {
        std::string name = "/tmp/vrk-bench-" + bench + "-XXXXXX";
        if (const char* made = ::mkdtemp(name.data())) folder_ = made;
        out_ = folder_ + "/cg.out";
    }
    ~SelfUnderCallgrind() {
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }
    SelfUnderCallgrind(const SelfUnderCallgrind&) = delete;
    SelfUnderCallgrind& operator=(const SelfUnderCallgrind&) = delete;

    // The shell command that runs this program with `args` (redirections included) under callgrind.
    std::string command(const std::string& args) const {
        return "valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file='" + out_ + "' '" +
               std::filesystem::canonical("/proc/self/exe").string() + "' " + args;
    }
    // The file of the run's n-th dump, counted from 1 in the order they were made.
    std::string dump(int n) const { return out_ + "." + std::to_string(n); }

private:
    std::string folder_, out_;
};

// The standard output of `command`.
inline std::string capture(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, got);
    ::pclose(p);
    return out;
}

// The instructions a callgrind dump counted.
inline unsigned long long dumpTotal(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
            return std::stoull(line.substr(line.find(':') + 1));
    return 0;
}

// Each line of callgrind_annotate's inclusive listing of the dump that starts with a count
// ("1,234,567 ..."): the count and the whole line, where the function's name or "PROGRAM TOTALS"
// stands.
inline void forEachInclusiveCount(const std::string& file,
                                  const std::function<void(unsigned long long, const std::string&)>& f) {
    const std::string text =
        capture("callgrind_annotate --inclusive=yes --threshold=100 '" + file + "' 2>/dev/null");
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos || line[first] < '0' || line[first] > '9') continue;
        unsigned long long v = 0;
        for (size_t i = first; i < line.size() && ((line[i] >= '0' && line[i] <= '9') || line[i] == ','); ++i)
            if (line[i] != ',') v = v * 10 + static_cast<unsigned>(line[i] - '0');
        f(v, line);
    }
}

}  // namespace vrkbench
