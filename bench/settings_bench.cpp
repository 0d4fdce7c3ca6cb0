// What a settings file of the largest size the reader takes costs a whole program: Wexmoor's
// "list" run with VRK_SETTINGS naming a generated file of each worst shape (the shortest lines,
// lines without "=", distinct unknown keys, many sections, many drive sections), reporting the wall
// time, the peak resident memory, the lines said on standard error and how the run ended; then how
// long a SIGTERM sent while the program reads its settings takes to end it. Not a test: it reports.
//
//   bench_settings [--bytes N] [--as-limit MIB] [--only SHAPE] [--program WEXMOOR]
//
// --bytes: the files' size (default the reader's limit); --as-limit: the address space each run may
// take (default 4096 MiB, so that a program that needs more ends instead of taking the machine);
// --program: another build of Wexmoor (an older one, to compare).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/settings.h"
#include "tests/support/short_names.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using vrktest::shortName;

struct Shape {
    const char* name;
    const char* what;
    std::function<std::string(uint64_t)> line;  // the n-th line (or lines) of the file
};

const Shape kShapes[] = {
    {"x", "\"x\" lines (no \"=\", the shortest)", [](uint64_t) { return std::string("x\n"); }},
    {"no-equals", "lines of a word without \"=\"", [](uint64_t) { return std::string("serial U123\n"); }},
    {"empty", "empty lines", [](uint64_t) { return std::string("\n"); }},
    {"same-key", "one key again and again", [](uint64_t) { return std::string("k=\n"); }},
    {"unknown-keys", "distinct unknown keys", [](uint64_t n) { return shortName(n) + "=\n"; }},
    {"unknown-keys-1", "distinct unknown keys, \" = 1\"",
     [](uint64_t n) { return "key" + std::to_string(n) + " = 1\n"; }},
    {"long-section", "distinct keys under a section of a long name",
     [](uint64_t n) { return n == 0 ? "[" + std::string(16000, 's') + "]\n" : shortName(n) + "=\n"; }},
    {"sections", "distinct unknown sections", [](uint64_t n) { return "[" + shortName(n) + "]\n"; }},
    {"drive-sections", "distinct drive sections",
     [](uint64_t n) { return "[virtual." + shortName(n) + "]\n"; }},
    {"drive-unknown-keys", "drive sections of an unknown key each",
     [](uint64_t n) { return "[virtual." + shortName(n) + "]\nk=\n"; }},
    {"drive-one-port", "drive sections on one port",
     [](uint64_t n) { return "[virtual." + shortName(n) + "]\nport=0\n"; }},
    {"long-comments", "comment lines of the longest length",
     [](uint64_t) { return "#" + std::string(pf::Settings::kMaxLineBytes - 1, 'c') + "\n"; }},
};

// A file of at most `bytes` bytes of the shape's lines.
void writeShape(const Shape& shape, const std::string& path, uint64_t bytes) {
    std::ofstream f(path, std::ios::binary);
    std::string buffer;
    uint64_t size = 0;
    for (uint64_t n = 0;; ++n) {
        const std::string line = shape.line(n);
        if (size + line.size() > bytes) break;
        buffer += line;
        size += line.size();
        if (buffer.size() > (1u << 20)) {
            f << buffer;
            buffer.clear();
        }
    }
    f << buffer;
}

// A settings file as a lab writes it at its largest: 256 adapters of 16 drives each, every drive
// with an image path of 4 KiB (read-only images that do not exist: nothing is written) and its
// other keys.
void writeLargestLab(const std::string& path, const std::string& folder) {
    std::ofstream f(path, std::ios::binary);
    for (int port = 0; port < 256; ++port) {
        for (int unit = 0; unit < 16; ++unit) {
            char name[32];
            std::snprintf(name, sizeof name, "p%03dd%02d", port, unit);
            std::string image = folder;
            while (image.size() < 3800) image += "/" + std::string(200, 'i');
            image += std::string("/") + name + ".img";
            f << "[virtual." << name << "]\nprofile = VRK-M2/KRT/SAS\nserial = " << name
              << "\nimage = " << image
              << "\nimage-readonly = yes\ncapacity = 8G\nearly-warning = 64M\nauto-reload = no\nclaimed = "
                 "yes\n"
              << "port = " << port << "\ntarget = " << unit << "\nlun = 0\nvendorid = yes\nata = no\n"
              << "bustype = sas\nmaxtransfer = 0x100000\nphysicalpages = 256\nalignmentmask = 3\n"
              << "driver = vrksas\ninitiatorid = 31\n";
        }
    }
}

struct Run {
    double seconds = 0;
    long peakKib = 0;
    int status = 0;
    size_t lines = 0;
};

std::string describe(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
    return "?";
}

// The environment of a run: the bench's own, with the settings and the user's folders of its own.
std::vector<std::string> environment(const std::string& settings, const std::string& home) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("VRK_", 0) == 0 || v.rfind("HOME=", 0) == 0 || v.rfind("XDG_CONFIG_HOME=", 0) == 0)
            continue;
        env.push_back(v);
    }
    env.push_back("VRK_SETTINGS=" + settings);
    env.push_back("HOME=" + home);
    env.push_back("XDG_CONFIG_HOME=" + home + "/config");
    return env;
}

