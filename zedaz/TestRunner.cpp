#include "zedaz/TestRunner.h"

#include <vector>

#include "compliance/framework/zedaz_interface.h"
#include "zedaz/CommonVal/Dump.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/CommonZedaz/TestCodeDownload.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

namespace {

// The chain's step after which the transfer mode goes back to plain transfers.
constexpr int PlainTransfersAfter = 8;

void destroyInReverse(std::vector<std::unique_ptr<ChainModule>>& modules) {
    while (!modules.empty()) modules.pop_back();
}

}  // namespace

int TestRunner::RunTests(Tester& tester) {
    if (!tester.InitializeTester()) return ExitHaltOnError;
    if (DumpOnly) {
        Dump dump;
        return dump.TakeDump() ? ExitNoError : ExitHaltOnError;
    }
    if (CodeImageMode) {
        // The firmware update's road: the image of the command line, no ini file, no module chain.
        TestCodeDownload download(tester);
        return download.DownloadCode(true) ? ExitNoError : ExitHaltOnError;
    }

    GetResultPrefix();
    set_log_level(static_cast<i16>(ZEdazDebugLevel));
    LoopCount = 0;
    ScsiCommands commands;
    for (;;) {
        std::vector<std::unique_ptr<ChainModule>> modules;
        for (int step = 0; step < ModuleChainLength; ++step) {
            if (step == PlainTransfersAfter) xfermode("DMARW", 0);
            modules.push_back(ModuleChain[step].factory(tester));
            if (!modules.back()->Run()) {
                destroyInReverse(modules);
                return ExitHaltOnError;
            }
        }
        PrintScreen("\r\nRewind at end of Testing....\r\n");
        if (!commands.RewindGood()) {
            destroyInReverse(modules);
            return ExitHaltOnError;
        }
        ++LoopCount;
        destroyInReverse(modules);
        PrintLoopCount();
        if (LoopCount == MasterTestLoops) {
            tester.FinishTesting();
            return ExitNoError;
        }
    }
}
