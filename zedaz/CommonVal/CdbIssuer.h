// The CDB issuer: the bookkeeping a tester card kept for each command (expected status, LUN, fixed
// block size, expected read length, the data length of a transfer), the send through the simulated
// tester, the CDB log line of every command and the standard-log reports of a failed one.
//
// CdbIssuer has no fields: every command class of the harness derives from it and all of its state
// is process-wide, so any object (a local one, a command object, the command layer's) sees the same
// expected status and the same last command.
#pragma once

#include "compliance/framework/zedaz_types.h"

// The byte of a value `shift` bits up: the fields of a CDB built from a count or a position.
inline ui8 byteOf(ui32 v, int shift) { return static_cast<ui8>(v >> shift); }

// The command names by opcode ("Unknown" for the opcodes the harness does not name).
extern const char* const OpcodeNames[256];

// Expected statuses (the suffixes of the command layer's variants).
enum : i32 {
    ExpectGood = 0x00,
    ExpectCheck = 0x02,
    ExpectAny = 3,  // no status check: only a command that cannot complete fails
    ExpectBusy = 0x08,
    ExpectConflict = 0x18,
    ExpectFull = 0x28,
};

class CdbIssuer {
public:
    virtual ~CdbIssuer() = default;

    // Any (3) sets the tester's status mask to 0 and leaves its expected status; every other value
    // sets mask 0xFF and the expected status.
    void SetExpectedStatus(i32 status);

    // Prepares, sends, logs and reports a time-out of a caller-built CDB; the tester's result.
    i16 IssueCdb(ui8 b0, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    i16 IssueCdb(ui8 b0, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    i16 IssueCdb(ui8 b0, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10,
                 ui8 b11);
    i16 IssueCdb(ui8 b0, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10,
                 ui8 b11, ui8 b12, ui8 b13, ui8 b14, ui8 b15);

    // The data length of a CDB (16 bytes, zero-padded) for the transfer, and the read length the
    // command is expected to return.
    void PrepareCdb(const ui8* cdb16);
    // Records the last command's SCSI status; with LogCDBs writes its CDB-log line.
    void LogCdb(bool microprogrammed);
    // Keeps the line and CDB of the last command for a later ReportCommandError (true).
    void RememberCommand();

    void ReportUnexpectedStatus(i16 result);
    // The command error with its CDB line and outgoing data: the remembered command's with
    // `previous`, else the last command's.
    void ReportCommandError(bool previous);
    // ReportCommandError (false) and up to `count` bytes of the data read.
    void ReportCommandErrorWithData(ui16 count);
    // False, after the time-out report of `opcode` (0xFF: the last CDB's), when the result has
    // bit 2 set; else true.
    bool ReportCommandTimeout(i16 result, ui8 opcode);

    // The LUN of the commands; the host adapter accepts only LUN 0 and raises the tester's user
    // exception for any other.
    void SetLun(ui32 low, ui32 high);
    void SetLunByte(ui8 lun);
    // The data direction and length of the next transfer (tester types 2, 3 and 6).
    void SetFcpDataLength(ui32 direction, ui32 length);
    // The harness's fixed block size, also the tester's.
    void SetBlockSize(ui32 size);

    ui32 BytesRead();
    ui8 LastOpcode();
    // Compares the read buffer's byte with the expectation; a difference is logged.
    bool CheckReadByte(ui32 offset, ui8 expected);
    // Two 32-bit values big-endian into the write buffer at `start`.
    bool PutLongPair(ui32 start, ui32 a, ui32 b);

    // The process-wide state.
    i32 ExpectedStatus() const;
    i32 ActualStatus() const;
    void SetActualStatus(i32 status);
    ui32 BlockSize() const;
    ui32 ExpectedLength() const;
    void SetExpectedLength(ui32 length);
    ui32 LunLow() const;
    ui32 LunHigh() const;

    // While set, the first `length` bytes of the write buffer are shown as '*' in a command
    // error's data-out dump (the teletype's access code).
    void SetMaskedDataOut(ui32 length);

private:
    // The log line and the time-out report after a send.
    i16 finishIssue(i16 result);
};

// The write buffer from `start`: len bytes of `data`; false (with a logged line) when they do not fit.
bool put_obb_block(ui32 start, ui32 len, const void* data);
// The data length and direction (2 in, 1 out, 0 none) of a CDB by its opcode.
void SetFibreFCP_DL(ui32& length, ui32& direction, const ui8* cdb16);
// The CDB-log length of an opcode by its group (6, 10, 12 or 16).
int CdbLogLength(ui8 opcode);
