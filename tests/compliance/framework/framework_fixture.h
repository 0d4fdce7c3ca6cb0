// The framework tests' fixture: a platform context on a virtual clock, the simulated tester
// initialised, and the program log captured so that tests can read what the framework logged.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "compliance/framework/zedaz_interface.h"
#include "tests/support/fixtures.h"

namespace vrktest {

// The lines of the program log written since the log was installed, without their time stamps.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    // The lines as the log holds them, time stamps included.
    std::vector<std::string> rawLines() const;
    // Every line, joined; handy for "contains" checks.
    std::string text() const;
    bool contains(const std::string& piece) const { return text().find(piece) != std::string::npos; }
    // The number of lines that contain the piece.
    int count(const std::string& piece) const;
    void clear();

private:
    struct Impl;
    Impl* impl_;
};

// The simulated card as a new process finds it, then sim_init: the buffers zeroed, the fields that
// sim_init leaves alone at their first values, the seconds timer stopped at 0, and this thread's C
// library generator at its first seed. The program keeps the card's buffers from one run and one
// object to the next (what a write test leaves in "W" is what the next object's writes send, and
// the virtual drive compresses it); every test starts from the card of a new process instead.
void freshTester();

class FrameworkFixture : public PlatformFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    LogCapture& log() { return *log_; }
    // Runs fn, which must raise the user exception after logging `prototype`.
    void expectScriptError(const std::function<void()>& fn, const std::string& prototype);

private:
    std::unique_ptr<LogCapture> log_;
};

}  // namespace vrktest
