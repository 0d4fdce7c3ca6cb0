#include "zedaz/CommonVal/CdbIssuer.h"

#include <cstring>

#include "compliance/framework/zedaz_interface.h"
#include "device/sense.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

namespace {

// The fixed-format part of the sense the tester kept of the last command.
ParsedSense testerSense() {
    ui8 bytes[18];
    for (ui32 i = 0; i < sizeof bytes; ++i) bytes[i] = get_byte("S", i);
    return ParseSense(bytes, sizeof bytes);
}

struct IssuerState {
    i32 expectedStatus = 0;
    i32 actualStatus = 0;
    ui32 lunLow = 0;
    ui32 lunHigh = 0;
    ui32 blockSize = 0;
    ui32 expectedLength = 0;
    char prevLine[200] = {};
    ui8 prevCdb[16] = {};
    ui32 maskedDataOut = 0;
};

IssuerState& state() {
    static IssuerState s;
    return s;
}

ui32 be(const ui8* c, int first, int last) {
    ui32 v = 0;
    for (int i = first; i <= last; ++i) v = (v << 8) | c[i];
    return v;
}

bool typesWithTransferLength() { return IsFibre() || IsHbaZedaz(); }

// The CDB part of a CDB-log line: name, marker and the bytes of the opcode's log length.
void formatCdbText(char* out, size_t size, const ui8* c, bool microprogrammed) {
    char head[200];
    FormatText(head, sizeof head, "%-13s:%c%02X %02X %02X %02X %02X %02X", OpcodeNames[c[0]],
               microprogrammed ? '*' : ' ', c[0], c[1], c[2], c[3], c[4], c[5]);
    switch (CdbLogLength(c[0])) {
        case 10: FormatText(out, size, "%s %02X %02X %02X %02X       ", head, c[6], c[7], c[8], c[9]); break;
        case 12:
            FormatText(out, size, "%s %02X %02X %02X %02X %02X %02X ", head, c[6], c[7], c[8], c[9], c[10], c[11]);
            break;
        case 16:
            FormatText(out, size, "%s %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X", head, c[6], c[7], c[8],
                       c[9], c[10], c[11], c[12], c[13], c[14], c[15]);
            break;
        default: FormatText(out, size, "%s                   ", head); break;
    }
}

// The bytes a CDB sends out, as the command-error report shows them (at most 100).
ui32 dataOutCount(const ui8* c) {
    ui32 n = 0;
    switch (c[0]) {
        case 0x15: n = c[4]; break;
        case 0x1D: n = be(c, 3, 4); break;
        case 0x4C:
        case 0x56:
        case 0x57:
        case 0x5F: n = be(c, 7, 8); break;
        case 0x3B:
        case 0xA4: n = be(c, 6, 8); break;
        default: break;
    }
    return n > 100 ? 100 : n;
}

// "      0x%.4X: " lines of eight bytes of a tester buffer; the first `masked` bytes as "**".
void dumpBytes(const char* buffer, ui32 count, ui32 masked) {
    char line[200];
    for (ui32 at = 0; at < count; at += 8) {
        int n = FormatText(line, sizeof line, "      0x%.4X: ", at);
        size_t used = n < 0 ? std::strlen(line) : static_cast<size_t>(n);
        for (ui32 i = at; i < at + 8 && i < count; ++i) {
            char item[8];
            if (i < masked)
                std::strcpy(item, "** ");
            else
                FormatText(item, sizeof item, "%.2X ", get_byte(buffer, i));
            std::strncat(line, item, sizeof line - used - 1);
            used = std::strlen(line);
        }
        std::strncat(line, "\r\n", sizeof line - used - 1);
        LogStandard(line);
    }
}

}  // namespace

