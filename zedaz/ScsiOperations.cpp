// The command layer's operations: one per command and form, and their status variants.
#include <cstring>

#include "compliance/framework/zedaz_interface.h"
#include "zedaz/CommonVal/DriveIdentity.h"
#include "zedaz/CommonVal/HarnessCommands.h"
#include "zedaz/CommonVal/SenseData.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/ReadBufferCommand.h"
#include "zedaz/ScsiCommands.h"

namespace {

// The shape of an issuing operation: nothing is sent once the operator stopped the run; else the
// opcode's time-out, the send and the status check.
template <class Send>
bool issue(BYTE opcode, Send send) {
    if (OperatorStopped()) {
        CdbIssuer().SetExpectedStatus(ExpectGood);
        return false;
    }
    ScsiCommands::SelectCommandTimeout(opcode);
    return ScsiCommands::CheckCommandStatus(send());
}

// The fixed-transfer line of a failed READ(6) or WRITE(6).
void logFixedFailure(const char* format, ui8 b1, DWORD count) {
    if (!(b1 & 0x01)) return;
    char line[200];
    FormatText(line, sizeof line, format, CdbIssuer().BlockSize(), count);
    LogStandard(line);
}

DWORD count24(ui8 b2, ui8 b3, ui8 b4) { return static_cast<DWORD>(b2) << 16 | static_cast<DWORD>(b3) << 8 | b4; }

// MODE SENSE(6) of a page's default values (28 bytes with the block descriptor), changed and sent
// back with MODE SELECT(6): `whole` the 28 bytes with page format, else the 12 of the descriptor.
struct DefaultPageEdit {
    ui8 pageByte;
    bool whole;
    int burst = -1;        // the maximum burst size in bytes 22-23
    int compression = -1;  // DCE, bit 7 of byte 14
};

}  // namespace

ScsiCommands& ScsiCommands::expect(i32 status) {
    CdbIssuer().SetExpectedStatus(status);
    return *this;
}

// ---- generic CDBs -------------------------------------------------------------------------------

bool ScsiCommands::IssueCdb6(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return issue(op, [&] { return CdbIssuer().IssueCdb(op, b1, b2, b3, b4, b5); });
}
bool ScsiCommands::IssueCdb6Good(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectGood).IssueCdb6(op, b1, b2, b3, b4, b5);
}
bool ScsiCommands::IssueCdb6Check(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectCheck).IssueCdb6(op, b1, b2, b3, b4, b5);
}
bool ScsiCommands::IssueCdb6Any(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectAny).IssueCdb6(op, b1, b2, b3, b4, b5);
}

bool ScsiCommands::IssueCdb10(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return issue(op, [&] { return CdbIssuer().IssueCdb(op, b1, b2, b3, b4, b5, b6, b7, b8, b9); });
}
bool ScsiCommands::IssueCdb10Good(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return expect(ExpectGood).IssueCdb10(op, b1, b2, b3, b4, b5, b6, b7, b8, b9);
}
bool ScsiCommands::IssueCdb10Check(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return expect(ExpectCheck).IssueCdb10(op, b1, b2, b3, b4, b5, b6, b7, b8, b9);
}
bool ScsiCommands::IssueCdb10Any(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return expect(ExpectAny).IssueCdb10(op, b1, b2, b3, b4, b5, b6, b7, b8, b9);
}

bool ScsiCommands::IssueCdb12(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9,
                              ui8 b10, ui8 b11) {
    return issue(op, [&] { return CdbIssuer().IssueCdb(op, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11); });
}
bool ScsiCommands::IssueCdb12Good(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9,
                                  ui8 b10, ui8 b11) {
    return expect(ExpectGood).IssueCdb12(op, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11);
}
bool ScsiCommands::IssueCdb12Check(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9,
                                   ui8 b10, ui8 b11) {
    return expect(ExpectCheck).IssueCdb12(op, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11);
}
bool ScsiCommands::IssueCdb12Conflict(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8,
                                      ui8 b9, ui8 b10, ui8 b11) {
    return expect(ExpectConflict).IssueCdb12(op, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11);
}

bool ScsiCommands::IssueCdb16(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9,
                              ui8 b10, ui8 b11, ui8 b12, ui8 b13, ui8 b14, ui8 b15) {
    return issue(op, [&] {
        return CdbIssuer().IssueCdb(op, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15);
    });
}
bool ScsiCommands::IssueCdb16Good(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9,
                                  ui8 b10, ui8 b11, ui8 b12, ui8 b13, ui8 b14, ui8 b15) {
    return expect(ExpectGood).IssueCdb16(op, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15);
}
bool ScsiCommands::IssueCdb16Check(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9,
                                   ui8 b10, ui8 b11, ui8 b12, ui8 b13, ui8 b14, ui8 b15) {
    return expect(ExpectCheck).IssueCdb16(op, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15);
}
bool ScsiCommands::IssueCdb16Conflict(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8,
                                      ui8 b9, ui8 b10, ui8 b11, ui8 b12, ui8 b13, ui8 b14, ui8 b15) {
    return expect(ExpectConflict).IssueCdb16(op, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15);
}

