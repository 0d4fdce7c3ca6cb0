#include "zedaz/CommonVal/HarnessCommands.h"

#include <cstring>

#include "compliance/framework/zedaz_interface.h"
#include "platform/afx/core/afxtime.h"
#include "zedaz/CommonVal/DriveIdentity.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"

BlockLimitsRecord DriveBlockLimits;
PositionRecord DrivePosition;
LunListRecord DriveLunList;

namespace {

// How a command object sends its CDB.
struct SendForm {
    bool resetRead = false;  // the answer starts at offset 0 of the read buffer
    bool prepare = true;     // derive the transfer from the CDB
    bool log = true;         // write the CDB-log line and keep the status
};

struct Sent {
    i16 result;
    bool completed;  // no time-out was reported
};

Sent send(CdbIssuer& issuer, const ui8* c, int n, SendForm form = {}) {
    if (form.resetRead) dmarst("R");
    ui8 c16[16] = {};
    std::memcpy(c16, c, static_cast<size_t>(n));
    if (form.prepare) issuer.PrepareCdb(c16);
    i16 r;
    switch (n) {
        case 6: r = cdb6(c[0], c[1], c[2], c[3], c[4], c[5]); break;
        case 10: r = cdb10(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9]); break;
        default: r = cdb12(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11]); break;
    }
    if (form.log) issuer.LogCdb(false);
    const bool completed = issuer.ReportCommandTimeout(r, 0xFF);
    return {r, completed};
}

i16 send6(CdbIssuer& issuer, ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, SendForm form = {}) {
    const ui8 c[6] = {op, b1, b2, b3, b4, b5};
    return send(issuer, c, 6, form).result;
}

i16 send10(CdbIssuer& issuer, ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9,
           SendForm form = {}) {
    const ui8 c[10] = {op, b1, b2, b3, b4, b5, b6, b7, b8, b9};
    return send(issuer, c, 10, form).result;
}

i16 send12(CdbIssuer& issuer, ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9,
           ui8 b10, ui8 b11, SendForm form = {}) {
    const ui8 c[12] = {op, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11};
    return send(issuer, c, 12, form).result;
}

void putBytes(const char* buffer, ui32 start, const ui8* bytes, ui32 n) {
    for (ui32 i = 0; i < n; ++i) put_byte(buffer, start + i, bytes[i]);
}

// A printer's piece: unstamped to the standard log and to the screen.
void printPiece(const char* text) {
    LogStandardPlain(text);
    PrintScreen("%s", text);
}

// The 8-byte parameter list of a long-ID third-party RESERVE or RELEASE: the ID in bytes 4-7.
void putLongId(ui8 deviceId) {
    const ui8 list[8] = {0, 0, 0, 0, 0, 0, 0, deviceId};
    dmarst("W");
    putBytes("W", 0, list, sizeof list);
}

}  // namespace

i16 LocateCommand::Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return send10(*this, 0x2B, b1, b2, b3, b4, b5, b6, b7, b8, b9);
}

i16 LogSelectCommand::Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return send10(*this, 0x4C, b1, b2, b3, b4, b5, b6, b7, b8, b9);
}

i16 LogSenseCommand::Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return send10(*this, 0x4D, b1, b2, b3, b4, b5, b6, b7, b8, b9);
}

i16 MaintenanceInCommand::Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10,
                                ui8 b11) {
    return send12(*this, 0xA3, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, {.resetRead = true});
}

i16 MaintenanceOutCommand::Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10,
                                 ui8 b11) {
    return send12(*this, 0xA4, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, {.resetRead = true});
}

bool MaintenanceOutCommand::PrepareTimestamp() {
    const uint64_t ms = static_cast<uint64_t>(CTime::GetCurrentTime().GetTime()) * 1000u;
    const ui8 list[12] = {0, 0, 0, 0, byteOf(static_cast<ui32>(ms >> 32), 8), byteOf(static_cast<ui32>(ms >> 32), 0),
                          byteOf(static_cast<ui32>(ms), 24), byteOf(static_cast<ui32>(ms), 16),
                          byteOf(static_cast<ui32>(ms), 8), byteOf(static_cast<ui32>(ms), 0), 0, 0};
    dmarst("W");
    putBytes("W", 0, list, sizeof list);
    return true;
}

i16 ModeSelectCommand::Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return send6(*this, 0x15, b1, b2, b3, b4, b5);
}

