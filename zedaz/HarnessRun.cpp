#include "zedaz/HarnessRun.h"

#include "zedaz/CommonHBA/TesterHBA.h"
#include "zedaz/CommonVal/Dump.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/ScsiCommands.h"
#include "zedaz/TestRunner.h"

int RunHarnessTests() {
    TesterHBA tester;
    [[maybe_unused]] Dump dump;
    SetCurrentTester(&tester);
    // The tester lives for this run only: nothing may reach it through CurrentTester afterwards.
    struct CurrentTesterScope {
        ~CurrentTesterScope() { SetCurrentTester(nullptr); }
    } scope;
    TestRunner runner;
    return runner.RunTests(tester);
}

void PrepareCommandLayer() {
    ScsiCommands::InitAllCommandTimeouts();
    ScsiCommands::SetAlternateTimeout(IsFibreVal() || IsSasVal() ? 1 : 0, 3);
}