const char* const OpcodeNames[256] = {
    // 0x00
    "TUR", "Rewind", "Unknown", "Request Sense", "Format Mdium", "Read Blk Lim", "Unknown", "Unknown",
    "Read", "Unknown", "Write", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
    // 0x10
    "Write FM", "Space", "Inquiry", "Verify", "Unknown", "Mode Select", "Reserve Unit", "Release Unit",
    "Unknown", "Erase", "Mode Sense", "Load/Unload", "Rec Diag Res", "Send Diag", "P/A Med Rem", "Unknown",
    // 0x20
    "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
    "Unknown", "Unknown", "Unknown", "Locate", "Unknown", "Unknown", "Unknown", "Unknown",
    // 0x30
    "Unknown", "Unknown", "Unknown", "Unknown", "Read Position", "Unknown", "Unknown", "Unknown",
    "Unknown", "Unknown", "Unknown", "Write Buffer", "Read Buffer", "Unknown", "Unknown", "Unknown",
    // 0x40
    "Unknown", "Unknown", "Unknown", "Unknown", "Rpt Den Suppt", "Unknown", "Unknown", "Unknown",
    "Unknown", "Unknown", "Unknown", "Unknown", "Log Select", "Log Sense", "Unknown", "Unknown",
    // 0x50
    "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Mode Select10", "Reserve10", "Release10",
    "Unknown", "Unknown", "Mode Sense10", "Unknown", "Unknown", "Unknown", "Pers Resv In", "Pers Resv Out",
    // 0x60
    "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
    "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
    // 0x70
    "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
    "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
    // 0x80
    "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
    "Unknown", "Unknown", "Unknown", "Unknown", "Rd Attribute", "Wrt Attribute", "Unknown", "Unknown",
    // 0x90
    "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
    "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
    // 0xA0
    "Rpt LUNS", "Unknown", "Unknown", "Rpt Device ID", "Set Device ID", "Unknown", "Unknown", "Unknown",
    "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
    // 0xB0
    "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
    "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
    // 0xC0
    "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
    "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
    // 0xD0
    "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
    "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
    // 0xE0
    "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
    "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
    // 0xF0
    "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
    "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
};

int CdbLogLength(ui8 op) {
    if (op <= 0x1F) return 6;
    if (op <= 0x5F) return 10;
    if (op >= 0x80 && op <= 0x9F) return 16;
    if (op >= 0xA0 && op <= 0xBF) return 12;
    if (op == 0xFF) return 10;
    return 6;
}

void SetFibreFCP_DL(ui32& length, ui32& direction, const ui8* c) {
    enum : ui32 { None = 0, Out = 1, In = 2 };
    ui32 dir = None;
    ui32 n = 0;
    switch (c[0]) {
        case 0x03:
        case 0x1A: n = c[4], dir = In; break;
        case 0x15: n = c[4], dir = Out; break;
        case 0x12:
        case 0x1C: n = be(c, 3, 4), dir = In; break;
        case 0x1D: n = be(c, 3, 4), dir = Out; break;
        case 0x05: n = 6, dir = In; break;
        case 0x08:
        case 0x0A:
            n = be(c, 2, 4);
            if (c[1] & 0x01) n *= state().blockSize;
            dir = c[0] == 0x08 ? In : Out;
            break;
        case 0x3B: n = be(c, 6, 8), dir = Out; break;
        case 0x3C: n = be(c, 6, 8), dir = In; break;
        case 0x34:
            switch (c[1] & 0x1F) {
                case 0:
                case 1: n = 20; break;
                case 6: n = 32; break;
                case 8: n = be(c, 7, 8); break;
                default: n = 0; break;
            }
            dir = In;
            break;
        case 0x44:
        case 0x4D:
        case 0x5A:
        case 0x5E: n = be(c, 7, 8), dir = In; break;
        case 0x4C:
        case 0x55:
        case 0x56:
        case 0x57:
        case 0x5F: n = be(c, 7, 8), dir = Out; break;
        case 0x8C: n = be(c, 10, 13), dir = In; break;
        case 0x8D: n = be(c, 10, 13), dir = Out; break;
        case 0xA0:
        case 0xA3: n = be(c, 6, 9), dir = In; break;
        case 0xA4: n = be(c, 6, 9), dir = Out; break;
        case 0x00:
        case 0x01:
        case 0x10:
        case 0x11:
        case 0x13:
        case 0x16:
        case 0x17:
        case 0x19:
        case 0x1B:
        case 0x1E:
        case 0x2B: break;
        default:
            if (IsFibre()) {
                char line[100];
                FormatText(line, sizeof line, "SetFibreFCP_DL(), Unsupported OpCode=0x%.2x\r\n", c[0]);
                LogStandard(line);
                PrintScreen("%s", line);
            }
            break;
    }
    length = n;
    direction = n == 0 ? None : dir;
}

bool put_obb_block(ui32 start, ui32 len, const void* data) {
    setfill_buf("W");
    const i16 r = write_buf(start, len, data);
    if (r == 0) return true;
    char line[200];
    FormatText(line, sizeof line, "put_obb_block(%ld, %ld) Failed, Error=0x%8lX", start, len,
               static_cast<ui32>(static_cast<ui16>(r)));
    LogStandard(line);
    return false;
}

void CdbIssuer::SetExpectedStatus(i32 status) {
    state().expectedStatus = status;
    if (status == ExpectAny) {
        set_status_mask(0);
    } else {
        set_status_mask(0xFF);
        set_exp_status(static_cast<ui8>(status));
    }
}

i16 CdbIssuer::IssueCdb(ui8 b0, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    const ui8 c[16] = {b0, b1, b2, b3, b4, b5};
    PrepareCdb(c);
    return finishIssue(cdb6(b0, b1, b2, b3, b4, b5));
}

