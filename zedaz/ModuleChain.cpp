// The module chain of a harness run, in its fixed order. Each module's factory goes into its entry
// (&MakeChainModule<TestLocateRead> and so on) when the module is built into the harness.
#include "zedaz/TestRunner.h"

#include "zedaz/CommonZedaz/TestCodeDownload.h"
#include "zedaz/CommonZedaz/TestComTest.h"
#include "zedaz/CommonZedaz/TestFixedWriteRead.h"
#include "zedaz/CommonZedaz/TestResidual.h"
#include "zedaz/CommonZedaz/TestSiliTest.h"
#include "zedaz/CommonZedaz/TestTrackTurn.h"
#include "zedaz/CommonZedaz/TestVariableWriteRead.h"

ModuleChainEntry ModuleChain[ModuleChainLength] = {
    {"TestCodeDownload", &MakeChainModule<TestCodeDownload>},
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
    {"TestVariableWriteRead", &MakeChainModule<TestVariableWriteRead>},
    {"TestFixedWriteRead", &MakeChainModule<TestFixedWriteRead>},
    {"TestResidual", &MakeChainModule<TestResidual>},
    {"TestSiliTest", &MakeChainModule<TestSiliTest>},
    {"TestComTest", &MakeChainModule<TestComTest>},
    {"TestTrackTurn", &MakeChainModule<TestTrackTurn>},
};
