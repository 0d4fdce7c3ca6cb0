// The harness's run state: the tester type and its predicates, the run-mode flags, the stop
// request, the counters of the summary, the current tester and the protocol state of the tester.
// Every run starts from SetDefaults (HarnessParameters.h); nothing is reset at the end of a run, so
// the values stay readable until the next run starts. One run uses them at a time, on its worker
// thread; only StopRequested is also written from another thread (the console control handler).
#pragma once

#include <atomic>

#include "platform/afx/core/afx.h"
#include "platform/win32/types.h"

class Tester;  // the tester abstraction (CommonVal/Tester.h)

// Groups the harness-wide operations; stateless, made freely on the stack.
class HarnessCommon {
public:
    virtual ~HarnessCommon() = default;
};

// Tester types.
enum : DWORD {
    ScsiVal = 0,
    ScsiZedaz = 1,
    FibreVal = 2,
    FibreZedaz = 3,
    SasVal = 4,
    SasZedaz = 5,
    HBAZedaz = 6,
};

extern DWORD TesterType;

// Run-mode flags (cleared by SetDefaults).
extern std::atomic<BYTE> StopRequested;  // a stop was requested: the summary reports 41
extern BYTE CodeImageMode;               // the input is a code image: the run only downloads it
extern BYTE DumpOnly;                    // the run only takes a drive dump
extern BYTE PromptAtEnd;                 // the summary ends with the key prompt
extern BYTE DriveSetupFlag;              // read by the drive set-up; only SetDefaults writes it

// Counters of the summary (cleared by SetDefaults).
extern DWORD LoopCount;
extern DWORD TestCount;  // subtests counted, skipped ones included
extern DWORD TestErrorCount;
extern DWORD SkipFirmwareBugs;
extern DWORD SkipTopologySpecific;
extern DWORD SkipRequireHardAddress;
extern DWORD SkipTapeRequired;
extern DWORD SkipTapeCommandsRequired;
extern DWORD SkipFirmwareNotImplemented;  // in TestCount, not in SkippedCount
extern DWORD SkipOlderDrive;

extern Tester* CurrentTester;
// Local time (100-ns count) at which Initialize began.
extern LONGLONG RunStartTime;

// Protocol state of parallel-SCSI and Fibre Channel testers.
extern BYTE ProtocolSelect;   // SCSI: 255 all, 6 IU, 5 DT, else ST; FC: 255 both, non-zero P2P, 0 loop
extern BYTE ProtocolCurrent;  // the protocol or topology of the running pass
extern BYTE SupportsInformationUnits;
extern BYTE SupportsDualTransition;
extern DWORD LinkSpeed;  // FC gigabits; SAS 3 for 3.0 Gbit/s
extern CString ResultPrefix;

DWORD GetTesterType();
void SetTesterType(DWORD type);
bool IsScsiVal();
bool IsScsiZedaz();
bool IsScsi();
bool IsFibreVal();
bool IsFibreZedaz();
bool IsFibre();
bool IsSasVal();
bool IsSasZedaz();
bool IsSas();
bool IsHbaZedaz();
// Whether sense data arrive with the status.
bool IsAutoSenseProtocol();

const char* GetExecutionSectionName();
const char* GetTesterTypePrefix();
// Rebuilds ResultPrefix for the tester type and protocol, and returns it.
const CString& GetResultPrefix();
void PrintProtocolBanner();
void PrintTopologySwitch();

// Sets the stop request and lets the next handler run.
BOOL ConsoleControlHandler(DWORD controlEvent);
// True, after its two lines, while the user's Stop Test flag is set (it sets the stop request too).
bool OperatorStopped();
bool IsStopRequested();
void RequestStop();

DWORD GetLoopCount();
DWORD GetTestCount();
DWORD GetTestErrorCount();
DWORD GetSkipFirmwareBugs();
DWORD GetSkipTopologySpecific();
DWORD GetSkipRequireHardAddress();
DWORD GetSkipTapeRequired();
DWORD GetSkipTapeCommandsRequired();
DWORD GetSkipFirmwareNotImplemented();
DWORD GetSkipOlderDrive();
// The six skip counters other than SkipFirmwareNotImplemented.
DWORD SkippedCount();
bool IsCodeImageMode();
bool IsDumpOnly();
bool IsPromptAtEnd();

void SetCurrentTester(Tester* tester);

// Defined with the tester (CommonVal/Tester.cpp), which they call.
bool ReportFailureAt(const char* sourceFile, LONG line, bool toTester);
void ReportTesterError(const char* text);
DWORD GetReadBufferBytesRead();
const char* GetSerialNumberText();
