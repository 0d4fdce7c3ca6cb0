// The harness tests' fixture: a platform context on a virtual clock whose drive C: is a temporary
// folder, Kestrelix's program file and version data, the program log captured as the screen, every
// message box recorded (and answered OK), and the harness state reset to its defaults.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/afx/core/afxcontext.h"
#include "tests/compliance/framework/framework_fixture.h"
#include "tests/support/fixtures.h"

namespace vrktest {

// Kestrelix's program file and its version data, as the harness asks for them.
void registerKestrelixProgram(const std::string& copyright, bool console);
// Every run of HarnessMain as the suites start it: argv[0] "Kestrelix", then the arguments.
int runHarnessWith(const std::vector<std::string>& arguments);

class HarnessFixture : public PlatformFixture {
public:
    // The version text of the program file the fixture registers.
    static std::string versionText();

protected:
    struct Box {
        std::string text;
        unsigned type = 0;
    };

    void SetUp() override;
    void TearDown() override;

    // Rebuilds the context with extra settings lines (the opener, the OS version, ...).
    void configure(const std::string& extraSettings);
    // Version data of the program file ("Kestrelix.exe"); a console program when asked.
    void registerProgram(const std::string& copyright, bool console = false);

    // What the harness showed on the screen (the program log), joined.
    std::string screen() const { return log_->text(); }
    LogCapture& screenLog() { return *log_; }
    const std::vector<Box>& boxes() const { return *boxes_; }

    // A file in the temporary folder (created with the bytes) and its host path.
    std::string writeFile(const std::string& name, const std::string& bytes);
    // The content of a file under the temporary folder (drive C:), empty when missing.
    std::string readFile(const std::string& name) const;
    // The standard log at its default place, C:\KXLogs\HBAZedaz.log.
    std::string standardLog() const { return readFile("KXLogs/HBAZedaz.log"); }

    // HarnessMain with a vector of arguments (argv[0] is added: "Kestrelix").
    int runHarness(const std::vector<std::string>& arguments);
    // Initialize on an ini text written to C:\run.ini (HBAZedaz, defaults first).
    int initializeWith(const std::string& iniText, const char* version = "Harness Test Version 1");

private:
    void installProgramAndHandlers();

    std::unique_ptr<LogCapture> log_;
    std::shared_ptr<std::vector<Box>> boxes_ = std::make_shared<std::vector<Box>>();
    std::unique_ptr<afx::ScopedMessageBoxHandler> boxHandler_;
    std::string copyright_ = "Copyright (c) 2026 Morvale Data Systems";
    bool console_ = false;
    std::string cwd_;
};

}  // namespace vrktest