// ---- the commands ---------------------------------------------------------------------------------

bool ScsiCommands::Erase(ui8 immediate, ui8 longErase) {
    const ui8 b1 = static_cast<ui8>(immediate << 1 | longErase);
    return issue(0x19, [&] { return CdbIssuer().IssueCdb(0x19, b1, 0, 0, 0, 0); });
}
bool ScsiCommands::EraseGood(ui8 immediate, ui8 longErase) { return expect(ExpectGood).Erase(immediate, longErase); }
bool ScsiCommands::EraseCheck(ui8 immediate, ui8 longErase) { return expect(ExpectCheck).Erase(immediate, longErase); }

bool ScsiCommands::Inquiry(ui8 evpd, ui8 page, ui8 length) {
    return issue(0x12, [&] { return InquiryCommand().IssueInquiry(evpd, page, length); });
}
bool ScsiCommands::InquiryGood(ui8 evpd, ui8 page, ui8 length) { return expect(ExpectGood).Inquiry(evpd, page, length); }
bool ScsiCommands::InquiryCheck(ui8 evpd, ui8 page, ui8 length) {
    return expect(ExpectCheck).Inquiry(evpd, page, length);
}
bool ScsiCommands::InquiryFull(ui8 evpd, ui8 page, ui8 length) { return expect(ExpectFull).Inquiry(evpd, page, length); }

bool ScsiCommands::Locate10(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return issue(0x2B, [&] { return LocateCommand().Issue(b1, b2, b3, b4, b5, b6, b7, b8, b9); });
}
bool ScsiCommands::Locate10Good(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return expect(ExpectGood).Locate10(b1, b2, b3, b4, b5, b6, b7, b8, b9);
}
bool ScsiCommands::Locate10Check(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return expect(ExpectCheck).Locate10(b1, b2, b3, b4, b5, b6, b7, b8, b9);
}
bool ScsiCommands::Locate10Any(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return expect(ExpectAny).Locate10(b1, b2, b3, b4, b5, b6, b7, b8, b9);
}
bool ScsiCommands::Locate10BlockGood(DWORD position) {
    return Locate10Good(0, 0, byteOf(position, 24), byteOf(position, 16), byteOf(position, 8), byteOf(position, 0),
                        0, 0, 0);
}

bool ScsiCommands::LogSelect(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return issue(0x4C, [&] { return LogSelectCommand().Issue(b1, b2, b3, b4, b5, b6, b7, b8, b9); });
}
bool ScsiCommands::LogSelectGood(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return expect(ExpectGood).LogSelect(b1, b2, b3, b4, b5, b6, b7, b8, b9);
}
bool ScsiCommands::LogSelectCheck(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return expect(ExpectCheck).LogSelect(b1, b2, b3, b4, b5, b6, b7, b8, b9);
}
bool ScsiCommands::LogSense(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return issue(0x4D, [&] { return LogSenseCommand().Issue(b1, b2, b3, b4, b5, b6, b7, b8, b9); });
}
bool ScsiCommands::LogSenseGood(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return expect(ExpectGood).LogSense(b1, b2, b3, b4, b5, b6, b7, b8, b9);
}
bool ScsiCommands::LogSenseCheck(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return expect(ExpectCheck).LogSense(b1, b2, b3, b4, b5, b6, b7, b8, b9);
}

bool ScsiCommands::MaintenanceIn(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10,
                                 ui8 b11) {
    return issue(0xA3, [&] { return MaintenanceInCommand().Issue(b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11); });
}
bool ScsiCommands::MaintenanceInGood(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10,
                                     ui8 b11) {
    return expect(ExpectGood).MaintenanceIn(b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11);
}
bool ScsiCommands::MaintenanceInCheck(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10,
                                      ui8 b11) {
    return expect(ExpectCheck).MaintenanceIn(b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11);
}
bool ScsiCommands::MaintenanceInConflict(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9,
                                         ui8 b10, ui8 b11) {
    return expect(ExpectConflict).MaintenanceIn(b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11);
}
bool ScsiCommands::MaintenanceInAny(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10,
                                    ui8 b11) {
    return expect(ExpectAny).MaintenanceIn(b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11);
}
bool ScsiCommands::MaintenanceOut(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10,
                                  ui8 b11) {
    return issue(0xA4, [&] { return MaintenanceOutCommand().Issue(b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11); });
}
bool ScsiCommands::MaintenanceOutGood(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9,
                                      ui8 b10, ui8 b11) {
    return expect(ExpectGood).MaintenanceOut(b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11);
}
bool ScsiCommands::MaintenanceOutCheck(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9,
                                       ui8 b10, ui8 b11) {
    return expect(ExpectCheck).MaintenanceOut(b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11);
}
bool ScsiCommands::MaintenanceOutConflict(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9,
                                          ui8 b10, ui8 b11) {
    return expect(ExpectConflict).MaintenanceOut(b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11);
}
bool ScsiCommands::MaintenanceOutAny(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10,
                                     ui8 b11) {
    return expect(ExpectAny).MaintenanceOut(b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11);
}

