// The tester base: its default operations, failure reports, skip notices, predicates and the
// reservation clean-up.
#include "zedaz/CommonVal/Tester.h"

#include <cstdio>

#include "compliance/framework/zedaz_interface.h"
#include "zedaz/CommonVal/DriveIdentity.h"
#include "zedaz/CommonVal/HarnessCommands.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/ReadBufferCommand.h"
#include "zedaz/ScsiCommands.h"

char TesterMessage[TesterMessageSize];
DWORD BufferOffset;
DWORD TesterRunCounters[3];

const char* const TesterSource = "CommonVal\\Tester";

namespace {

ScsiCommands Commands;

// The harness's own persistent-reservation keys: a pattern in the reservation-key field of the
// registration, then its registration key.
constexpr DWORD PatternKeyHigh = 0x4B585A45;  // "KXZE"
constexpr DWORD PatternKeyLow = 0x44415A30;   // "DAZ0"
constexpr DWORD RegistrationKeyHigh = 0x4B585A45;
constexpr DWORD RegistrationKeyLow = 0x44415A31;  // "DAZ1"
constexpr DWORD ScopeAddress = 0x0000ABCD;

// A skip notice that applies: its counters, then the message to the standard log (with the time
// stamp) and the screen.
bool skipNotice(const char* message, DWORD* counter, DWORD add, DWORD n) {
    if (counter) *counter += add;
    if (n > 0) TestCount += n - 1;
    FormatText(TesterMessage, sizeof TesterMessage, "%s", message);
    LogStandardStamped(TesterMessage);
    PrintScreen("%s", TesterMessage);
    return true;
}

}  // namespace

// ---- seams of the harness-wide operations ----------------------------------------------------------

bool ReportFailureAt(const char* sourceFile, LONG line, bool toTester) {
    if (CurrentTester) return CurrentTester->ReportFailure(sourceFile, line, toTester);
    FormatText(TesterMessage, sizeof TesterMessage, "Failure at Line %ld in %s\r\n", line, sourceFile);
    LogStandard(TesterMessage);
    return false;
}

void ReportTesterError(const char* text) {
    if (CurrentTester)
        CurrentTester->ReportError(text);
    else
        LogError(text);
}

DWORD GetReadBufferBytesRead() { return ReadBufferBytesRead; }

const char* GetSerialNumberText() { return SerialNumberText(); }

// ---- default operations ----------------------------------------------------------------------------

bool Tester::SpareOpI(DWORD) { return true; }
bool Tester::SpareOpJ(DWORD, DWORD) { return true; }
bool Tester::SpareOpK(DWORD, DWORD) { return true; }
bool Tester::SpareOpL(DWORD, DWORD) { return true; }
bool Tester::SpareOpM(DWORD, DWORD, DWORD) { return true; }
bool Tester::SpareOpN(DWORD, DWORD) { return true; }
bool Tester::SpareOpO(DWORD, DWORD) { return true; }
bool Tester::ContinueAfterSetup() { return true; }
void Tester::LogDisconnectModeFor(int) {}
void Tester::LogDisconnectMode() {}
void Tester::BeginWritePass(int) {}
void Tester::BeginReadPass() {}
void Tester::EndPass() {}
bool Tester::SetTransferParameters(DWORD, DWORD, DWORD, DWORD) { return true; }
bool Tester::FinishTesting() { return true; }
void Tester::SpareOpS() {}
bool Tester::SpareOpT(DWORD, DWORD, DWORD) { return true; }
bool Tester::SpareOpU(DWORD, DWORD) { return true; }
bool Tester::SpareOpV(DWORD) { return true; }
void Tester::SpareOpW() {}
DWORD Tester::SpareOpX(DWORD) { return 0; }
DWORD Tester::SpareOpY(DWORD) { return 0; }
bool Tester::SpareOpZ() { return true; }
void Tester::ResetBufferOffset() {}
void Tester::ReserveBufferSpace(DWORD) {}
DWORD Tester::AdvanceBufferOffset(DWORD bytes) { return bytes; }

