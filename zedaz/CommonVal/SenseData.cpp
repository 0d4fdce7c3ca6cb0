#include "zedaz/CommonVal/SenseData.h"

#include "compliance/framework/zedaz_interface.h"
#include "zedaz/LogFile.h"

ui8 SenseCopy[SenseCopyLength];

ParsedSense ParseSenseCopy() { return ParseSense(SenseCopy, SenseCopyLength); }

const ExpectedSense ExpectedSenseTable[ExpectedSenseCount] = {
    {0, 0x00, 0x00, "No Sense"},
    {0, 0x00, 0x00, "ILI -- Overrun"},
    {0, 0x00, 0x00, "ILI -- Underrun"},
    {0, 0x00, 0x01, "Unexpected FM Encountered"},
    {0, 0x00, 0x02, "End of Medium Encountered"},
    {0, 0x00, 0x03, "SetMark Ecountered"},
    {0, 0x00, 0x04, "Beginning of Medium Encountered"},
    {0, 0x00, 0x05, "EOD Encountered"},
    {0, 0x30, 0x05, "Cannot Write Medium - Incompatible"},
    {0, 0x5D, 0x00, "TapeAlert Failure Prediction"},
    {0, 0x5D, 0xFF, "False Exception Condition"},
    {1, 0x00, 0x17, "Clean Requested"},
    {1, 0x0A, 0x00, "Error Log Overflow"},
    {1, 0x47, 0x00, "SCSI Parity Error"},
    {1, 0x43, 0x00, "Message Error"},
    {1, 0x48, 0x00, "IDE Error"},
    {2, 0x04, 0x00, "Cause not Reportable"},
    {2, 0x04, 0x01, "Calibration in Progress"},
    {2, 0x04, 0x02, "Initializing Command Required!"},
    {2, 0x04, 0x07, "Loader Operation in Progress"},
    {2, 0x3A, 0x00, "Medium Not Present"},
    {2, 0x3E, 0x00, "Logical Unit Not Self Configured"},
    {5, 0x1A, 0x00, "Parameter List Length Error"},
    {5, 0x20, 0x00, "Invalid Opcode"},
    {5, 0x24, 0x00, "Invalid CDB"},
    {5, 0x25, 0x00, "Illegal LUN"},
    {5, 0x26, 0x00, "Parameter List Error"},
    {5, 0x26, 0x04, "Invalid Release of Persistent Rsv"},
    {5, 0x26, 0x8D, "Invalid Code Image"},
    {5, 0x2C, 0x00, "Command Sequence Error"},
    {5, 0x2C, 0x0B, "Not Reserved"},
    {5, 0x4B, 0x00, "Data Phase Error"},
    {6, 0x28, 0x00, "Not Ready to Ready Transition"},
    {6, 0x29, 0x00, "Reset Occurred"},
    {6, 0x29, 0x01, "Power On Occurred"},
    {6, 0x29, 0x02, "Scsi Bus/FCP Target Reset"},
    {6, 0x29, 0x03, "Scsi Device Reset"},
    {6, 0x29, 0x04, "Device Internal Reset"},
    {6, 0x2A, 0x01, "Mode Parameters Changed"},
    {6, 0x2A, 0x03, "Reservations Preempted"},
    {6, 0x2A, 0x04, "Reservations Released"},
    {6, 0x2A, 0x05, "Registrations Preempted"},
    {6, 0x3F, 0x01, "Microcode has been Changed"},
    {8, 0x00, 0x05, "EOD Detected"},
    {11, 0x0E, 0x01, "Information Unit Too Short"},
    {11, 0x3F, 0x0F, "Echo Buffer Overwritten"},
    {11, 0x43, 0x00, "Message Error"},
    {11, 0x44, 0x82, "Command Complete Sequence Failure"},
    {11, 0x47, 0x01, "CRC Error On Fibre Frame"},
    {11, 0x48, 0x00, "IDE Error"},
    {11, 0x49, 0x00, "Invalid Message Error"},
    {11, 0x4B, 0x00, "Data Phase Error"},
    {11, 0x4B, 0x02, "Too Much Write Data"},
    {11, 0x4B, 0x03, "ACK/NAK Timeout"},
    {11, 0x4B, 0x05, "Data Offset Error"},
    {11, 0x4B, 0x83, "STK Aborted Cmd, no Dataout"},
    {11, 0x4E, 0x00, "Overlapped Commands Attempted"},
    {11, 0xFF, 0x00, "Message or Invalid Message Error"},
};

namespace {

DWORD senseLong(int first) {
    return static_cast<DWORD>(SenseCopy[first]) << 24 | static_cast<DWORD>(SenseCopy[first + 1]) << 16 |
           static_cast<DWORD>(SenseCopy[first + 2]) << 8 | SenseCopy[first + 3];
}

WORD senseWord(int first) { return static_cast<WORD>(SenseCopy[first] << 8 | SenseCopy[first + 1]); }

// One line to the standard log, the screen and the CDB log.
void senseLine(const char* line) {
    LogStandard(line);
    PrintScreen("%s", line);
    LogFile::WriteChannel(ChannelCdb, line);
}

}  // namespace

