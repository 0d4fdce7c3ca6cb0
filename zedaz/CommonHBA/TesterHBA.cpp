#include "zedaz/CommonHBA/TesterHBA.h"

#include "compliance/framework/zedaz_interface.h"
#include "platform/win32/timing.h"
#include "zedaz/CommonVal/DriveIdentity.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

namespace {

const char* const HbaSource = "CommonHBA\\TesterHBA";

ScsiCommands Commands;

}  // namespace

bool TesterHBA::InitializeTester() {
    if (!Commands.InquiryGood(0, 0x00, 64)) return ReportFailure(HbaSource, __LINE__, true);
    const BYTE transferMode = DriveIdentity.standard[56];
    if (transferMode & 0x0C) SupportsDualTransition = 1;
    if (transferMode & 0x01) SupportsInformationUnits = 1;
    PrintProtocolBanner();
    if (!InitHardware()) return false;
    if (DumpOnly) return true;
    if (SetEepromDefaults()) return true;
    LogFile::WriteChannel(ChannelCdb, "Error during Initialization\r\n");
    LogStandard("Error during Initialization\r\n");
    return false;
}

void TesterHBA::ReportError(const char* text) { LogError(text); }
bool TesterHBA::PermitSubtest(BYTE) { return true; }
bool TesterHBA::InitHardware() { return true; }
bool TesterHBA::SpareOpB() { return true; }
bool TesterHBA::WaitReady() { return LoopUntilGoodStatus(false, 1); }
void TesterHBA::AfterReprogramWait() {}
void TesterHBA::BeforeReprogramWait() {}

bool TesterHBA::SetHost(DWORD) {
    PrintScreen("SetHost(): Can't set host id on HBA!\r\n");
    return true;
}

DWORD TesterHBA::SpareOpC(DWORD) { return 0; }

bool TesterHBA::ClearCounters() {
    TesterRunCounters[0] = TesterRunCounters[1] = TesterRunCounters[2] = 0;
    return true;
}

bool TesterHBA::SpareOpD(DWORD, DWORD, DWORD) { return true; }
bool TesterHBA::SpareOpE(DWORD, DWORD, DWORD) { return true; }
bool TesterHBA::SpareOpF(DWORD, DWORD) { return true; }
bool TesterHBA::SpareOpG(DWORD, DWORD, DWORD, DWORD) { return true; }
bool TesterHBA::SpareOpH(DWORD, DWORD, DWORD) { return true; }
bool TesterHBA::SpareOpP(DWORD, DWORD, DWORD, DWORD) { return true; }
bool TesterHBA::SpareOpQ(DWORD, DWORD, DWORD) { return true; }

bool TesterHBA::TapeAlertError(DWORD) {
    PrintScreen("TapeAlertError():  Can't call this function running on HBA!\r\n");
    return true;
}

bool TesterHBA::WaitForReprogram(bool checkUA) {
    CdbIssuer().SetExpectedStatus(ExpectAny);
    ScsiCommands::SelectCommandTimeout(0x00);
    for (int round = 1;; ++round) {
        Sleep(10000);
        PrintScreen(".");
        if (round == 16) {
            PrintScreen("\r\nTimeout, Waiting for Drive to reprogram\r\n");
            return false;
        }
        // Any status will do: the drive answers again once it has restarted.
        const ui16 r = static_cast<ui16>(cdb6(0x00, 0, 0, 0, 0, 0));
        if ((r & 0xFFFC) == 0) break;
    }
    PrintScreen("Complete\r\n");
    if (!checkUA) return true;
    PrintScreen("    Verifying Microcode Changed UA ...");
    if (CheckMicrocodeChangedUA(true)) {
        PrintScreen("Passed\r\n");
        return true;
    }
    PrintScreen("Failed\r\n");
    return false;
}

bool TesterHBA::LogicalUnitReset(DWORD, DWORD) { return true; }

bool TesterHBA::TargetReset() {
    PrintScreen("Can't do a Target Reset On an HBA!!!\r\n");
    return true;
}

bool TesterHBA::SpareOpR() { return true; }

bool TesterHBA::SetEepromDefaults() { return Tester::SetEepromDefaults(); }

void TesterHBA::LogDisconnectModeFor(int kind) {
    const BYTE noDisconnect = kind == 1 ? FixedWriteReadNoDisconnect : VariableWriteReadNoDisconnect;
    LogStandard(noDisconnect ? "    NO Disconnect\r\n" : "    Disconnect\r\n");
}

void TesterHBA::LogDisconnectMode() { LogStandard(ComTestNoDisconnect ? "    NO Disconnect\r\n" : "    Disconnect\r\n"); }

void TesterHBA::ResetBufferOffset() { BufferOffset = 0; }

void TesterHBA::ReserveBufferSpace(DWORD bytes) {
    if (static_cast<uint64_t>(BufferOffset) + bytes <= GetMaxTransferLength()) return;
    dmarst("A");
    ResetBufferOffset();
}

DWORD TesterHBA::AdvanceBufferOffset(DWORD bytes) {
    BufferOffset += bytes;
    return bytes;
}

bool TesterHBA::SetHostId(DWORD) {
    PrintScreen("SetHostId(): Can't set host id on HBA!\r\n");
    return true;
}

void TesterHBA::SetSupportsInformationUnits(BYTE on) { SupportsInformationUnits = on; }
void TesterHBA::SetSupportsDualTransition(BYTE on) { SupportsDualTransition = on; }
BYTE TesterHBA::GetFixedWriteReadNoDisconnect() const { return FixedWriteReadNoDisconnect; }
BYTE TesterHBA::GetVariableWriteReadNoDisconnect() const { return VariableWriteReadNoDisconnect; }
BYTE TesterHBA::GetComTestNoDisconnect() const { return ComTestNoDisconnect; }
BYTE TesterHBA::GetDumpOnly() const { return DumpOnly; }
DWORD TesterHBA::GetZEdazDebugLevel() const { return ZEdazDebugLevel; }
BYTE TesterHBA::GetClocking() const { return (DriveIdentity.standard[56] >> 2) & 0x03; }
BYTE TesterHBA::GetInformationUnitsBit() const { return DriveIdentity.standard[56] & 0x01; }
void TesterHBA::IncrementLoopCount() { ++LoopCount; }
void TesterHBA::ResetLoopCount() { LoopCount = 0; }

bool TesterHBA::DriveIsReady() {
    if (!WaitReady()) return false;
    return Commands.TestUnitReadyGood() && Commands.TestUnitReadyGood();
}