// ---- failure reports -------------------------------------------------------------------------------

bool Tester::ReportFailure(const char* sourceFile, LONG line, bool toReportError) {
    FormatText(TesterMessage, sizeof TesterMessage, "Failure at Line %ld in %s\r\n", line, sourceFile);
    if (toReportError)
        ReportError(TesterMessage);
    else
        LogStandard(TesterMessage);
    return false;
}

bool Tester::failAt(LONG line) { return ReportFailure(TesterSource, line, true); }

// ---- reservations ----------------------------------------------------------------------------------

bool Tester::ClearReservations() {
    for (DWORD initiator = 1; initiator <= 3; ++initiator) {
        if (!SetHost(initiator)) return false;
        if (!Commands.Release6Any(0, 0, 0, 0, 0)) return failAt(__LINE__);
    }
    if (!SetHost(1)) return false;

    PersistentReserveOutCommand out;
    // REGISTER AND IGNORE EXISTING KEY makes the harness a registrant, which CLEAR requires.
    out.PrepareParameterList(PatternKeyHigh, PatternKeyLow, RegistrationKeyHigh, RegistrationKeyLow, ScopeAddress, 0);
    if (!Commands.PersistentReserveOutAny(0x06, 0, 0, 0, 0, 0, 0, 24, 0)) return failAt(__LINE__);
    out.PrepareParameterList(RegistrationKeyHigh, RegistrationKeyLow, RegistrationKeyHigh, RegistrationKeyLow,
                             ScopeAddress, 0);
    if (!Commands.PersistentReserveOutAny(0x03, 0, 0, 0, 0, 0, 0, 24, 0)) return failAt(__LINE__);

    if (!Commands.PersistentReserveInAny(0x00, 0, 0, 0, 0, 0, 0, 0xFF, 0)) return failAt(__LINE__);
    if (!Commands.PersistentReserveInAny(0x01, 0, 0, 0, 0, 0, 0, 0xFF, 0)) return failAt(__LINE__);
    CdbIssuer().SetExpectedStatus(ExpectGood);
    return true;
}

// ---- skip notices ----------------------------------------------------------------------------------

bool Tester::SkipIfNoTape(DWORD n) {
    if (MediumPresent) return false;
    return skipNotice("*****Test Requires a Tape ....Skipping for all Topologies!\r\n\r\n", &SkipTapeRequired, n, n);
}

bool Tester::SkipNeedsTapeCommands(DWORD n) {
    if (FibreChip != 1) return false;
    return skipNotice(
        "*****Test Requires Tape Cmds (Qlogic495 Development) ....Skipping for all Topologies!\r\n\r\n",
        &SkipTapeCommandsRequired, n, n);
}

bool Tester::SkipForFirmwareBug() {
    if (!GoldValidation || TargetType != 0) return false;
    return skipNotice("*****Drive Firmware BUG....Skipping for all Topologies!\r\n\r\n", &SkipFirmwareBugs, 1, 1);
}

bool Tester::SkipForFirmwareNotImplemented() {
    if (!GoldValidation || TargetType != 0) return false;
    return skipNotice("*****Test Requires Firmware Implementation!\r\n\r\n", &SkipFirmwareNotImplemented, 1, 1);
}

bool Tester::SkipFor600Products(DWORD n) {
    if (!IsHvrk600) return false;
    return skipNotice("*****Skipping for 600 Products!\r\n\r\n", nullptr, 0, n);
}

bool Tester::SkipFor220Or320Products(DWORD n) {
    if (!IsHvrk320 && !IsUltraVrk1) return false;
    return skipNotice("*****Skipping for 220 or 320 Products!\r\n\r\n", &SkipOlderDrive, n, n);
}