i16 CdbIssuer::IssueCdb(ui8 b0, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    const ui8 c[16] = {b0, b1, b2, b3, b4, b5, b6, b7, b8, b9};
    PrepareCdb(c);
    return finishIssue(cdb10(b0, b1, b2, b3, b4, b5, b6, b7, b8, b9));
}

i16 CdbIssuer::IssueCdb(ui8 b0, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10,
                        ui8 b11) {
    const ui8 c[16] = {b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11};
    PrepareCdb(c);
    return finishIssue(cdb12(b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11));
}

i16 CdbIssuer::IssueCdb(ui8 b0, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10,
                        ui8 b11, ui8 b12, ui8 b13, ui8 b14, ui8 b15) {
    const ui8 c[16] = {b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15};
    PrepareCdb(c);
    return finishIssue(cdb16(b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15));
}

i16 CdbIssuer::finishIssue(i16 result) {
    LogCdb(false);
    ReportCommandTimeout(result, 0xFF);
    return result;
}

void CdbIssuer::PrepareCdb(const ui8* c) {
    ui32 length = 0, direction = 0;
    SetFibreFCP_DL(length, direction, c);
    if (typesWithTransferLength()) set_xfer_len(static_cast<ui8>(direction), length);
    IssuerState& s = state();
    if (c[0] == 0x08)
        s.expectedLength = be(c, 2, 4) * ((c[1] & 0x01) ? s.blockSize : 1);
    else if (c[0] == 0x3C)
        s.expectedLength = be(c, 6, 8);
    else
        s.expectedLength = 0;
}

void CdbIssuer::LogCdb(bool microprogrammed) {
    IssuerState& s = state();
    s.actualStatus = static_cast<i32>(get_f_status("TE"));
    if (!LogCDBs) return;
    char text[200];
    formatCdbText(text, sizeof text, last_cdb(), microprogrammed);
    const ui32 actual = static_cast<ui32>(s.actualStatus);
    ui32 shown = 0;
    switch (s.expectedStatus) {
        case ExpectCheck: shown = 2; break;
        case ExpectConflict: shown = 0x18; break;
        case ExpectAny: shown = actual; break;
        default: shown = 0; break;
    }
    char line[200];
    FormatText(line, sizeof line, "    %s %2x  %2x  %2X  %2X", text, shown, actual, get_g_info("iid"),
               get_f_status("TID"));
    char withLun[200];
    if (IsScsi())
        FormatText(withLun, sizeof withLun, "%s %2lX", line, get_g_info("lun"));
    else if (s.lunHigh != 0)
        FormatText(withLun, sizeof withLun, "%s %.8lX %.8lX", line, s.lunLow, s.lunHigh);
    else if ((s.lunLow & 0xFFFF) != 0)
        FormatText(withLun, sizeof withLun, "%s %.8lX", line, s.lunLow);
    else if (s.lunLow != 0)
        FormatText(withLun, sizeof withLun, "%s %.4lX", line, s.lunLow >> 16);
    else
        FormatText(withLun, sizeof withLun, "%s    0", line);
    char ended[200];
    if (IsFibre() && s.actualStatus == 2) {
        const ParsedSense sense = testerSense();
        FormatText(ended, sizeof ended, "%s Sense: %d/%.2X/%.2X\r\n", withLun, static_cast<int>(sense.key),
                   sense.asc, sense.ascq);
    } else {
        FormatText(ended, sizeof ended, "%s\r\n", withLun);
    }
    LogFile::WriteChannel(ChannelCdb, ended);
    if (shown != actual) {
        FormatText(line, sizeof line, "Expected status %x did not match actual status %x\r\n", shown, actual);
        LogFile::WriteChannel(ChannelCdb, line);
    }
}

void CdbIssuer::RememberCommand() {
    IssuerState& s = state();
    char text[200];
    formatCdbText(text, sizeof text, last_cdb(), false);
    FormatText(s.prevLine, sizeof s.prevLine, "  %s\r\n", text);
    std::memcpy(s.prevCdb, last_cdb(), sizeof s.prevCdb);
}

void CdbIssuer::ReportUnexpectedStatus(i16 result) {
    const ui32 status = get_f_status("TE");
    const ui16 r = static_cast<ui16>(result);
    char line[200];
    if ((r & 0xFF) == 0xFF) {
        LogStandard("Zedaz Command Status = 0xFF, Command Did not Finish!\r\n");
    } else if (r != 0) {
        LogStandard("Unexpected SCSI Status or Zedaz Command Status!\r\n");
        FormatText(line, sizeof line, "  Exp SCSI Status 0x%lX, Act SCSI Status 0x%lX, ZEDAZ 0x%.4X\r\n",
                   state().expectedStatus, status, r);
        LogStandard(line);
    } else {
        FormatText(line, sizeof line, "Unexpected SCSI Status (0x%X), Expected 0x%lX\r\n", status,
                   state().expectedStatus);
        LogStandard(line);
    }
}