bool ScsiCommands::ModeSelect6(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return issue(0x15, [&] { return ModeSelectCommand().Issue(b1, b2, b3, b4, b5); });
}
bool ScsiCommands::ModeSelect6Good(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectGood).ModeSelect6(b1, b2, b3, b4, b5);
}

bool ScsiCommands::SetBlockMode(ui8 fixed) {
    return issue(0x15, [&] { return ModeSelectCommand().SelectBlockMode(fixed); });
}

namespace {

bool editDefaultPage(ScsiCommands& commands, DWORD size, const DefaultPageEdit& edit) {
    if (!commands.ModeSense6Good(0, edit.pageByte, 0, 28, 0)) return false;
    const DWORD read = get_f_stats("BR");
    if (read != 28) {
        char line[100];
        FormatText(line, sizeof line, "Expected %d bytes of Mode Sense Data, Actual=%ld\r\n", 28, read);
        LogStandard(line);
        return false;
    }
    const ui32 n = edit.whole ? 28 : 12;
    ui8 list[28];
    for (ui32 i = 0; i < n; ++i) list[i] = get_byte("R", i);
    CdbIssuer().SetBlockSize(size);
    list[0] = list[1] = 0;
    list[9] = byteOf(size, 16);
    list[10] = byteOf(size, 8);
    list[11] = byteOf(size, 0);
    if (edit.burst >= 0) {
        list[22] = byteOf(static_cast<DWORD>(edit.burst), 8);
        list[23] = byteOf(static_cast<DWORD>(edit.burst), 0);
    }
    if (edit.compression >= 0)
        list[14] = static_cast<ui8>(edit.compression ? (list[14] | 0x80) : (list[14] & 0x7F));
    dmarst("W");
    for (ui32 i = 0; i < n; ++i) put_byte("W", i, list[i]);
    return edit.whole ? commands.ModeSelect6Good(0x10, 0, 0, 0x1C, 0) : commands.ModeSelect6Good(0x00, 0, 0, 0x0C, 0);
}

}  // namespace

bool ScsiCommands::SetBlockSize(DWORD size) { return editDefaultPage(*this, size, {0x82, false}); }

bool ScsiCommands::SetBlockSizeAndBurst(DWORD size, DWORD burst) {
    return editDefaultPage(*this, size, {0x82, true, static_cast<int>(burst & 0xFFFF)});
}

bool ScsiCommands::SetBlockSizeAndCompression(DWORD size, BYTE on) {
    return editDefaultPage(*this, size, {0x8F, true, -1, on ? 1 : 0});
}

bool ScsiCommands::ModifyModePageFields(ui8 pageByte, ui8 subpage, BYTE* offsets, const BYTE* positions,
                                        const int* widths, const BYTE* values, int count) {
    if (!ModeSense6Good(0, pageByte, subpage, 0xFF, 0)) return false;
    const DWORD read = GetBytesRead(0);
    ui8 page[256] = {};
    const DWORD n = read > sizeof page ? sizeof page : read;
    for (DWORD i = 0; i < n; ++i) page[i] = get_byte("R", i);
    page[0] = 0;
    for (int f = 0; f < count; ++f) {
        if (pageByte != 0) offsets[f] = static_cast<BYTE>(offsets[f] + 12);
        const unsigned low = positions[f];
        const unsigned high = low + static_cast<unsigned>(widths[f]);
        const unsigned keep = ((1u << low) - 1u) | (high >= 8 ? 0u : (0xFFu << high));
        ui8& b = page[offsets[f]];
        b = static_cast<ui8>((b & keep) | (static_cast<unsigned>(values[f]) << low));
    }
    dmarst("W");
    for (DWORD i = 0; i < n; ++i) put_byte("W", i, page[i]);
    return ModeSelect6Good(0x10, 0, 0, static_cast<ui8>(n), 0);
}

bool ScsiCommands::ModifyModePageField(ui8 pageByte, ui8 subpage, BYTE offset, BYTE position, int width, BYTE value) {
    return ModifyModePageFields(pageByte, subpage, &offset, &position, &width, &value, 1);
}

