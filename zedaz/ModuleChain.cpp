// The module chain of a harness run, in its fixed order. Each module's factory goes into its entry
// (&MakeChainModule<TestLocateRead> and so on) when the module is built into the harness.
#include "zedaz/TestRunner.h"

ModuleChainEntry ModuleChain[ModuleChainLength] = {
    {"TestCodeDownload", nullptr},
    {"TestLocateRead", nullptr},
    {"TestWriteDump", nullptr},
    {"TestImmediate", nullptr},
    {"TestTapeCmds", nullptr},
    {"TestComplianceResCdb", nullptr},
    {"TestComplianceErase", nullptr},
    {"TestComplianceMaintIn", nullptr},
    {"TestLogSelect", nullptr},
    {"TestLogSense", nullptr},
    {"TestOddTest", nullptr},
    {"TestVariableWriteRead", nullptr},
    {"TestFixedWriteRead", nullptr},
    {"TestResidual", nullptr},
    {"TestSiliTest", nullptr},
    {"TestComTest", nullptr},
    {"TestTrackTurn", nullptr},
};
