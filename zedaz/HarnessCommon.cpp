/*
 * Keeps the state of one run in plain globals and derives from it the texts that label the run.
 * SetDefaults resets these globals except TesterType, CurrentTester and RunStartTime;
 * SetTesterType then fixes the tester type, and the predicates steer parameter loading, log
 * folders and banners from that one value. ProtocolCurrent and LinkSpeed feed the result prefix
 * and the banners, so they must be up to date before those functions run. A stop arrives from the
 * console handler, the polled device flag or RequestStop, and ends up in StopRequested.
 */
#include "zedaz/HarnessCommon.h"

#include "compliance/framework/zedaz_device.h"
#include "zedaz/LogFile.h"

// Needs a valid value from the start: SetDefaults picks the log name from it, and HarnessMain
// calls SetDefaults before SetTesterType.
DWORD TesterType = HBAZedaz;

std::atomic<BYTE> StopRequested{0};
BYTE CodeImageMode;
BYTE DumpOnly;
BYTE PromptAtEnd;
BYTE DriveSetupFlag;

DWORD LoopCount;
DWORD TestCount;
DWORD TestErrorCount;
DWORD SkipFirmwareBugs;
DWORD SkipTopologySpecific;
DWORD SkipRequireHardAddress;
DWORD SkipTapeRequired;
DWORD SkipTapeCommandsRequired;
DWORD SkipFirmwareNotImplemented;
DWORD SkipOlderDrive;

Tester* CurrentTester;
LONGLONG RunStartTime;

BYTE ProtocolSelect;
BYTE ProtocolCurrent;
BYTE SupportsInformationUnits;
BYTE SupportsDualTransition;
DWORD LinkSpeed = 2;
CString ResultPrefix = "L2 ";

namespace {

// One line formatted into 100 bytes, to the standard log and the screen.
void bannerLine(const char* format, const char* text) {
    // The longest text passed in, the list of three protocols, gives 22 + 61 + 2 = 85 characters,
    // so the line fits with its terminator.
    char line[100];
    FormatText(line, sizeof line, format, text);
    LogStandard(line);
    PrintScreen("%s", line);
}

}  // namespace

DWORD GetTesterType() { return TesterType; }
void SetTesterType(DWORD type) { TesterType = type; }
bool IsScsiVal() { return TesterType == ScsiVal; }
bool IsScsiZedaz() { return TesterType == ScsiZedaz; }
bool IsScsi() { return IsScsiVal() || IsScsiZedaz(); }
bool IsFibreVal() { return TesterType == FibreVal; }
bool IsFibreZedaz() { return TesterType == FibreZedaz; }
bool IsFibre() { return IsFibreVal() || IsFibreZedaz(); }
bool IsSasVal() { return TesterType == SasVal; }
bool IsSasZedaz() { return TesterType == SasZedaz; }
bool IsSas() { return IsSasVal() || IsSasZedaz(); }
bool IsHbaZedaz() { return TesterType == HBAZedaz; }

bool IsAutoSenseProtocol() {
    if (IsFibre() || IsSas()) return true;
    // Parallel SCSI depends on the running protocol, so the answer can change between passes of
    // one run.
    if (IsScsi()) return ProtocolCurrent == 6;
    return false;
}

const char* GetExecutionSectionName() {
    switch (TesterType) {
        case ScsiVal: return "ScsiVal Test Execution Parameters";
        case FibreVal: return "FibreVal Test Execution Parameters";
        case SasVal: return "SasVal Test Execution Parameters";
        case ScsiZedaz:
        case FibreZedaz:
        case SasZedaz:
        case HBAZedaz: return "Zedaz Test Execution Parameters";
        default: return "?????????? Test Execution Parameters";
    }
}

const char* GetTesterTypePrefix() {
    switch (TesterType) {
        case ScsiVal: return "ScsiVal ";
        case FibreVal: return "FibreVal ";
        case SasVal: return "SasVal ";
        case ScsiZedaz:
        case FibreZedaz:
        case SasZedaz:
        case HBAZedaz: return "Zedaz ";
        default: return "????????? ";
    }
}

// Returns the shared global, not a copy, so a later call changes what an earlier caller's
// reference shows. ScsiVal with ProtocolCurrent 5 gives "ValDT "; FibreZedaz with ProtocolCurrent
// 1 and LinkSpeed 2 gives "P2 ".
const CString& GetResultPrefix() {
    const char* scsi = ProtocolCurrent == 6 ? "IU " : ProtocolCurrent == 5 ? "DT " : "ST ";
    switch (TesterType) {
        case ScsiVal: ResultPrefix = CString("Val") + scsi; break;
        case ScsiZedaz: ResultPrefix = scsi; break;
        case FibreVal:
        case FibreZedaz:
            ResultPrefix = CString(ProtocolCurrent ? "P" : "L") + (LinkSpeed == 1 ? "1 " : "2 ");
            break;
        case SasVal:
        case SasZedaz: ResultPrefix = LinkSpeed == 3 ? "S3.0 " : "S1.5 "; break;
        case HBAZedaz: ResultPrefix = "KX "; break;
        // An unknown type keeps the prefix of the previous call.
        default: break;
    }
    return ResultPrefix;
}