bool ScsiCommands::ModeSense6(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return issue(0x1A, [&] { return ModeSenseCommand().Issue(b1, b2, b3, b4, b5); });
}
bool ScsiCommands::ModeSense6Good(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectGood).ModeSense6(b1, b2, b3, b4, b5);
}
bool ScsiCommands::ModeSense6Conflict(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectConflict).ModeSense6(b1, b2, b3, b4, b5);
}
bool ScsiCommands::ModeSense6Any(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectAny).ModeSense6(b1, b2, b3, b4, b5);
}

bool ScsiCommands::PersistentReserveIn(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return issue(0x5E, [&] {
        dmarst("A");
        return PersistentReserveInCommand().Issue(b1, b2, b3, b4, b5, b6, b7, b8, b9);
    });
}
bool ScsiCommands::PersistentReserveInGood(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return expect(ExpectGood).PersistentReserveIn(b1, b2, b3, b4, b5, b6, b7, b8, b9);
}
bool ScsiCommands::PersistentReserveInConflict(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8,
                                               ui8 b9) {
    return expect(ExpectConflict).PersistentReserveIn(b1, b2, b3, b4, b5, b6, b7, b8, b9);
}
bool ScsiCommands::PersistentReserveInAny(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return expect(ExpectAny).PersistentReserveIn(b1, b2, b3, b4, b5, b6, b7, b8, b9);
}
bool ScsiCommands::PersistentReserveOut(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return issue(0x5F, [&] { return PersistentReserveOutCommand().Issue(b1, b2, b3, b4, b5, b6, b7, b8, b9); });
}
bool ScsiCommands::PersistentReserveOutGood(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return expect(ExpectGood).PersistentReserveOut(b1, b2, b3, b4, b5, b6, b7, b8, b9);
}
bool ScsiCommands::PersistentReserveOutConflict(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8,
                                                ui8 b9) {
    return expect(ExpectConflict).PersistentReserveOut(b1, b2, b3, b4, b5, b6, b7, b8, b9);
}
bool ScsiCommands::PersistentReserveOutCheck(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return expect(ExpectCheck).PersistentReserveOut(b1, b2, b3, b4, b5, b6, b7, b8, b9);
}
bool ScsiCommands::PersistentReserveOutAny(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return expect(ExpectAny).PersistentReserveOut(b1, b2, b3, b4, b5, b6, b7, b8, b9);
}

bool ScsiCommands::PreventAllow(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return issue(0x1E, [&] { return PreventAllowCommand().Issue(b1, b2, b3, b4, b5); });
}
bool ScsiCommands::PreventAllowGood(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectGood).PreventAllow(b1, b2, b3, b4, b5);
}
bool ScsiCommands::PreventAllowAny(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectAny).PreventAllow(b1, b2, b3, b4, b5);
}
bool ScsiCommands::PreventAllowConflict(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectConflict).PreventAllow(b1, b2, b3, b4, b5);
}

bool ScsiCommands::Read6(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    const bool ok = issue(0x08, [&] { return Read6Command().Issue(b1, b2, b3, b4, b5); });
    if (!ok) logFixedFailure("Fixed Read Failed, Block Size = %ld, Block Count = %ld\r\n", b1, count24(b2, b3, b4));
    return ok;
}
bool ScsiCommands::Read6Good(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectGood).Read6(b1, b2, b3, b4, b5);
}
bool ScsiCommands::Read6Any(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) { return expect(ExpectAny).Read6(b1, b2, b3, b4, b5); }
bool ScsiCommands::Read6Fixed(DWORD count) {
    return Read6(0x01, byteOf(count, 16), byteOf(count, 8), byteOf(count, 0), 0);
}
bool ScsiCommands::Read6FixedGood(DWORD count) { return expect(ExpectGood).Read6Fixed(count); }
bool ScsiCommands::Read6FixedAny(DWORD count) { return expect(ExpectAny).Read6Fixed(count); }
bool ScsiCommands::Read6FixedCheck(DWORD count) { return expect(ExpectCheck).Read6Fixed(count); }
bool ScsiCommands::Read6Variable(DWORD length, ui8 sili) {
    return Read6(sili ? 0x02 : 0x00, byteOf(length, 16), byteOf(length, 8), byteOf(length, 0), 0);
}
bool ScsiCommands::Read6VariableGood(DWORD length, ui8 sili) { return expect(ExpectGood).Read6Variable(length, sili); }
bool ScsiCommands::Read6VariableCheck(DWORD length, ui8 sili) {
    return expect(ExpectCheck).Read6Variable(length, sili);
}
bool ScsiCommands::Read6VariableFull(DWORD length, ui8 sili) { return expect(ExpectFull).Read6Variable(length, sili); }
bool ScsiCommands::Read6VariableAny(DWORD length, ui8 sili) { return expect(ExpectAny).Read6Variable(length, sili); }