bool Tester::SkipForSasPerIni(DWORD n) {
    if (!SasSkipThisTest || !TransportSas) return false;
    return skipNotice("*****Skipping this test for SAS...Per Ini File Variable!\r\n\r\n", nullptr, 0, n);
}

bool Tester::SkipForParallelHvrk600() {
    if (!TransportParallel || !IsHvrk600) return false;
    return skipNotice("*****Skipping Test Not Applicable to Parallel SCSI HVRK600 Products!\r\n\r\n", &TestCount, 1, 1);
}

bool Tester::SkipForFibre() {
    if (!TransportFibre) return false;
    return skipNotice("*****Skipping Test Not Applicable to Fibre Products!\r\n\r\n", &TestCount, 1, 1);
}

bool Tester::SkipForSas() {
    if (!TransportSas) return false;
    return skipNotice("*****Skipping Test Not Applicable to SAS Products!\r\n\r\n", &TestCount, 1, 1);
}

bool Tester::SkipUnlessSas() {
    if (TransportSas) return false;
    return skipNotice("*****Skipping Test Only Applicable to SAS Products!\r\n\r\n", &TestCount, 1, 1);
}

bool Tester::SkipForSasNeedsWork() {
    if (!TransportSas) return false;
    return skipNotice("*****Skipping for SAS Products ---- Test Needs Work!\r\n\r\n", &TestCount, 1, 1);
}

bool Tester::SkipForScsiNeedsWork() {
    if (!TransportParallel) return false;
    return skipNotice("*****Skipping for SCSI Products ---- Test Needs Work!\r\n\r\n", &TestCount, 1, 1);
}

bool Tester::SkipForHostAdapter() {
    if (!IsHbaZedaz()) return false;
    return skipNotice("*****Skipping Test Not Applicable to Kestrelix!\r\n\r\n", &TestCount, 1, 1);
}

bool Tester::SkipForInformationUnits(DWORD n) {
    if (ProtocolCurrent != 6) return false;
    SkipTopologySpecific += n;
    if (n > 0) TestCount += n - 1;
    FormatText(TesterMessage, sizeof TesterMessage, "%s",
               "*****Skipping for Information Unit Topology...Z-Edaz can't microprogram reconnect!\r\n\r\n");
    LogStandardStamped(TesterMessage);
    std::fputs(TesterMessage, stdout);
    return true;
}

// ---- predicates and helpers ------------------------------------------------------------------------

bool Tester::UseSasMultipleOf4() { return SasVarWriteBlockSizeOnlyMultiple4 && TransportSas; }

bool Tester::SkipSasDataCompare() { return SasNoDataCompare && IsSas(); }

DWORD Tester::RoundUpToMultipleOf4(DWORD n) { return (n + 3) & ~DWORD(3); }

namespace {

void alignPointer(const char* buffer, const char* pointer) {
    if (IsHbaZedaz()) return;
    const ui32 at = get_g_info(pointer);
    if (at % 4 != 2) return;
    const ui32 next = at + 2;
    dmaset(buffer, next >= get_g_info("bufsz") ? 0 : next);
}

}  // namespace

void Tester::AlignWritePointer() { alignPointer("W", "wrt_ptr"); }
void Tester::AlignReadPointer() { alignPointer("R", "rd_ptr"); }

DWORD Tester::LookupPair(DWORD key, const DWORD (*table)[2], DWORD count) {
    for (DWORD i = 0; i < count; ++i)
        if (table[i][0] == key) return table[i][1];
    return 0;
}

void Tester::WriteCdbLogText(const char* text) { LogFile::WriteChannel(ChannelCdb, text); }

void Tester::LogPassBanner(bool isRead) { LogFile::WriteLevel3(isRead ? "READ PASS\r\n" : "WRITE PASS\r\n"); }

void Tester::ReportIoTimeout() {
    char line[100];
    FormatText(line, sizeof line, "I/O Timeout Expired, Timeout=%ld\r\n", get_g_info("ioto"));
    LogStandard(line);
}