// ScsiVal and the fibre testers announce what was selected for the run, ScsiZedaz the protocol of
// the current pass; SAS and HBAZedaz testers print nothing.
void PrintProtocolBanner() {
    if (IsScsiVal()) {
        const char* text;
        if (ProtocolSelect == 255)
            text = SupportsInformationUnits ? "Information Units, Dual Transition and Single Edge Transition"
                   : SupportsDualTransition ? "Dual Transition and Single Edge Transition"
                                            : "Single Edge Transition";
        else
            text = ProtocolSelect == 6   ? "Information Units"
                   : ProtocolSelect == 5 ? "Dual Transition"
                                         : "Single Edge Transition";
        bannerLine("            Protocol: %s\r\n", text);
    } else if (IsScsiZedaz()) {
        const char* text = ProtocolCurrent == 6   ? "Information Units"
                           : ProtocolCurrent == 5 ? "Dual Edge Transition"
                                                  : "Single Edge Transition";
        bannerLine("            Protocol: %s\r\n", text);
    } else if (IsFibre()) {
        char line[100];
        FormatText(line, sizeof line, "         Fibre Speed: %d Gig\r\n", LinkSpeed);
        LogStandard(line);
        PrintScreen("%s", line);
        const char* text = ProtocolSelect == 255 ? "Arbitrated Loop and Point-to-Point"
                           : ProtocolSelect      ? "Point-to-Point"
                                                 : "Arbitrated Loop";
        bannerLine("            Topology: %s\r\n", text);
    }
}

// ProtocolCurrent must already hold the new value: 5 prints the step from Information Units to
// Dual Transition. SAS, HBAZedaz and other SCSI values print the frame with no text inside.
void PrintTopologySwitch() {
    const char* line = "";
    if (IsScsi()) {
        if (ProtocolCurrent == 5)
            line = "     Switching Topologies:  Information Units -> Dual Transition\r\n";
        else if (ProtocolCurrent == 4)
            line = "     Switching Topologies:  Dual Transition -> Single Edge Transition\r\n";
    } else if (IsFibre()) {
        line = ProtocolCurrent ? "     Switching Topologies:  Loop -> Point To Point Mode\r\n"
                               : "     Switching Topologies:  Point To Point -> Loop Mode\r\n";
    }
    LogStandard("\r\n");
    LogFile::WriteSeparatorLine();
    LogStandard(line);
    LogFile::WriteSeparatorLine();
    LogStandard("\r\n");
    const CString stars('*', 74);
    PrintScreen("\r\n%s\r\n", stars.GetString());
    PrintScreen("%s", line);
    PrintScreen("%s\r\n\r\n", stars.GetString());
}

BOOL ConsoleControlHandler(DWORD) {
    StopRequested = 1;
    // FALSE hands the event on; if no other handler takes it, the Windows default handler ends the
    // process.
    return FALSE;
}

// Polls the device flag without clearing it, so a further call while it is up logs both lines
// again. A stop set by the console handler alone returns false here.
bool OperatorStopped() {
    if (!zedaz::device::userAbort()) return false;
    StopRequested = 1;
    LogStandard("Operator Stopped Test\r\n");
    PrintScreen("\r\nOperator Stopped Test\r\n");
    return true;
}

// Sees a console break at once, but the device's Stop Test flag only after OperatorStopped has
// polled it or RequestStop was called.
bool IsStopRequested() { return StopRequested != 0; }
void RequestStop() { StopRequested = 1; }

DWORD GetLoopCount() { return LoopCount; }
DWORD GetTestCount() { return TestCount; }
DWORD GetTestErrorCount() { return TestErrorCount; }
DWORD GetSkipFirmwareBugs() { return SkipFirmwareBugs; }
DWORD GetSkipTopologySpecific() { return SkipTopologySpecific; }
DWORD GetSkipRequireHardAddress() { return SkipRequireHardAddress; }
DWORD GetSkipTapeRequired() { return SkipTapeRequired; }
DWORD GetSkipTapeCommandsRequired() { return SkipTapeCommandsRequired; }
DWORD GetSkipFirmwareNotImplemented() { return SkipFirmwareNotImplemented; }
DWORD GetSkipOlderDrive() { return SkipOlderDrive; }

DWORD SkippedCount() {
    return SkipFirmwareBugs + SkipTopologySpecific + SkipRequireHardAddress + SkipTapeRequired +
           SkipTapeCommandsRequired + SkipOlderDrive;
}

bool IsCodeImageMode() { return CodeImageMode != 0; }
bool IsDumpOnly() { return DumpOnly != 0; }
bool IsPromptAtEnd() { return PromptAtEnd != 0; }

void SetCurrentTester(Tester* tester) { CurrentTester = tester; }