bool ScsiCommands::ReadBlockLimits() {
    if (TargetType == 4 || TargetType == 8) {
        CdbIssuer().SetExpectedStatus(ExpectGood);
        return true;
    }
    return issue(0x05, [&] { return ReadBlockLimitsCommand().Issue(); });
}
bool ScsiCommands::ReadBlockLimitsGood() { return expect(ExpectGood).ReadBlockLimits(); }

bool ScsiCommands::ReadBuffer(DWORD length, ui8 mode, ui8 bufferId, DWORD offset) {
    auto send = [&] { return ReadBufferCommand().IssueReadBuffer(length, mode, bufferId, offset, 0); };
    if (mode == 3) {
        // A descriptor read is part of a dump: it goes even after a stop, with the dump time-out.
        SetTimeoutIfChanged(InitDumpCmndTimeout);
        return CheckCommandStatus(send());
    }
    return issue(0x3C, send);
}
bool ScsiCommands::ReadBufferGood(DWORD length, ui8 mode, ui8 bufferId, DWORD offset) {
    return expect(ExpectGood).ReadBuffer(length, mode, bufferId, offset);
}

bool ScsiCommands::ReadPosition() {
    return issue(0x34, [&] { return ReadPositionCommand().Issue(); });
}
bool ScsiCommands::ReadPositionGood() { return expect(ExpectGood).ReadPosition(); }
bool ScsiCommands::ReadPositionLong() {
    return issue(0x34, [&] { return ReadPositionCommand().IssueLong(); });
}
bool ScsiCommands::ReadPositionLongGood() { return expect(ExpectGood).ReadPositionLong(); }

bool ScsiCommands::Release10(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return issue(0x57, [&] { return Release10Command().Issue(b1, b2, b3, b4, b5, b6, b7, b8, b9); });
}
bool ScsiCommands::Release10Good(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return expect(ExpectGood).Release10(b1, b2, b3, b4, b5, b6, b7, b8, b9);
}
bool ScsiCommands::Release10ThirdParty(ui8 thirdParty, ui8 deviceId, ui8 longId) {
    return issue(0x57, [&] { return Release10Command().Release(thirdParty, deviceId, longId); });
}
bool ScsiCommands::Release10ThirdPartyGood(ui8 thirdParty, ui8 deviceId, ui8 longId) {
    return expect(ExpectGood).Release10ThirdParty(thirdParty, deviceId, longId);
}
bool ScsiCommands::Release6(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return issue(0x17, [&] { return Release6Command().Issue(b1, b2, b3, b4, b5); });
}
bool ScsiCommands::Release6Good(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectGood).Release6(b1, b2, b3, b4, b5);
}
bool ScsiCommands::Release6Any(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectAny).Release6(b1, b2, b3, b4, b5);
}

bool ScsiCommands::ReportLuns() {
    return issue(0xA0, [&] { return ReportLunsCommand().Issue(1); });
}
bool ScsiCommands::ReportLunsGood() { return expect(ExpectGood).ReportLuns(); }
bool ScsiCommands::ReportLunsAny() { return expect(ExpectAny).ReportLuns(); }

bool ScsiCommands::RequestSense(BYTE check, int row, BYTE log) {
    RequestSenseCommand sense;
    if (!issue(0x03, [&] { return sense.Fetch(); })) return false;
    return check == 1 ? sense.CheckExpectedSense(row, log) : true;
}
bool ScsiCommands::RequestSenseGood(BYTE check, int row, BYTE log) {
    return expect(ExpectGood).RequestSense(check, row, log);
}

bool ScsiCommands::Reserve10(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return issue(0x56, [&] { return Reserve10Command().Issue(b1, b2, b3, b4, b5, b6, b7, b8, b9); });
}
bool ScsiCommands::Reserve10Good(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return expect(ExpectGood).Reserve10(b1, b2, b3, b4, b5, b6, b7, b8, b9);
}
bool ScsiCommands::Reserve10Check(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    return expect(ExpectCheck).Reserve10(b1, b2, b3, b4, b5, b6, b7, b8, b9);
}
bool ScsiCommands::Reserve10ThirdParty(ui8 thirdParty, ui8 deviceId, ui8 longId) {
    return issue(0x56, [&] { return Reserve10Command().Reserve(thirdParty, deviceId, longId); });
}
bool ScsiCommands::Reserve10ThirdPartyGood(ui8 thirdParty, ui8 deviceId, ui8 longId) {
    return expect(ExpectGood).Reserve10ThirdParty(thirdParty, deviceId, longId);
}
bool ScsiCommands::Reserve10ThirdPartyCheck(ui8 thirdParty, ui8 deviceId, ui8 longId) {
    return expect(ExpectCheck).Reserve10ThirdParty(thirdParty, deviceId, longId);
}
bool ScsiCommands::Reserve10ThirdPartyConflict(ui8 thirdParty, ui8 deviceId, ui8 longId) {
    return expect(ExpectConflict).Reserve10ThirdParty(thirdParty, deviceId, longId);
}
bool ScsiCommands::Reserve6(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return issue(0x16, [&] { return Reserve6Command().Issue(b1, b2, b3, b4, b5); });
}
bool ScsiCommands::Reserve6Good(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectGood).Reserve6(b1, b2, b3, b4, b5);
}
bool ScsiCommands::Reserve6Conflict(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectConflict).Reserve6(b1, b2, b3, b4, b5);
}

