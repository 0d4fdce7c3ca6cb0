// Shared test fixtures: a private platform context (virtual clock by default) and a temporary
// folder that is removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/context.h"

namespace vrktest {

// A fresh temporary folder under the test's working directory (or $TMPDIR), removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;

private:
    std::string path_;
};

// Installs a context with a virtual clock (registered for the test's thread) and settings from a
// text; drive letters map into the fixture's temporary folder unless the text says otherwise, and
// the win32 registry file ("registry.file") lies in that folder too.
class PlatformFixture : public ::testing::Test {
protected:
    explicit PlatformFixture(pf::ClockMode mode = pf::ClockMode::Virtual);
    // A clock of the test's own making (a scaled clock on a host time the test moves).
    explicit PlatformFixture(std::function<std::shared_ptr<pf::Clock>()> makeClock);
    void SetUp() override;
    void TearDown() override;
    // Rebuilds the context with these extra settings lines (call before using the layers).
    void useSettings(const std::string& text);

    pf::Context& ctx() { return *ctx_; }
    pf::Clock& clock() { return ctx_->clock(); }
    TempDir& tmp() { return *tmp_; }

private:
    void install(const std::string& extra);
    pf::ClockMode mode_;
    std::function<std::shared_ptr<pf::Clock>()> makeClock_;
    std::unique_ptr<TempDir> tmp_;
    std::shared_ptr<pf::Context> ctx_;
    std::unique_ptr<pf::ScopedContext> scope_;
    std::unique_ptr<pf::ClockThreadScope> reg_;
};

// Runs fn on the calling thread while a watchdog stands by for the FIFO at `fifo`: should fn (or a
// program it runs) still wait in an open of the FIFO for reading after a limit far above any
// machine's need, the watchdog opens the FIFO's writing end once, which lets that open return. True
// when fn returned without that help, so that a test of a reader that must never wait on a FIFO
// fails instead of hanging.
bool returnsWithoutAWriter(const std::string& fifo, const std::function<void()>& fn);
// The same for a writer: should fn still wait in an open of the FIFO for writing after that limit,
// the watchdog opens its reading end. True when fn returned without that help.
bool returnsWithoutAReader(const std::string& fifo, const std::function<void()>& fn);

// The names in the folder of the file at `path` that begin with the file's name and a dot (what
// saves of that file left beside it), sorted.
std::vector<std::string> namesBeside(const std::string& path);
// Every name in the folder at `folder`, sorted.
std::vector<std::string> namesIn(const std::string& folder);
// The test's environment with `entries` ("NAME=value") in place of the variables they name, for a
// program the test starts.
std::vector<std::string> environmentWith(const std::vector<std::string>& entries);
// The words of a program the test starts and its environment (environmentWith(env)), as
// posix_spawn and execve take them.
class SpawnWords {
public:
    SpawnWords(const std::vector<std::string>& argv, const std::vector<std::string>& env);
    SpawnWords(const SpawnWords&) = delete;
    SpawnWords& operator=(const SpawnWords&) = delete;
    char* const* argv() { return argp_.data(); }
    char* const* envp() { return envp_.data(); }

private:
    std::vector<std::string> args_, env_;
    std::vector<char*> argp_, envp_;
};

std::string sourceRoot();  // the repository root (VRK_TEST_SOURCE_ROOT)
std::string binaryRoot();  // the build folder (VRK_TEST_BINARY_ROOT)

}  // namespace vrktest
