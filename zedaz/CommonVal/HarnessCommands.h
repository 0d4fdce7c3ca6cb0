// The harness's command objects: one small class per SCSI command. An object builds its CDB (and
// where it has one its parameter list in the write buffer), sends it through the simulated tester,
// writes its CDB-log line, reports a time-out and returns the tester's 16-bit result. The caller
// sets the expected status and the time-out first and judges the result afterwards (the command
// layer, ScsiCommands). Some objects decode the answer into the shared records below.
//
// `Issue` takes the CDB bytes after the opcode (5, 9 or 11; the last is the control byte).
#pragma once

#include "compliance/framework/zedaz_types.h"
#include "zedaz/CommonVal/CdbIssuer.h"

// READ BLOCK LIMITS of the last decode.
struct BlockLimitsRecord {
    ui8 granularity = 0;
    ui32 granuleSize = 1;  // 1 << granularity, or 1 above 8
    ui32 maximum = 0;
    ui32 minimum = 0;
};
extern BlockLimitsRecord DriveBlockLimits;

// READ POSITION of the last decode: the short form's fields and the long form's object number.
struct PositionRecord {
    ui8 flags = 0;
    ui32 firstBlock = 0;
    ui32 lastBlock = 0;
    ui32 blocksInBuffer = 0;
    ui32 bytesInBuffer = 0;
    ui32 logicalObject = 0;
};
extern PositionRecord DrivePosition;

// REPORT LUNS of the last decode: at most the ten LUN numbers its 88 bytes hold.
struct LunListRecord {
    i32 count = 0;
    ui32 numbers[10] = {};
};
extern LunListRecord DriveLunList;

// A result the decoders return when the drive sent back too little data.
constexpr i16 ShortAnswer = 32;

class LocateCommand : public CdbIssuer {
public:
    ~LocateCommand() override = default;
    i16 Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
};

class LogSelectCommand : public CdbIssuer {
public:
    ~LogSelectCommand() override = default;
    i16 Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
};

class LogSenseCommand : public CdbIssuer {
public:
    ~LogSenseCommand() override = default;
    i16 Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
};

class MaintenanceInCommand : public CdbIssuer {
public:
    ~MaintenanceInCommand() override = default;
    i16 Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10, ui8 b11);
};

class MaintenanceOutCommand : public CdbIssuer {
public:
    ~MaintenanceOutCommand() override = default;
    i16 Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10, ui8 b11);
    // The 12-byte SET TIMESTAMP list: the time in milliseconds since 1970 in bytes 4-9.
    bool PrepareTimestamp();
};

// The drive settings the vendor mode page 0x3E carries as "name value" text.
enum class VendorSetting {
    DisRqsPktData,  // 0 or 1
    EnaCleanSense,  // 0 or 1
    InjectWrHoles,  // 0 or 1
    EnvExtension,   // extra stripes: the low 8 bits, three digits
    ForceDensity,   // "FORCEDENSITY": one digit character, '0' plus the density
};

class ModeSelectCommand : public CdbIssuer {
public:
    ~ModeSelectCommand() override = default;
    i16 Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    // Header (buffered mode) and block descriptor with the block length: 12 bytes; the length
    // becomes the tester's fixed block size.
    void PrepareBlockDescriptor(ui32 blockLength);
    // The 12 bytes and the disconnect-reconnect page with the maximum burst size: 28 bytes.
    void PrepareBlockDescriptorAndBurst(ui32 blockLength, ui32 burst);
    // The same with DriveFixedBlockSize when fixed is 1, else 0 (variable).
    void PrepareModeBlockAndBurst(ui8 fixed, ui32 burst);
    // MODE SELECT(6) of the block mode: 28 bytes with a burst of 128 on the maker's drives, else
    // 12; writes no CDB-log line.
    i16 SelectBlockMode(ui8 fixed);
    // Header 00 00 10 00 (no block descriptor) and the vendor page 0x3E with the setting's text and
    // a zero byte; the flag settings take 1 for any non-zero value. Returns the parameter list
    // length for MODE SELECT(6) with PF: 6 + the page length (22, 23 for EnvExtension, 21 for
    // ForceDensity).
    ui8 PrepareVendorSetting(VendorSetting setting, ui32 value);
};