bool ScsiCommands::Rewind() {
    if (TargetType == 4 || TargetType == 8) {
        // These targets take opcode 0x0B in place of REWIND, with the time-out of opcode 0.
        if (OperatorStopped()) {
            CdbIssuer().SetExpectedStatus(ExpectGood);
            return false;
        }
        SelectCommandTimeout(0x00);
        CdbIssuer issuer;
        const i16 r = cdb6(0x0B, 0, 0, 0, 0, 0);
        issuer.LogCdb(false);
        issuer.ReportCommandTimeout(r, 0xFF);
        return CheckCommandStatus(r);
    }
    return issue(0x01, [&] { return RewindCommand().Issue(); });
}
bool ScsiCommands::RewindGood() { return expect(ExpectGood).Rewind(); }
bool ScsiCommands::RewindCheck() { return expect(ExpectCheck).Rewind(); }

bool ScsiCommands::Space6(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return issue(0x11, [&] { return SpaceCommand().Issue(b1, b2, b3, b4, b5); });
}
bool ScsiCommands::Space6Good(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectGood).Space6(b1, b2, b3, b4, b5);
}
bool ScsiCommands::Space6Check(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectCheck).Space6(b1, b2, b3, b4, b5);
}

bool ScsiCommands::TestUnitReady(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return issue(0x00, [&] { return TestUnitReadyCommand().Issue(b1, b2, b3, b4, b5); });
}
bool ScsiCommands::TestUnitReadyGood(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectGood).TestUnitReady(b1, b2, b3, b4, b5);
}
bool ScsiCommands::TestUnitReadyConflict(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectConflict).TestUnitReady(b1, b2, b3, b4, b5);
}
bool ScsiCommands::TestUnitReadyAny(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectAny).TestUnitReady(b1, b2, b3, b4, b5);
}
bool ScsiCommands::TestUnitReadyCheck(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectCheck).TestUnitReady(b1, b2, b3, b4, b5);
}
bool ScsiCommands::TestUnitReadyFull(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectFull).TestUnitReady(b1, b2, b3, b4, b5);
}
bool ScsiCommands::TestUnitReadyBusy(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectBusy).TestUnitReady(b1, b2, b3, b4, b5);
}

bool ScsiCommands::Verify6(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return issue(0x13, [&] { return VerifyCommand().Issue(b1, b2, b3, b4, b5); });
}
bool ScsiCommands::Verify6Good(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectGood).Verify6(b1, b2, b3, b4, b5);
}
bool ScsiCommands::Verify6Any(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectAny).Verify6(b1, b2, b3, b4, b5);
}
bool ScsiCommands::Verify6Variable(DWORD length) {
    return Verify6(0, byteOf(length, 16), byteOf(length, 8), byteOf(length, 0), 0);
}
bool ScsiCommands::Verify6VariableGood(DWORD length) { return expect(ExpectGood).Verify6Variable(length); }
bool ScsiCommands::Verify6VariableCheck(DWORD length) { return expect(ExpectCheck).Verify6Variable(length); }
bool ScsiCommands::Verify6VariableAny(DWORD length) { return expect(ExpectAny).Verify6Variable(length); }

bool ScsiCommands::Write6(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    const bool ok = issue(0x0A, [&] { return Write6Command().Issue(b1, b2, b3, b4, b5); });
    if (!ok) logFixedFailure("Fixed Write Failed, Block Size = %ld, Block Count = %ld\r\n", b1, count24(b2, b3, b4));
    return ok;
}
bool ScsiCommands::Write6Good(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectGood).Write6(b1, b2, b3, b4, b5);
}
bool ScsiCommands::Write6Any(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectAny).Write6(b1, b2, b3, b4, b5);
}
bool ScsiCommands::Write6Fixed(DWORD count) {
    return Write6(0x01, byteOf(count, 16), byteOf(count, 8), byteOf(count, 0), 0);
}
bool ScsiCommands::Write6FixedGood(DWORD count) { return expect(ExpectGood).Write6Fixed(count); }
bool ScsiCommands::Write6FixedAny(DWORD count) { return expect(ExpectAny).Write6Fixed(count); }
bool ScsiCommands::Write6Variable(DWORD length) {
    return Write6(0x00, byteOf(length, 16), byteOf(length, 8), byteOf(length, 0), 0);
}
bool ScsiCommands::Write6VariableGood(DWORD length) { return expect(ExpectGood).Write6Variable(length); }
bool ScsiCommands::Write6VariableConflict(DWORD length) { return expect(ExpectConflict).Write6Variable(length); }
bool ScsiCommands::Write6VariableCheck(DWORD length) { return expect(ExpectCheck).Write6Variable(length); }
bool ScsiCommands::Write6VariableAny(DWORD length) { return expect(ExpectAny).Write6Variable(length); }
bool ScsiCommands::Write6VariableFull(DWORD length) { return expect(ExpectFull).Write6Variable(length); }