i16 RequestSenseCommand::Fetch() {
    // The caller's expected status comes back however the REQUEST SENSE ends, also when the tester
    // raises its exception (a stop request) on the way.
    struct Restore {
        CdbIssuer& issuer;
        const i32 status;
        ~Restore() { issuer.SetExpectedStatus(status); }
    } restore{*this, ExpectedStatus()};
    SetExpectedStatus(ExpectGood);
    dmarst("A");
    const ui8 cdb[16] = {0x03, 0, 0, 0, SenseCopyLength, 0};
    PrepareCdb(cdb);
    const i16 r = cdb6(0x03, 0, 0, 0, SenseCopyLength, 0);
    if (last_cdb()[0] == 0x03) {
        LogCdb(false);
    } else {
        // The tester answered from the sense the CHECK CONDITION brought: nothing reached the
        // drive, so the CDB log gets no line (it would repeat the previous command's), and the
        // REQUEST SENSE's own status is GOOD.
        SetActualStatus(0);
    }
    ReportCommandTimeout(r, 0x03);
    if (r != 0) return r;
    CopyFromSenseBuffer();
    return 0;
}

bool RequestSenseCommand::CheckSense(DWORD key, BYTE asc, BYTE ascq, BYTE verbose) {
    const ParsedSense sense = ParseSenseCopy();
    if (sense.Is({static_cast<BYTE>(key), asc, ascq})) {
        if (verbose == 1 && (sense.filemark || sense.eom || sense.ili)) PrintSense();
        return true;
    }
    if (verbose == 1) {
        PrintSense();
        char line[200];
        FormatText(line, sizeof line, "Expected SenseKey: 0x%X ASC: 0x%.2X and ASCQ: 0x%.2X\r\n", key, asc, ascq);
        LogStandard(line);
        LogFile::WriteChannel(ChannelCdb, line);
    }
    return false;
}

bool RequestSenseCommand::CheckExpectedSense(int row, BYTE verbose) {
    if (row < 0 || row >= ExpectedSenseCount) return false;
    const ExpectedSense& e = ExpectedSenseTable[row];
    return CheckSense(e.key, e.asc, e.ascq, verbose);
}

bool RequestSenseCommand::FetchAndCheck(BYTE check, int row, BYTE verbose) {
    if (Fetch() != 0) return false;
    if (check == 1 && !CheckExpectedSense(row, verbose)) return false;
    return true;
}

DWORD RequestSenseCommand::GetInformation() const { return static_cast<DWORD>(ParseSenseCopy().information); }
BYTE RequestSenseCommand::GetFilemark() const { return ParseSenseCopy().filemark ? 1 : 0; }
BYTE RequestSenseCommand::GetEndOfMedium() const { return ParseSenseCopy().eom ? 1 : 0; }
BYTE RequestSenseCommand::GetIncorrectLength() const { return ParseSenseCopy().ili ? 1 : 0; }
BYTE RequestSenseCommand::GetSenseTrack() const { return SenseCopy[37]; }
BYTE RequestSenseCommand::GetSenseKey() const { return ParseSenseCopy().key; }
BYTE RequestSenseCommand::GetAsc() const { return ParseSenseCopy().asc; }
BYTE RequestSenseCommand::GetAscq() const { return ParseSenseCopy().ascq; }

bool RequestSenseCommand::CheckKeySpecific(BYTE check, BYTE sksv, BYTE bpv, BYTE bitPointer, WORD fieldPointer) {
    if (!check) return true;
    BYTE expected = static_cast<BYTE>(sksv << 7 | bpv << 3);
    if (bpv) expected |= bitPointer;
    char line[200];
    if (SenseCopy[15] != expected) {
        FormatText(line, sizeof line, "Incorrect Sense Key Specific Byte 15: Actual=0x%.2X, Expected=0x%.2X\r\n",
                   SenseCopy[15], expected);
        LogStandard(line);
        PrintScreen("%s", line);
        return false;
    }
    if (senseWord(16) != fieldPointer) {
        FormatText(line, sizeof line, "Incorrect Field Pointer: Actual=%d, Expected=%d\r\n", senseWord(16),
                   fieldPointer);
        LogStandard(line);
        PrintScreen("%s", line);
        return false;
    }
    return true;
}

void RequestSenseCommand::PrintSense() {
    char line[200];
    FormatText(line, sizeof line, "    Actual Sense Data: SenseKey=0x%X ASC=0x%.2X and ASCQ=0x%.2X\r\n",
               GetSenseKey(), GetAsc(), GetAscq());
    senseLine(line);
    FormatText(line, sizeof line, "      FM=%d EOM=%d ILI=%d InfoBytes=0x%.8lX AddSnsLen=%d\r\n", GetFilemark(),
               GetEndOfMedium(), GetIncorrectLength(), GetInformation(), SenseCopy[7]);
    senseLine(line);
    FormatText(line, sizeof line, "      CmdSpecBytes=0x%.8lX SKSVByte=0x%.2X FP=%d\r\n", senseLong(8), SenseCopy[15],
               senseWord(16));
    senseLine(line);
    FormatText(line, sizeof line, "      InternalStatus=0x%.2X      TapeMotionHours=0x%.4X\r\n", SenseCopy[18],
               senseWord(19));
    senseLine(line);
    FormatText(line, sizeof line, "      PowerOnHours=0x%.8lX Tape Remaining=0x%.8lX\r\n", senseLong(21),
               senseLong(25));
    senseLine(line);
}

void RequestSenseCommand::PrintSenseExpectedGood() {
    PrintSense();
    static const char kLine[] = "    Expected Good Status on Previous Command!\r\n";
    LogStandard(kLine);
    LogFile::WriteChannel(ChannelCdb, kLine);
}

void RequestSenseCommand::CopyFromSenseBuffer() {
    for (int i = 0; i < SenseCopyLength; ++i) SenseCopy[i] = get_byte("S", static_cast<ui32>(i));
}
