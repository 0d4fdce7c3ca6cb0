#include "tests/support/fixtures.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

extern char** environ;

namespace vrktest {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string base = fs::current_path().string();
    std::string tmpl = base + "/tmp-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    char* r = ::mkdtemp(buf.data());
    if (!r) {
        const char* t = std::getenv("TMPDIR");
        tmpl = std::string(t && *t ? t : "/tmp") + "/vrk-XXXXXX";
        buf.assign(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        r = ::mkdtemp(buf.data());
    }
    path_ = r ? r : "";
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream f(file(name), std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream f(file(name), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

PlatformFixture::PlatformFixture(pf::ClockMode mode) : mode_(mode) {}

PlatformFixture::PlatformFixture(std::function<std::shared_ptr<pf::Clock>()> makeClock)
    : mode_(pf::ClockMode::Scaled), makeClock_(std::move(makeClock)) {}

void PlatformFixture::SetUp() {
    tmp_ = std::make_unique<TempDir>();
    install("");
}

void PlatformFixture::install(const std::string& extra) {
    reg_.reset();
    scope_.reset();
    // The registry of the win32 layer lives in the test's folder, never in the user's configuration.
    std::string text = "drive.C = " + tmp_->path() + "\nregistry.file = " + tmp_->path() + "/registry.dat\n" + extra;
    auto settings = pf::Settings::fromText(text, false);
    std::shared_ptr<pf::Clock> c;
    switch (mode_) {
        case pf::ClockMode::Virtual: c = pf::Clock::makeVirtual(); break;
        case pf::ClockMode::Scaled: c = makeClock_ ? makeClock_() : pf::Clock::makeScaled(100.0); break;
        case pf::ClockMode::Real: c = pf::Clock::makeReal(); break;
    }
    ctx_ = pf::Context::make(settings, c);
    scope_ = std::make_unique<pf::ScopedContext>(ctx_);
    reg_ = std::make_unique<pf::ClockThreadScope>(c);
}

void PlatformFixture::useSettings(const std::string& text) { install(text); }

void PlatformFixture::TearDown() {
    reg_.reset();
    scope_.reset();
    ctx_.reset();
    tmp_.reset();
}

std::vector<std::string> namesBeside(const std::string& path) {
    const std::string prefix = fs::path(path).filename().string() + ".";
    std::vector<std::string> found;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(path).parent_path()))
        if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> found;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> environmentWith(const std::vector<std::string>& entries) {
    std::vector<std::string> all;
    for (char** e = environ; *e; ++e) {
        const std::string s = *e;
        bool replaced = false;
        for (const auto& x : entries)
            replaced = replaced || s.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
        if (!replaced) all.push_back(s);
    }
    all.insert(all.end(), entries.begin(), entries.end());
    return all;
}

SpawnWords::SpawnWords(const std::vector<std::string>& argv, const std::vector<std::string>& env)
    : args_(argv), env_(environmentWith(env)) {
    for (auto& a : args_) argp_.push_back(a.data());
    argp_.push_back(nullptr);
    for (auto& e : env_) envp_.push_back(e.data());
    envp_.push_back(nullptr);
}

std::string sourceRoot() {
    const char* s = std::getenv("VRK_TEST_SOURCE_ROOT");
    return s ? s : ".";
}

std::string binaryRoot() {
    const char* s = std::getenv("VRK_TEST_BINARY_ROOT");
    return s ? s : ".";
}

namespace {

// Runs fn while a watchdog stands by: should fn still wait after a limit far above any machine's
// need, the watchdog opens the FIFO's other end with `flags` (without waiting) until fn returns,
// which lets a wait in an open of the FIFO return. True when fn returned without that help.
bool returnsUnhelped(const std::string& fifo, const std::function<void()>& fn, int flags) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false, helped = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        // A failure-only limit: a program that does not wait returns in moments.
        if (cv.wait_for(lock, std::chrono::seconds(60), [&] { return done; })) return;
        while (!done) {
            lock.unlock();
            const int fd = ::open(fifo.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
            lock.lock();
            if (fd >= 0) {
                ::close(fd);
                helped = true;
            }
            cv.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; });
        }
    });
    fn();
    {
        std::lock_guard<std::mutex> g(m);
        done = true;
    }
    cv.notify_all();
    watchdog.join();
    return !helped;
}

}  // namespace

// A non-blocking open of the writing end succeeds once a reader waits in its open.
bool returnsWithoutAWriter(const std::string& fifo, const std::function<void()>& fn) {
    return returnsUnhelped(fifo, fn, O_WRONLY);
}

// A reader that opens, even for a moment, lets a writer that waits in its open go on.
bool returnsWithoutAReader(const std::string& fifo, const std::function<void()>& fn) {
    return returnsUnhelped(fifo, fn, O_RDONLY);
}

}  // namespace vrktest