bool ScsiCommands::WriteEchoBuffer(ui8 length) {
    return issue(0x3B, [&] { return WriteBufferCommand().WriteEcho(length); });
}
bool ScsiCommands::WriteEchoBufferGood(ui8 length) { return expect(ExpectGood).WriteEchoBuffer(length); }

bool ScsiCommands::WriteBufferData(ui8 mode, ui8 bufferId, DWORD offset, DWORD length) {
    SetTimeoutIfChanged(InitDumpCmndTimeout);
    return CheckCommandStatus(WriteBufferCommand().Issue(mode, bufferId, offset, length));
}
bool ScsiCommands::WriteBufferDataGood(ui8 mode, ui8 bufferId, DWORD offset, DWORD length) {
    return expect(ExpectGood).WriteBufferData(mode, bufferId, offset, length);
}

bool ScsiCommands::WriteFilemarks(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return issue(0x10, [&] { return WriteFilemarksCommand().Issue(b1, b2, b3, b4, b5); });
}
bool ScsiCommands::WriteFilemarksGood(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectGood).WriteFilemarks(b1, b2, b3, b4, b5);
}
bool ScsiCommands::WriteFilemarksCheck(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectCheck).WriteFilemarks(b1, b2, b3, b4, b5);
}
bool ScsiCommands::WriteFilemarksAny(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    return expect(ExpectAny).WriteFilemarks(b1, b2, b3, b4, b5);
}

bool ScsiCommands::Unload(BYTE hold) { return IssueCdb6Good(0x1B, 0, 0, 0, hold ? 0x08 : 0x00, 0); }
bool ScsiCommands::Load() { return IssueCdb6Good(0x1B, 0, 0, 0, 0x01, 0); }

// ---- accessors ----------------------------------------------------------------------------------