void CdbIssuer::ReportCommandError(bool previous) {
    IssuerState& s = state();
    char line[200];
    if (IsHbaZedaz())
        FormatText(line, sizeof line, "SCSI Command Error (IID: 0x%lX, TID: 0x%lX)\r\n", get_g_info("iid"),
                   get_f_status("TID"));
    else
        FormatText(line, sizeof line, "SCSI Command Error (IID: 0x%lX, TID: 0x%lX  Tag=0x%.4X)\r\n",
                   get_g_info("iid"), get_f_status("TID"), ScsiCommands().GetCommandTag());
    LogStandard(line);
    ui8 cdb[16];
    if (previous) {
        LogStandard(s.prevLine);
        std::memcpy(cdb, s.prevCdb, sizeof cdb);
    } else {
        std::memcpy(cdb, last_cdb(), sizeof cdb);
        char text[200];
        formatCdbText(text, sizeof text, cdb, false);
        FormatText(line, sizeof line, "  %s\r\n", text);
        LogStandard(line);
    }
    const ui32 count = dataOutCount(cdb);
    if (count == 0) return;
    LogStandard("    Data Out:\r\n");
    dumpBytes("W", count, s.maskedDataOut);
}

void CdbIssuer::ReportCommandErrorWithData(ui16 count) {
    ReportCommandError(false);
    LogStandard("    Data In:\r\n");
    dumpBytes("R", count > 1024 ? 1024 : count, 0);
}

bool CdbIssuer::ReportCommandTimeout(i16 result, ui8 opcode) {
    if (!(static_cast<ui16>(result) & 0x04)) return true;
    const ui8 op = opcode == 0xFF ? last_cdb()[0] : opcode;
    char line[200];
    FormatText(line, sizeof line, "***%s Command exceeded %d second timeout!\r\n", OpcodeNames[op],
               get_g_info("ioto"));
    LogStandard(line);
    PrintScreen("\r\n%sPossibly a bugcheck or a lot of retries\r\n", line);
    return false;
}

void CdbIssuer::SetLun(ui32 low, ui32 high) {
    if (IsScsi() || IsHbaZedaz())
        lun(static_cast<ui8>(low));
    else if (IsFibre())
        lun_check(static_cast<ui8>(low));
    else
        return;
    state().lunLow = low;
    state().lunHigh = high;
}

void CdbIssuer::SetLunByte(ui8 number) {
    if (IsScsi())
        lun(number);
    else
        SetLun(static_cast<ui32>(number) << 16, 0);
}

void CdbIssuer::SetFcpDataLength(ui32 direction, ui32 length) {
    if (typesWithTransferLength()) set_xfer_len(static_cast<ui8>(direction), length);
}

void CdbIssuer::SetBlockSize(ui32 size) {
    state().blockSize = size;
    blk_size(size);
}

ui32 CdbIssuer::BytesRead() { return get_f_stats("BR"); }

ui8 CdbIssuer::LastOpcode() { return last_cdb()[0]; }

bool CdbIssuer::CheckReadByte(ui32 offset, ui8 expected) {
    const ui8 actual = get_byte("R", offset);
    if (actual == expected) return true;
    char line[200];
    FormatText(line, sizeof line, "Byte 0x%.2X, Expected Data: 0x%x, Actual Data: 0x%x\r\n", offset, expected, actual);
    LogStandard(line);
    return false;
}

bool CdbIssuer::PutLongPair(ui32 start, ui32 a, ui32 b) {
    const ui8 bytes[8] = {static_cast<ui8>(a >> 24), static_cast<ui8>(a >> 16), static_cast<ui8>(a >> 8),
                          static_cast<ui8>(a),       static_cast<ui8>(b >> 24), static_cast<ui8>(b >> 16),
                          static_cast<ui8>(b >> 8),  static_cast<ui8>(b)};
    return put_obb_block(start, 8, bytes);
}

i32 CdbIssuer::ExpectedStatus() const { return state().expectedStatus; }
i32 CdbIssuer::ActualStatus() const { return state().actualStatus; }
void CdbIssuer::SetActualStatus(i32 status) { state().actualStatus = status; }
ui32 CdbIssuer::BlockSize() const { return state().blockSize; }
ui32 CdbIssuer::ExpectedLength() const { return state().expectedLength; }
void CdbIssuer::SetExpectedLength(ui32 length) { state().expectedLength = length; }
ui32 CdbIssuer::LunLow() const { return state().lunLow; }
ui32 CdbIssuer::LunHigh() const { return state().lunHigh; }
void CdbIssuer::SetMaskedDataOut(ui32 length) { state().maskedDataOut = length; }