class ModeSenseCommand : public CdbIssuer {
public:
    ~ModeSenseCommand() override = default;
    i16 Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    ui32 GetBlockLength();
    ui8 GetDensityCode();
    ui8 GetAdditionalPartitions();
    // The protocol identifier of the first 0x18 byte in the answer sets the transport flag; an
    // unknown identifier is logged and answers false.
    bool CheckProtocolIdentifier(ui16 length);
    void PrintTransport();
};

class PersistentReserveInCommand : public CdbIssuer {
public:
    ~PersistentReserveInCommand() override = default;
    i16 Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    // After REPORT CAPABILITIES: Spc3Compliant from bit 4 of byte 2.
    void ParseCapabilities();
};

class PersistentReserveOutCommand : public CdbIssuer {
public:
    ~PersistentReserveOutCommand() override = default;
    i16 Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    // The 24-byte parameter list.
    void PrepareParameterList(ui32 keyHigh, ui32 keyLow, ui32 serviceKeyHigh, ui32 serviceKeyLow, ui32 scopeAddress,
                              ui8 flags);
};

class PreventAllowCommand : public CdbIssuer {
public:
    ~PreventAllowCommand() override = default;
    i16 Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
};

class Read6Command : public CdbIssuer {
public:
    ~Read6Command() override = default;
    i16 Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    i16 Read(ui32 count, ui8 sili);
    i16 ReadFixed(ui32 count);
};

class ReadBlockLimitsCommand : public CdbIssuer {
public:
    ~ReadBlockLimitsCommand() override = default;
    // Fills DriveBlockLimits; ShortAnswer when fewer than 6 bytes came back.
    i16 Issue();
    void PrintLimits();
};

class ReadPositionCommand : public CdbIssuer {
public:
    ~ReadPositionCommand() override = default;
    // The short form; ShortAnswer when fewer than 20 bytes came back.
    i16 Issue();
    // The long form; the logical object number whatever the result.
    i16 IssueLong();
    bool IsFirstBlock(ui32 block);
};

class Release10Command : public CdbIssuer {
public:
    ~Release10Command() override = default;
    i16 Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    i16 Release(ui8 thirdParty, ui8 deviceId, ui8 longId);
};

class Release6Command : public CdbIssuer {
public:
    ~Release6Command() override = default;
    i16 Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
};

class ReportLunsCommand : public CdbIssuer {
public:
    ~ReportLunsCommand() override = default;
    // Asks for `entries` LUN entries and fills DriveLunList.
    i16 Issue(ui8 entries);
    void PrintLuns();
};

class Reserve10Command : public CdbIssuer {
public:
    ~Reserve10Command() override = default;
    i16 Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    i16 Reserve(ui8 thirdParty, ui8 deviceId, ui8 longId);
};

class Reserve6Command : public CdbIssuer {
public:
    ~Reserve6Command() override = default;
    i16 Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
};

class RewindCommand : public CdbIssuer {
public:
    ~RewindCommand() override = default;
    i16 Issue();
};

class SpaceCommand : public CdbIssuer {
public:
    ~SpaceCommand() override = default;
    i16 Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
};

class TestUnitReadyCommand : public CdbIssuer {
public:
    ~TestUnitReadyCommand() override = default;
    i16 Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
};

class VerifyCommand : public CdbIssuer {
public:
    ~VerifyCommand() override = default;
    i16 Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    i16 Verify(ui32 count);
};

class Write6Command : public CdbIssuer {
public:
    ~Write6Command() override = default;
    i16 Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    i16 WriteFixed(ui32 count);
    i16 WriteVariable(ui32 count);
};

class WriteBufferCommand : public CdbIssuer {
public:
    ~WriteBufferCommand() override = default;
    // The data already in the write buffer; the transfer length comes from the CDB.
    i16 Issue(ui8 mode, ui8 bufferId, ui32 offset, ui32 length);
    // The echo buffer: `length` bytes out, no read expected.
    i16 WriteEcho(ui8 length);
};

class WriteFilemarksCommand : public CdbIssuer {
public:
    ~WriteFilemarksCommand() override = default;
    i16 Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
};