WORD ScsiCommands::GetInitImmediateCmndTimeout() const { return InitImmediateCmndTimeout; }
WORD ScsiCommands::GetInitDumpCmndTimeout() const { return InitDumpCmndTimeout; }
WORD ScsiCommands::GetInitCmndTimeout() const { return InitCmndTimeout; }
WORD ScsiCommands::GetInitRewindTimeout() const { return InitRewindTimeout; }
WORD ScsiCommands::GetInitSpaceTimeout() const { return InitSpaceTimeout; }
DWORD ScsiCommands::GetInitDriveReadyTimeout() const { return InitDriveReadyTimeout; }
WORD ScsiCommands::GetMiscCmndFrequencyWaitingForReady() const { return MiscCmndFrequencyWaitingForReady; }
DWORD ScsiCommands::GetDriveFixedBlockSize() const { return DriveFixedBlockSize; }
bool ScsiCommands::TargetTypeIs4() const { return TargetType == 4; }
bool ScsiCommands::TargetTypeIs8() const { return TargetType == 8; }
bool ScsiCommands::TargetTypeIs4Or8() const { return TargetType == 4 || TargetType == 8; }
bool ScsiCommands::TargetTypeIs0() const { return TargetType == 0; }
bool ScsiCommands::TargetTypeIs5() const { return TargetType == 5; }
bool ScsiCommands::TargetTypeIs6() const { return TargetType == 6; }
bool ScsiCommands::TargetTypeIs7() const { return TargetType == 7; }
bool ScsiCommands::FibreChipIs1() const { return FibreChip == 1; }
DWORD ScsiCommands::GetExpectedReadLength() const { return CdbIssuer().ExpectedLength(); }
DWORD ScsiCommands::GetFixedBlockSize() const { return CdbIssuer().BlockSize(); }
BYTE ScsiCommands::GetTransportFibre() const { return TransportFibre; }
BYTE ScsiCommands::GetTransportSas() const { return TransportSas; }
BYTE ScsiCommands::GetTransportParallel() const { return TransportParallel; }
BYTE ScsiCommands::GetIsMorvaleDrive() const { return IsMorvaleDrive; }
BYTE ScsiCommands::GetIsHvrk600() const { return IsHvrk600; }
BYTE ScsiCommands::GetIsVrkP3() const { return IsVrkP3; }
BYTE ScsiCommands::GetIsHvrk320OrUltraVrk1() const { return IsHvrk320 || IsUltraVrk1; }
void ScsiCommands::SetTransportParallel(BYTE on) { TransportParallel = on; }
void ScsiCommands::SetIsMorvaleDrive(BYTE on) { IsMorvaleDrive = on; }
void ScsiCommands::SetIsHvrk600(BYTE on) { IsHvrk600 = on; }
void ScsiCommands::SetIsVrkP3(BYTE on) { IsVrkP3 = on; }
void ScsiCommands::SetIsUltraVrk1(BYTE on) { IsUltraVrk1 = on; }
void ScsiCommands::SetIsHvrk320(BYTE on) { IsHvrk320 = on; }
void ScsiCommands::SetLogoutAfterLos(BYTE on) { LogoutAfterLos = on; }
void ScsiCommands::SetCommandQueuing(BYTE on) { CommandQueuing = on; }
BYTE ScsiCommands::GetInquiryByte0() const { return DriveIdentity.standard[0]; }
BYTE ScsiCommands::GetFirmwareLevel() const { return DriveIdentity.standard[37]; }
BYTE ScsiCommands::GetSerialPageLength() const { return DriveIdentity.serialPage[3]; }
BYTE ScsiCommands::GetSpc3Compliant() const { return Spc3Compliant; }
BYTE ScsiCommands::GetStoredSenseKey() const { return ParseSenseCopy().key; }
BYTE ScsiCommands::GetMediumPresent() const { return MediumPresent; }
void ScsiCommands::SetMediumPresent(BYTE on) { MediumPresent = on; }
BYTE ScsiCommands::GetVariableBlocksWritten() const { return VariableBlocksWritten; }
void ScsiCommands::SetVariableBlocksWritten(BYTE on) { VariableBlocksWritten = on; }
DWORD ScsiCommands::GetVariableBlocksMin() const { return VariableBlocksMin; }
void ScsiCommands::SetVariableBlocksMin(DWORD size) { VariableBlocksMin = size; }
DWORD ScsiCommands::GetVariableBlocksMax() const { return VariableBlocksMax; }
void ScsiCommands::SetVariableBlocksMax(DWORD size) { VariableBlocksMax = size; }
BYTE ScsiCommands::GetReadPrepared() const { return ReadPrepared; }
void ScsiCommands::SetReadPrepared(BYTE on) { ReadPrepared = on; }
BYTE ScsiCommands::GetRewindPrepared() const { return RewindPrepared; }
void ScsiCommands::SetRewindPrepared(BYTE on) { RewindPrepared = on; }
BYTE ScsiCommands::GetOptimizedPrepared() const { return OptimizedPrepared; }
void ScsiCommands::SetOptimizedPrepared(BYTE on) { OptimizedPrepared = on; }
BYTE ScsiCommands::GetSasVarWriteBlockSizeOnlyMultiple4() const { return SasVarWriteBlockSizeOnlyMultiple4; }
BYTE ScsiCommands::GetSasSkipThisTest() const { return SasSkipThisTest; }
BYTE ScsiCommands::GetSasNoDataCompare() const { return SasNoDataCompare; }
BYTE ScsiCommands::GetGoldValidation() const { return GoldValidation; }
BYTE ScsiCommands::GetCodeImageMode() const { return CodeImageMode; }
BYTE ScsiCommands::GetDataPatternFill8b() const { return DataPatternFill8b; }
BYTE ScsiCommands::GetDataPatternFillbcb() const { return DataPatternFillbcb; }
BYTE ScsiCommands::GetDataPatternFillbcdw() const { return DataPatternFillbcdw; }
BYTE ScsiCommands::GetDataPatternFillbcw() const { return DataPatternFillbcw; }
BYTE ScsiCommands::GetDataPatternFillbyte() const { return DataPatternFillbyte; }
BYTE ScsiCommands::GetDataPatternFilld() const { return DataPatternFilld; }
BYTE ScsiCommands::GetDataPatternFilli() const { return DataPatternFilli; }
BYTE ScsiCommands::GetDataPatternFillk() const { return DataPatternFillk; }
BYTE ScsiCommands::GetDataPatternFillpr() const { return DataPatternFillpr; }
BYTE ScsiCommands::GetDataPatternLoadbinbuf() const { return DataPatternLoadbinbuf; }
void ScsiCommands::AddTestCount(DWORD n) { TestCount += n; }
void ScsiCommands::AddSkipTopologySpecific(DWORD n) { SkipTopologySpecific += n; }
void ScsiCommands::AddSkipTapeRequired(DWORD n) { SkipTapeRequired += n; }
void ScsiCommands::AddSkipTapeCommandsRequired(DWORD n) { SkipTapeCommandsRequired += n; }
void ScsiCommands::AddSkipOlderDrive(DWORD n) { SkipOlderDrive += n; }
void ScsiCommands::AddSkipFirmwareBug() { ++SkipFirmwareBugs; }
void ScsiCommands::AddSkipFirmwareNotImplemented() { ++SkipFirmwareNotImplemented; }
