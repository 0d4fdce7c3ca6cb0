// The harness's sense data: one shared copy of the last fetched sense, the table of named sense
// conditions the checks index, and the REQUEST SENSE command object that fetches, checks and
// prints them.
#pragma once

#include "compliance/framework/zedaz_types.h"
#include "device/sense.h"
#include "platform/win32/types.h"
#include "zedaz/CommonVal/CdbIssuer.h"

// The sense data of the last fetch (fixed format): byte 2 FM, EOM, ILI and the key, 3-6 the
// information, 12/13 ASC and ASCQ, 15-17 the sense-key-specific bytes, 18-28 the drive's own fields,
// 37 the current track.
constexpr int SenseCopyLength = 48;
extern ui8 SenseCopy[SenseCopyLength];
// The fields of SenseCopy.
ParsedSense ParseSenseCopy();

struct ExpectedSense {
    DWORD key;
    BYTE asc;
    BYTE ascq;
    const char* name;
};
constexpr int ExpectedSenseCount = 58;
extern const ExpectedSense ExpectedSenseTable[ExpectedSenseCount];

// Rows of ExpectedSenseTable the tester and the command layer name.
enum : int {
    SenseNoSense = 0,
    SenseCauseNotReportable = 16,
    SenseCalibrating = 17,
    SenseInitializingRequired = 18,
    SenseLoaderBusy = 19,
    SenseMediumNotPresent = 20,
    SenseNotSelfConfigured = 21,
    SenseInvalidOpcode = 23,
    SenseInvalidCdb = 24,
    SenseParameterListError = 26,
    SenseNotReadyToReady = 32,
    SenseResetOccurred = 33,
    SensePowerOn = 34,
    SenseBusReset = 35,
    SenseDeviceReset = 36,
    SenseInternalReset = 37,
    SenseMicrocodeChanged = 42,
    SenseEodDetected = 43,
};

class RequestSenseCommand : public CdbIssuer {
public:
    ~RequestSenseCommand() override = default;

    // REQUEST SENSE of 48 bytes into SenseCopy, under GOOD expected; the caller's expected status
    // comes back afterwards. The tester's result; a failure leaves SenseCopy as it was.
    i16 Fetch();
    bool CheckSense(DWORD key, BYTE asc, BYTE ascq, BYTE verbose);
    bool CheckSense(const SenseCode& code, BYTE verbose) { return CheckSense(code.key, code.asc, code.ascq, verbose); }
    bool CheckExpectedSense(int row, BYTE verbose);
    // False when the fetch failed or, with check 1, when the sense is not the row's.
    bool FetchAndCheck(BYTE check, int row, BYTE verbose);

    DWORD GetInformation() const;
    BYTE GetFilemark() const;
    BYTE GetEndOfMedium() const;
    BYTE GetIncorrectLength() const;
    BYTE GetSenseTrack() const;
    BYTE GetSenseKey() const;
    BYTE GetAsc() const;
    BYTE GetAscq() const;
    // With check clear, true without looking; else byte 15 and the field pointer must match.
    bool CheckKeySpecific(BYTE check, BYTE sksv, BYTE bpv, BYTE bitPointer, WORD fieldPointer);

    void PrintSense();
    void PrintSenseExpectedGood();
    void CopyFromSenseBuffer();
};
