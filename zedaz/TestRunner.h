// The run loop, the summary and the exit codes of the harness.
#pragma once

#include <memory>

class Tester;

// Exit codes the harness produces (each indexes ExitMessages).
enum : int {
    ExitNoError = 0,
    ExitCommandLine = 1,
    ExitTooManyArguments = 2,
    ExitIniFile = 3,
    ExitStandardLog = 4,
    ExitCdbLog = 5,
    ExitHaltOnError = 25,
    ExitControlHandler = 27,
    ExitWrongIniFileFirst = 29,  // 29 to 35: a section of another tester type, by the running type
    ExitWrongIniFileHba = 35,
    ExitObsoleteIniFile = 36,
    ExitTooFewArguments = 37,
    ExitOperatorAbort = 41,
    ExitLogFolder = 42,
    ExitSasAtSlowSpeed = 43,
};

constexpr int ExitMessageCount = 44;
// The text of every exit code, 0 to 43.
extern const char* const ExitMessages[ExitMessageCount];

// One module of the chain as the run loop holds it for a pass: made by its factory on the tester,
// run once, destroyed after the pass (the modules of a pass in reverse order of construction).
class ChainModule {
public:
    virtual ~ChainModule() = default;
    // TestModule::Run: false ends the run with a halt on error.
    virtual bool Run() = 0;
};

// A module class made on the tester, as a chain module.
template <class Module>
class ChainModuleOf : public ChainModule {
public:
    explicit ChainModuleOf(Tester& tester) : module_(tester) {}
    bool Run() override { return module_.Run(); }

private:
    Module module_;
};

using ModuleFactory = std::unique_ptr<ChainModule> (*)(Tester& tester);

template <class Module>
std::unique_ptr<ChainModule> MakeChainModule(Tester& tester) {
    return std::make_unique<ChainModuleOf<Module>>(tester);
}

// The seventeen modules in their fixed order (ModuleChain.cpp), each with its factory.
struct ModuleChainEntry {
    const char* name;
    ModuleFactory factory;
};
constexpr int ModuleChainLength = 17;
extern ModuleChainEntry ModuleChain[ModuleChainLength];

// Drives one run after initialisation: initialises the tester, then takes a dump, downloads a code
// image or runs the module chain for the master loops; 0, or 25 for a halt on error.
class TestRunner {
public:
    virtual ~TestRunner() = default;
    int RunTests(Tester& tester);
};

// Turns the run's code into the final report and returns the exit code (41 whenever a stop was
// requested; 43 becomes 0). The full flag adds the summary block and closes both logs. A reason,
// when given, is a line of its own on the screen right after the code's text ("Ini file ... is a
// folder, not a file\r\n").
int PrintTestSummary(int code, bool full, const char* reason = nullptr);
// A code's text and "\r\n" on the screen; nothing for 0.
void PrintExitMessage(int code);
// After a completed master loop (nothing when MasterTestLoops is 1).
void PrintLoopCount();