void ModeSelectCommand::PrepareBlockDescriptor(ui32 blockLength) {
    const ui8 list[12] = {0x00, 0x00, 0x10, 0x08, 0, 0, 0, 0, 0,
                          byteOf(blockLength, 16), byteOf(blockLength, 8), byteOf(blockLength, 0)};
    dmarst("W");
    putBytes("W", 0, list, sizeof list);
    SetBlockSize(blockLength);
}

void ModeSelectCommand::PrepareBlockDescriptorAndBurst(ui32 blockLength, ui32 burst) {
    PrepareBlockDescriptor(blockLength);
    ui8 page[16] = {0x02, 0x0E};
    page[10] = byteOf(burst, 8);
    page[11] = byteOf(burst, 0);
    putBytes("W", 12, page, sizeof page);
}

void ModeSelectCommand::PrepareModeBlockAndBurst(ui8 fixed, ui32 burst) {
    PrepareBlockDescriptorAndBurst(fixed == 1 ? DriveFixedBlockSize : 0, burst);
}

i16 ModeSelectCommand::SelectBlockMode(ui8 fixed) {
    ui8 length;
    if (IsMorvaleDrive) {
        PrepareModeBlockAndBurst(fixed, 128);
        length = 28;
    } else {
        PrepareBlockDescriptor(fixed == 1 ? DriveFixedBlockSize : 0);
        length = 12;
    }
    return send6(*this, 0x15, 0x10, 0, 0, length, 0, {.log = false});
}

ui8 ModeSelectCommand::PrepareVendorSetting(VendorSetting setting, ui32 value) {
    char text[32] = {};
    switch (setting) {
        case VendorSetting::DisRqsPktData:
        case VendorSetting::EnaCleanSense:
        case VendorSetting::InjectWrHoles: {
            const char* name = setting == VendorSetting::DisRqsPktData   ? "DisRqsPktData"
                               : setting == VendorSetting::EnaCleanSense ? "EnaCleanSense"
                                                                         : "InjectWrHoles";
            FormatText(text, sizeof text, "%s %s", name, value != 0 ? "1" : "0");
            break;
        }
        case VendorSetting::EnvExtension: FormatText(text, sizeof text, "EnvExtension %03u", value & 0xFF); break;
        case VendorSetting::ForceDensity: {
            const char digit[2] = {static_cast<char>('0' + value), 0};
            FormatText(text, sizeof text, "FORCEDENSITY %s", digit);
            break;
        }
    }
    const ui32 textLength = static_cast<ui32>(std::strlen(text));
    const ui8 pageLength = static_cast<ui8>(textLength + 1);
    const ui8 head[6] = {0x00, 0x00, 0x10, 0x00, 0x3E, pageLength};
    dmarst("W");
    putBytes("W", 0, head, sizeof head);
    putBytes("W", sizeof head, reinterpret_cast<const ui8*>(text), textLength);
    put_byte("W", sizeof head + textLength, 0);
    return static_cast<ui8>(sizeof head + pageLength);
}

i16 ModeSenseCommand::Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return send6(*this, 0x1A, b1, b2, b3, b4, b5, {.resetRead = true});
}

ui32 ModeSenseCommand::GetBlockLength() {
    return static_cast<ui32>(get_byte("R", 9)) << 16 | static_cast<ui32>(get_byte("R", 10)) << 8 | get_byte("R", 11);
}

ui8 ModeSenseCommand::GetDensityCode() { return get_byte("R", 4); }

ui8 ModeSenseCommand::GetAdditionalPartitions() { return get_byte("R", 7); }

bool ModeSenseCommand::CheckProtocolIdentifier(ui16 length) {
    for (ui16 p = 0; p < length; ++p) {
        if (get_byte("R", p) != 0x18) continue;
        const ui8 id = get_byte("R", p + 2u) & 0x0F;
        switch (id) {
            case 0: TransportFibre = 1; return true;
            case 1: TransportParallel = 1; return true;
            case 6: TransportSas = 1; return true;
            default: {
                char line[100];
                FormatText(line, sizeof line, "Mode Sense: Invalid Protocol Identifier = %d\r\n", id);
                LogStandard(line);
                return false;
            }
        }
    }
    return true;
}

