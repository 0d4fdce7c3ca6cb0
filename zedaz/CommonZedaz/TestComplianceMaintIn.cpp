#include "zedaz/CommonZedaz/TestComplianceMaintIn.h"

#include "compliance/framework/zedaz_interface.h"
#include "zedaz/CommonVal/DriveIdentity.h"
#include "zedaz/CommonVal/SenseData.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

namespace {

const char* const Source = "CommonZedaz\\TestComplianceMaintIn";

// The service actions the drive supports: REPORT DEVICE IDENTIFIER, REPORT SUPPORTED OPERATION
// CODES, REPORT SUPPORTED TASK MANAGEMENT FUNCTIONS and REPORT TIMESTAMP.
bool supported(BYTE action) { return action == 0x05 || action == 0x0C || action == 0x0D || action == 0x0F; }

}  // namespace

TestComplianceMaintIn::TestComplianceMaintIn(Tester& tester) {
    ModuleTester = &tester;
    subtestCount_ = 4;
}

bool TestComplianceMaintIn::Setup() {
    const DWORD n = static_cast<DWORD>(SubtestCount());
    return !ModuleTester->SkipIfNoTape(n) && !ModuleTester->SkipFor220Or320Products(n);
}

bool TestComplianceMaintIn::RunSubtest(int index) {
    if (!PrepareSubtest()) return false;
    xfermode("DMARW", 0);
    switch (index) {
        case 0: return UnsupportedServiceActions();
        case 1: return TaskManagementFunctions();
        case 2:
        case 3: ModuleTester->SkipForHostAdapter(); return true;
        default: return true;
    }
}

bool TestComplianceMaintIn::UnsupportedServiceActions() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    for (BYTE action = 0x00; action <= 0x1F; ++action) {
        if (supported(action)) continue;
        if (!commands.MaintenanceInCheck(action, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0)) return false;
        if (!commands.RequestSense(1, SenseInvalidOpcode, 1)) return tester.ReportFailure(Source, __LINE__, true);
    }
    return true;
}

BYTE TestComplianceMaintIn::ExpectedTaskManagementBits() {
    if (IsVrkP3) return TransportSas ? 0xDE : 0xDA;
    return TransportFibre ? 0xDA : 0x5A;
}

bool TestComplianceMaintIn::TaskManagementFunctions() {
    Tester& tester = *ModuleTester;
    if (tester.SkipFor220Or320Products(1)) return true;
    ScsiCommands commands;
    dmarst("A");
    xfermode("DMARW", 0);
    if (!commands.MaintenanceInGood(0x0D, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0)) return false;
    char line[200];
    const BYTE expected = ExpectedTaskManagementBits();
    const BYTE b0 = get_byte("R", 0);
    if (b0 != expected) {
        FormatText(line, sizeof line, "Report Support Task Management Byte0=0x%.2X, Exp 0x%.2X!\r\n", b0, expected);
        LogStandard(line);
        return tester.ReportFailure(Source, __LINE__, true);
    }
    static const char* const reserved[] = {nullptr, "Report Support Task Management RESERVED Byte1=0x%.2X!\r\n",
                                           "Report Support Task Management RESERVED Byte2=0x%.2X!\r\n",
                                           "Report Support Task Management RESERVED Byte3=0x%.2X!\r\n"};
    for (int i = 1; i <= 3; ++i) {
        const BYTE b = get_byte("R", static_cast<ui32>(i));
        if (b == 0) continue;
        FormatText(line, sizeof line, reserved[i], b);
        LogStandard(line);
        return tester.ReportFailure(Source, __LINE__, true);
    }
    return true;
}