const char* gProgram = VRK_BENCH_WEXMOOR;

pid_t start(const std::string& settings, const std::string& folder, const std::string& errFile,
            rlim_t asLimit) {
    const std::vector<std::string> env = environment(settings, folder);
    std::vector<char*> envp;
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const rlimit limit{asLimit, asLimit};
    ::setrlimit(RLIMIT_AS, &limit);
    const int in = ::open("/dev/null", O_RDONLY), out = ::open("/dev/null", O_WRONLY);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    char* argv[] = {const_cast<char*>(gProgram), const_cast<char*>("list"), nullptr};
    ::execve(argv[0], argv, envp.data());
    ::_exit(127);
}

size_t countLines(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    size_t n = 0;
    for (std::string line; std::getline(f, line);) ++n;
    return n;
}

Run runOnce(const std::string& settings, const std::string& folder, rlim_t asLimit) {
    const std::string errFile = folder + "/stderr.txt";
    Run r;
    const auto t0 = Clock::now();
    const pid_t pid = start(settings, folder, errFile, asLimit);
    rusage use{};
    ::wait4(pid, &r.status, 0, &use);
    r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    r.peakKib = use.ru_maxrss;
    r.lines = countLines(errFile);
    return r;
}

// How far the program has read the settings file (its read position), -1 while it has not opened it.
long long readPosition(pid_t pid, const std::string& settings) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fds, ec)) {
        std::error_code lec;
        if (fs::read_symlink(e.path(), lec) != settings) continue;
        std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + e.path().filename().string());
        for (std::string line; std::getline(info, line);)
            if (line.rfind("pos:", 0) == 0) return std::atoll(line.c_str() + 4);
    }
    return -1;
}

// Whether the program takes SIGTERM itself (it has set its handler).
bool takesSigterm(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

// The time from a SIGTERM to the program's end, sent once `ready` says so (polled).
void stopWhen(const char* what, const std::string& settings, const std::string& folder, rlim_t asLimit,
              const std::function<bool(pid_t)>& ready) {
    const pid_t pid = start(settings, folder, folder + "/stderr.txt", asLimit);
    int status = 0;
    while (!ready(pid)) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            std::printf("  stop %s: the program ended (%s) before\n", what, describe(status).c_str());
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto t0 = Clock::now();
    ::kill(pid, SIGTERM);
    ::waitpid(pid, &status, 0);
    std::printf("  stop %s: ended %.2f s after SIGTERM (%s)\n", what,
                std::chrono::duration<double>(Clock::now() - t0).count(), describe(status).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t bytes = pf::Settings::kMaxFileBytes;
    rlim_t asLimit = rlim_t{4096} << 20;
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--bytes")) bytes = std::strtoull(argv[i + 1], nullptr, 0);
        if (!std::strcmp(argv[i], "--as-limit")) asLimit = std::strtoull(argv[i + 1], nullptr, 0) << 20;
        if (!std::strcmp(argv[i], "--only")) only = argv[i + 1];
        if (!std::strcmp(argv[i], "--program")) gProgram = argv[i + 1];
    }
    char tmpl[] = "/tmp/bench-settings-XXXXXX";
    if (!::mkdtemp(tmpl)) return 1;
    const std::string folder = tmpl;
    const std::string settings = folder + "/platform.ini";
    std::printf("Wexmoor list, settings files of %llu bytes, address space at most %llu MiB\n",
                static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(asLimit >> 20));
    std::printf("%-20s %-52s %9s %10s %9s  %s\n", "shape", "", "wall s", "peak MiB", "lines", "end");
    auto report = [&](const char* name, const char* what) {
        const Run r = runOnce(settings, folder, asLimit);
        std::printf("%-20s %-52s %9.2f %10.1f %9zu  %s\n", name, what, r.seconds, r.peakKib / 1024.0, r.lines,
                    describe(r.status).c_str());
        std::fflush(stdout);
    };
    for (const Shape& shape : kShapes) {
        if (!only.empty() && only != shape.name) continue;
        writeShape(shape, settings, bytes);
        report(shape.name, shape.what);
    }
    if (only.empty() || only == "lab") {
        writeLargestLab(settings, folder);
        char what[80];
        std::snprintf(what, sizeof what, "256 adapters of 16 drives, 4 KiB image paths (%llu B)",
                      static_cast<unsigned long long>(fs::file_size(settings)));
        report("lab", what);
    }
    if (only.empty() || only == "stop") {
        writeShape(kShapes[4], settings, bytes);
        std::printf("a stop on the distinct unknown keys:\n");
        // Once the file is open and read from (the position moves), as soon as the program takes
        // SIGTERM (it reads its settings next), and 2 s in (the keys being checked).
        stopWhen("once reading", settings, folder, asLimit,
                 [&](pid_t pid) { return readPosition(pid, settings) > 0; });
        stopWhen("once it takes SIGTERM", settings, folder, asLimit, takesSigterm);
        const auto t0 = Clock::now();
        stopWhen("2 s in", settings, folder, asLimit,
                 [&](pid_t) { return Clock::now() - t0 > std::chrono::seconds(2); });
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
}