void ModeSenseCommand::PrintTransport() {
    const char* text = TransportFibre      ? "     Transport Layer: Fibre Channel\r\n"
                       : TransportParallel ? "     Transport Layer: Parallel SCSI\r\n"
                       : TransportSas      ? "     Transport Layer: Serial Attached SCSI\r\n"
                                           : "";
    printPiece(text);
}

i16 PersistentReserveInCommand::Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return send10(*this, 0x5E, b1, b2, b3, b4, b5, b6, b7, b8, b9, {.resetRead = true});
}

void PersistentReserveInCommand::ParseCapabilities() {
    dmarst("R");
    Spc3Compliant = (get_byte("R", 2) >> 4) & 1;
}

i16 PersistentReserveOutCommand::Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return send10(*this, 0x5F, b1, b2, b3, b4, b5, b6, b7, b8, b9);
}

void PersistentReserveOutCommand::PrepareParameterList(ui32 keyHigh, ui32 keyLow, ui32 serviceKeyHigh,
                                                       ui32 serviceKeyLow, ui32 scopeAddress, ui8 flags) {
    dmarst("W");
    const ui32 words[5] = {keyHigh, keyLow, serviceKeyHigh, serviceKeyLow, scopeAddress};
    for (ui32 i = 0; i < 5; ++i) put_long("W", i * 4, words[i]);
    const ui8 tail[4] = {flags, 0, 0, 0};
    putBytes("W", 20, tail, sizeof tail);
}

i16 PreventAllowCommand::Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return send6(*this, 0x1E, b1, b2, b3, b4, b5);
}

i16 Read6Command::Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) { return send6(*this, 0x08, b1, b2, b3, b4, b5); }

i16 Read6Command::Read(ui32 count, ui8 sili) {
    return Issue(sili ? 0x02 : 0x00, byteOf(count, 16), byteOf(count, 8), byteOf(count, 0), 0);
}

i16 Read6Command::ReadFixed(ui32 count) { return Issue(0x01, byteOf(count, 16), byteOf(count, 8), byteOf(count, 0), 0); }

i16 ReadBlockLimitsCommand::Issue() {
    const ui8 c[6] = {0x05, 0, 0, 0, 0, 0};
    const Sent s = send(*this, c, 6, {.resetRead = true});
    if (!s.completed || s.result != 0) return s.result;
    if (BytesRead() < 6) return ShortAnswer;
    DriveBlockLimits.granularity = get_byte("R", 0);
    DriveBlockLimits.granuleSize = DriveBlockLimits.granularity > 8 ? 1u : 1u << DriveBlockLimits.granularity;
    DriveBlockLimits.maximum = static_cast<ui32>(get_byte("R", 1)) << 16 | static_cast<ui32>(get_byte("R", 2)) << 8 |
                               get_byte("R", 3);
    DriveBlockLimits.minimum = static_cast<ui32>(get_byte("R", 4)) << 8 | get_byte("R", 5);
    return s.result;
}

void ReadBlockLimitsCommand::PrintLimits() {
    char line[100];
    FormatText(line, sizeof line, "Drive Min Block Size: %d\r\n", DriveBlockLimits.minimum);
    printPiece(line);
    FormatText(line, sizeof line, "Drive Max Block Size: %d\r\n", DriveBlockLimits.maximum);
    printPiece(line);
}

i16 ReadPositionCommand::Issue() {
    const ui8 c[10] = {0x34};
    const Sent s = send(*this, c, 10, {.resetRead = true});
    if (!s.completed) return s.result;
    if (BytesRead() < 20) return ShortAnswer;
    DrivePosition.flags = get_byte("R", 0);
    DrivePosition.firstBlock = get_long("R", 4);
    DrivePosition.lastBlock = get_long("R", 8);
    DrivePosition.blocksInBuffer = get_long("R", 12) & 0xFFFFFF;
    DrivePosition.bytesInBuffer = get_long("R", 16);
    return s.result;
}

i16 ReadPositionCommand::IssueLong() {
    const ui8 c[10] = {0x34, 0x06};
    const Sent s = send(*this, c, 10, {.resetRead = true, .prepare = false});
    DrivePosition.logicalObject = get_long("R", 12);
    return s.result;
}

bool ReadPositionCommand::IsFirstBlock(ui32 block) { return DrivePosition.firstBlock == block; }

i16 Release10Command::Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return send10(*this, 0x57, b1, b2, b3, b4, b5, b6, b7, b8, b9);
}

