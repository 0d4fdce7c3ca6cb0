// The module chain of a harness run, in its fixed order, each module with its factory
// (&MakeChainModule<TestLocateRead> and so on).
#include "zedaz/TestRunner.h"

#include "zedaz/CommonZedaz/TestCodeDownload.h"
#include "zedaz/CommonZedaz/TestComTest.h"
#include "zedaz/CommonZedaz/TestComplianceErase.h"
#include "zedaz/CommonZedaz/TestComplianceMaintIn.h"
#include "zedaz/CommonZedaz/TestComplianceResCdb.h"
#include "zedaz/CommonZedaz/TestFixedWriteRead.h"
#include "zedaz/CommonZedaz/TestImmediate.h"
#include "zedaz/CommonZedaz/TestLocateRead.h"
#include "zedaz/CommonZedaz/TestLogSelect.h"
#include "zedaz/CommonZedaz/TestLogSense.h"
#include "zedaz/CommonZedaz/TestOddTest.h"
#include "zedaz/CommonZedaz/TestResidual.h"
#include "zedaz/CommonZedaz/TestSiliTest.h"
#include "zedaz/CommonZedaz/TestTapeCmds.h"
#include "zedaz/CommonZedaz/TestTrackTurn.h"
#include "zedaz/CommonZedaz/TestVariableWriteRead.h"
#include "zedaz/CommonZedaz/TestWriteDump.h"

ModuleChainEntry ModuleChain[ModuleChainLength] = {
    {"TestCodeDownload", &MakeChainModule<TestCodeDownload>},
    {"TestLocateRead", &MakeChainModule<TestLocateRead>},
    {"TestWriteDump", &MakeChainModule<TestWriteDump>},
    {"TestImmediate", &MakeChainModule<TestImmediate>},
    {"TestTapeCmds", &MakeChainModule<TestTapeCmds>},
    {"TestComplianceResCdb", &MakeChainModule<TestComplianceResCdb>},
    {"TestComplianceErase", &MakeChainModule<TestComplianceErase>},
    {"TestComplianceMaintIn", &MakeChainModule<TestComplianceMaintIn>},
    {"TestLogSelect", &MakeChainModule<TestLogSelect>},
    {"TestLogSense", &MakeChainModule<TestLogSense>},
    {"TestOddTest", &MakeChainModule<TestOddTest>},
    {"TestVariableWriteRead", &MakeChainModule<TestVariableWriteRead>},
    {"TestFixedWriteRead", &MakeChainModule<TestFixedWriteRead>},
    {"TestResidual", &MakeChainModule<TestResidual>},
    {"TestSiliTest", &MakeChainModule<TestSiliTest>},
    {"TestComTest", &MakeChainModule<TestComTest>},
    {"TestTrackTurn", &MakeChainModule<TestTrackTurn>},
};