i16 Release10Command::Release(ui8 thirdParty, ui8 deviceId, ui8 longId) {
    if (longId) putLongId(deviceId);
    const ui8 b1 = static_cast<ui8>((thirdParty ? 0x10 : 0) | (longId ? 0x02 : 0));
    return Issue(b1, 0, deviceId, 0, 0, 0, 0, longId ? 8 : 0, 0);
}

i16 Release6Command::Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) { return send6(*this, 0x17, b1, b2, b3, b4, b5); }

i16 ReportLunsCommand::Issue(ui8 entries) {
    setfill_buf("R");
    fillbyte(0, 0, 88);
    dmarst("R");
    // The list's header is 8 bytes: asking for less than the header and the entries makes a drive
    // that keeps to the 16-byte minimum allocation refuse the command.
    const ui8 c[12] = {0xA0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<ui8>(entries * 8 + 8), 0, 0};
    const Sent s = send(*this, c, 12);
    if (!s.completed || s.result != 0) return s.result;
    // A list longer than the 88 bytes read back keeps the entries that arrived.
    const ui32 listed = get_long("R", 0) / 8;
    DriveLunList.count = static_cast<i32>(listed > 10 ? 10 : listed);
    for (i32 i = 0; i < DriveLunList.count; ++i) DriveLunList.numbers[i] = get_byte("R", 9 + 8 * static_cast<ui32>(i));
    return s.result;
}

void ReportLunsCommand::PrintLuns() {
    printPiece("Drive Supported LUNs:");
    for (i32 i = 0; i < DriveLunList.count; ++i) {
        char piece[16];
        FormatText(piece, sizeof piece, " %d", DriveLunList.numbers[i]);
        printPiece(piece);
    }
    printPiece("\r\n");
}

i16 Reserve10Command::Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return send10(*this, 0x56, b1, b2, b3, b4, b5, b6, b7, b8, b9);
}

i16 Reserve10Command::Reserve(ui8 thirdParty, ui8 deviceId, ui8 longId) {
    if (longId) putLongId(deviceId);
    const ui8 b1 = static_cast<ui8>((thirdParty ? 0x10 : 0) | (longId ? 0x02 : 0));
    return Issue(b1, 0, deviceId, 0, 0, 0, 0, longId ? 8 : 0, 0);
}

i16 Reserve6Command::Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) { return send6(*this, 0x16, b1, b2, b3, b4, b5); }

i16 RewindCommand::Issue() { return send6(*this, 0x01, 0, 0, 0, 0, 0); }

i16 SpaceCommand::Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) { return send6(*this, 0x11, b1, b2, b3, b4, b5); }

i16 TestUnitReadyCommand::Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    SetFcpDataLength(0, 0);
    return send6(*this, 0x00, b1, b2, b3, b4, b5, {.prepare = false});
}

i16 VerifyCommand::Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) { return send6(*this, 0x13, b1, b2, b3, b4, b5); }

i16 VerifyCommand::Verify(ui32 count) { return Issue(0, byteOf(count, 16), byteOf(count, 8), byteOf(count, 0), 0); }

i16 Write6Command::Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) { return send6(*this, 0x0A, b1, b2, b3, b4, b5); }

i16 Write6Command::WriteFixed(ui32 count) {
    return Issue(0x01, byteOf(count, 16), byteOf(count, 8), byteOf(count, 0), 0);
}

i16 Write6Command::WriteVariable(ui32 count) {
    return Issue(0x00, byteOf(count, 16), byteOf(count, 8), byteOf(count, 0), 0);
}

i16 WriteBufferCommand::Issue(ui8 mode, ui8 bufferId, ui32 offset, ui32 length) {
    return send10(*this, 0x3B, mode, bufferId, byteOf(offset, 16), byteOf(offset, 8), byteOf(offset, 0),
                  byteOf(length, 16), byteOf(length, 8), byteOf(length, 0), 0, {.prepare = false});
}

i16 WriteBufferCommand::WriteEcho(ui8 length) {
    SetFcpDataLength(1, length);
    SetExpectedLength(0);
    return send10(*this, 0x3B, 0x0A, 0, 0, 0, 0, 0, 0, length, 0, {.prepare = false});
}

i16 WriteFilemarksCommand::Issue(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return send6(*this, 0x10, b1, b2, b3, b4, b5);
}
