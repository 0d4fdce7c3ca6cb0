// Mode, log and position operations of the utility object. Mode data read by MODE SENSE(6) lies in
// the read buffer as header (4 bytes), one block descriptor (8) and the page, so page byte n is
// buffer byte 12 + n.
#include <cmath>
#include <cstring>

#include "compliance/framework/utilities.h"
#include "compliance/framework/utilities_internal.h"

using namespace zedaz::util;

namespace {

ui8 hi(ui32 v) { return static_cast<ui8>(v >> 8); }
ui8 lo(ui32 v) { return static_cast<ui8>(v); }

void putBe(ui8* out, ui32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<ui8>(value >> (8 * (bytes - 1 - i)));
}

// Where each parameter of the data-compression page lies in an 80-byte answer: the low byte of its
// code and its value, with the field it fills and its log line.
struct CompressionParam {
    ui32 codeAt;
    ui32 valueAt;
    int valueBytes;
    ui32 CompressionStats::*field;
    const char* line;
    const char* gigabytesLine;  // after a bytes field: the amount in gigabytes
};

const CompressionParam kCompressionParams[10] = {
    {5, 8, 2, &CompressionStats::readRatio, " - Read compression ratio = %f", nullptr},
    {11, 14, 2, &CompressionStats::writeRatio, " - Write compression ratio = %f", nullptr},
    {17, 20, 4, &CompressionStats::mbytesToHost, " - Mbytes xfer'd to host = %u", nullptr},
    {25, 28, 4, &CompressionStats::bytesToHost, " - Bytes xfer'd to host = %u", " - Gbytes xfer'd to host = %f"},
    {33, 36, 4, &CompressionStats::mbytesReadFromTape, " - Mbytes read from tape = %u", nullptr},
    {41, 44, 4, &CompressionStats::bytesReadFromTape, " - Bytes read from tape = %u", " - Gbytes read from tape = %f"},
    {49, 52, 4, &CompressionStats::mbytesFromHost, " - Mbytes xfer'd from host = %u", nullptr},
    {57, 60, 4, &CompressionStats::bytesFromHost, " - Bytes xfer'd from host = %u", " - Gbytes xfer'd from host = %f"},
    {65, 68, 4, &CompressionStats::mbytesWrittenToTape, " - Mbytes written to tape = %u", nullptr},
    {73, 76, 4, &CompressionStats::bytesWrittenToTape, " - Bytes written to tape = %u",
     " - Gbytes written to tape = %f"},
};

// One ratio check: the reported ratio (hundredths) against host bytes over tape bytes.
struct RatioCheck {
    const char* divideByZero;
    const char* nonZero;
    const char* tooFar;
    const char* reported;
    const char* calculated;
};

const RatioCheck kReadCheck = {" - Possible divide by zero for read comp.", " - But, read comp. ratio != 0",
                               " - Read compression ratio > 5 percent in error", " - Reported read comp. ratio = %d",
                               " - Calculated read comp. ratio = %d"};
const RatioCheck kWriteCheck = {" - Possible divide by zero for write comp.", " - But, write comp. ratio != 0",
                                " - Write compression ratio > 5 percent in error",
                                " - Reported write comp. ratio = %d", " - Calculated write comp. ratio = %d"};

double bytesOf(ui32 mbytes, ui32 bytes) { return static_cast<double>(mbytes) * 1048576.0 + bytes; }

void checkRatio(const RatioCheck& c, ui32 reported, ui32 hostMb, ui32 hostBytes, ui32 tapeMb, ui32 tapeBytes) {
    if (tapeMb == 0 && tapeBytes == 0) {
        log_msg("%s", c.divideByZero);
        if (reported != 0) {
            log_msg("%s", c.nonZero);
            stepFailed();
        }
        return;
    }
    // A ratio past what 32 bits hold (a drive reporting nonsense) is kept at the largest value.
    const double ratio = bytesOf(hostMb, hostBytes) / bytesOf(tapeMb, tapeBytes) * 100.0;
    const ui32 calculated = ratio >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<ui32>(ratio);
    ui32 tolerance = static_cast<ui32>(calculated * 0.05);
    if (tolerance < 1) tolerance = 1;
    const int64_t difference = static_cast<int64_t>(reported) - static_cast<int64_t>(calculated);
    if (std::llabs(difference) > static_cast<int64_t>(tolerance)) {
        log_msg("%s", c.tooFar);
        log_msg(" - Allowed percentage error = %d", tolerance);
        log_msg(c.reported, reported);
        log_msg(c.calculated, calculated);
        stepFailed();
    }
}

}  // namespace

i16 utilities::GetModePage6(ui8 pc, ui8 page, ui8 length) {
    log_msg(" - (CDB-6) Retrieving mode page 0x%02X", page);
    log_msg(" - The PC = 0x%02X", pc);
    log_msg(" - The allocation length = 0x%02X", length);
    return guarded(
        this,
        [&] {
            LogSettings();
            dmarst("A");
            mustPass(cdb6(0x1A, 0, static_cast<ui8>(pc | page), 0, length, 0));
        },
        " - Passed (CDB-6) retrieving mode page", " - Failed (CDB-6) retrieving mode page");
}

i16 utilities::GetModePage10(ui8 pc, ui8 page, ui16 length) {
    log_msg(" - (CDB-10) Retrieving mode page 0x%02X", page);
    log_msg(" - The PC = 0x%02X", pc);
    log_msg(" - The allocation length = 0x%04X", length);
    return guarded(
        this,
        [&] {
            LogSettings();
            dmarst("A");
            mustPass(cdb10(0x5A, 0, static_cast<ui8>(pc | page), 0, 0, 0, 0, hi(length), lo(length), 0));
        },
        " - Passed (CDB-10) retrieving mode page", " - Failed (CDB-10) retrieving mode page");
}

void utilities::BuildLogParam(ui16 code, ui8 control, ui32 value, ui8* out, ui8 page) {
    out[0] = hi(code);
    out[1] = lo(code);
    out[2] = control;
    if (page == 0x02 || page == 0x03) {
        if (code == 5) {
            out[3] = 8;
            std::memset(out + 4, 0, 4);
            putBe(out + 8, value, 4);
        } else {
            out[3] = 4;
            putBe(out + 4, value, 4);
        }
    } else if (page == 0x32) {
        if (code == 0 || code == 1) {
            out[3] = 2;
            putBe(out + 4, value, 2);
        } else {
            out[3] = 4;
            putBe(out + 4, value, 4);
        }
    }
}

void utilities::PutBytes(char letter, ui16 count, const ui8* data) {
    const char name[2] = {letter, 0};
    for (ui32 i = 0; i < count; ++i) put_byte(name, i, data[i]);
}

void utilities::WriteLogPage(ui8 pc, const ui8* data, ui16 length) {
    PutBytes('W', length, data);
    dmarst("A");
    mustPass(log_select(0, 0, pc, length));
}

i16 utilities::SetAllPcsNonDefault() { return SetPcsNonDefault(true); }

// Every page control of the write and read error-counter pages gets its own non-default values:
// parameter i of set k (k = 0..3 page 2, 4..7 page 3) is ~(0xE << 4k) << i.
i16 utilities::SetPcsNonDefault(bool compressionPage) {
    static const char* const kPcLines[4] = {
        " - Set PC(0x%02X)'s threshold parameter's non-zero", " - Set PC(0x%02X)'s cumulative parameter's non-zero",
        " - Set PC(0x%02X)'s def. threshold parameter's non-zero",
        " - Set PC(0x%02X)'s def. cumulative parameter's non-zero"};
    log_msg("Setting all PC's to non-default values");
    return guarded(
        this,
        [&] {
            LogSettings();
            set_fixed(0);
            for (ui8 pageIndex = 0; pageIndex < 2; ++pageIndex) {
                const ui8 page = pageIndex == 0 ? 0x02 : 0x03;
                for (ui8 pc = 0; pc < 4; ++pc) {
                    log_msg(kPcLines[pc], page);
                    const ui32 k = pageIndex * 4u + pc;
                    const ui32 base = ~(0xEu << (4 * k));
                    ui8 list[64] = {page, 0, 0, 60};
                    ui32 at = 4;
                    for (ui16 code = 0; code <= 6; ++code) {
                        BuildLogParam(code, 0xFC, base << code, list + at, page);
                        at += 4 + list[at + 3];
                    }
                    WriteLogPage(pc, list, sizeof list);
                }
            }
            if (!compressionPage) return;
            log_msg(kPcLines[0], 0x32);
            ui8 list[80] = {0x32, 0, 0, 76};
            ui32 at = 4;
            for (ui16 code = 0; code <= 9; ++code) {
                BuildLogParam(code, 0x60, 0xFFFFFF1Fu << code, list + at, 0x32);
                at += 4 + list[at + 3];
            }
            WriteLogPage(0, list, sizeof list);
            log_msg(" - PC(0x%02X)'s cum. param. = thres. param.", 0x32);
            log_msg(" - PC(0x%02X)'s def. thres param = thres. param.", 0x32);
            log_msg(" - PC(0x%02X)'s def. cum param = thres. param.", 0x32);
        },
        " - Passed setting all PC's to non-default values", " - Failed setting all PC's to non-default values",
        Dump::No);
}

namespace zedaz::util {

void checkMediumAndDensity(ui8 mediumType, std::initializer_list<ui8> densities) {
    if (get_byte("R", 1) != mediumType) {
        log_msg(" - Incorrect type of media, cannot proceed");
        log_msg(" - Z-Edaz read buffer contains mode sense (CDB-6)");
        stepFailed();
    }
    const ui8 density = get_byte("R", 4);
    for (ui8 d : densities)
        if (d == density) return;
    log_msg(" - Incorrect type of density, cannot proceed");
    log_msg(" - Z-Edaz read buffer contains mode sense (CDB-6)");
    stepFailed();
}

}  // namespace zedaz::util

i16 utilities::VerifyMediaDensity(ui32, ui32 media) {
    return guarded(
        this,
        [&] {
            LogSettings();
            dmarst("A");
            if (get_g_info("lun") != 0) return;
            mustPass(GetModePage6(0, 0, 255));
            switch (media) {
                case 10000:
                case 10001:
                    log_msg(" - Verifying VRKtape IV media/VRK1 density");
                    checkMediumAndDensity(0x85, {0x40});
                    break;
                case 20002:
                case 20003:
                case 20004:
                    log_msg(" - Verifying VRK-2 media/TQ-160 density");
                    checkMediumAndDensity(0x90, {0x50, 0x98, 0x99});
                    break;
                case 20009:
                case 20010: {
                    log_msg(" - Verifying VRK-2 media/VRK3 density with WORM format");
                    checkMediumAndDensity(0x90, {0x51});
                    // The MEDIUM TYPE attribute alone: list header (4), attribute header (5), value.
                    dmarst("A");
                    const AttributeDesc* mediumType = GetAttributeDesc(0x408);
                    const ui32 length = (mediumType ? mediumType->length : 1u) + 9;
                    mustPass(cdb12(0xCC, 0, 0, 0, 0x04, 0x08, static_cast<ui8>(length >> 24),
                                   static_cast<ui8>(length >> 16), static_cast<ui8>(length >> 8),
                                   static_cast<ui8>(length), 0, 0));
                    const ui8 found = get_byte("R", length - 1);
                    if (found != 0x80) {
                        log_msg(" - MEDIUM TYPE attribute reporting wrong media type");
                        log_msg(" - Seeking media type 0x%02X, target reporting 0x%02X", 0x80, found);
                        stepFailed();
                    }
                    break;
                }
                default: log_msg(" - Dont' care about tape type and density format"); break;
            }
        },
        " - Passed verifying proper media and media format", nullptr);
}

i16 utilities::GetTapePosition(ui32* position) {
    log_msg(" - Retrieving present tape position");
    return guarded(
        this,
        [&] {
            LogSettings();
            dmarst("A");
            mustPass(cdb10(0x34, 0, 0, 0, 0, 0, 0, 0, 0, 0));
            if (position) *position = get_long("R", 4);
        },
        " - Passed retrieving present tape position", " - Failed retrieving present tape position");
}

i16 utilities::GetCompressionStats(CompressionStats* stats, i16 check) {
    log_msg(" - Retrieving present compression stats");
    pause(50);
    return guarded(
        this,
        [&] {
            LogSettings();
            dmarst("A");
            mustPass(cdb10(0x4D, 0, 0x72, 0, 0, 0, 0, 0, 80, 0));
            // A parameter past the bytes the drive returned is missing, whatever an earlier answer
            // left at its place in the read buffer.
            const ui32 returned = get_f_stats("BR");
            CompressionStats s{};
            for (ui32 n = 0; n < 10; ++n) {
                const CompressionParam& p = kCompressionParams[n];
                if (p.valueAt + p.valueBytes > returned || get_byte("R", p.codeAt) != n) {
                    log_msg(" - Param code 0x%02X not found at address 0x%04X", n, p.codeAt);
                    stepFailed();
                }
                const ui32 value = p.valueBytes == 2 ? get_int("R", p.valueAt) : get_long("R", p.valueAt);
                s.*p.field = value;
                if (p.valueBytes == 2) {
                    log_msg(p.line, value * 0.01);
                } else {
                    log_msg(p.line, value);
                }
                if (p.gigabytesLine) {
                    const ui32 mbytes = s.*kCompressionParams[n - 1].field;
                    log_msg(p.gigabytesLine, value / 1073741824.0 + mbytes / 1024.0);
                }
            }
            if (stats) *stats = s;
            if (!check) return;
            checkRatio(kReadCheck, s.readRatio, s.mbytesToHost, s.bytesToHost, s.mbytesReadFromTape,
                       s.bytesReadFromTape);
            checkRatio(kWriteCheck, s.writeRatio, s.mbytesFromHost, s.bytesFromHost, s.mbytesWrittenToTape,
                       s.bytesWrittenToTape);
        },
        " - Passed retrieving present compression stats", " - Failed retrieving present compression stats",
        Dump::No);
}

i16 utilities::GetCompressionStats(ui32 (&values)[10], i16 check) {
    // The record is filled only once the page was read whole; until then the values stay as they were.
    CompressionStats s;
    for (ui32 n = 0; n < 10; ++n) s.*kCompressionParams[n].field = values[n];
    const i16 r = GetCompressionStats(&s, check);
    for (ui32 n = 0; n < 10; ++n) values[n] = s.*kCompressionParams[n].field;
    return r;
}

i16 utilities::ChangeTapeAlertFlag(ui8 per, ui8 dexcpt, ui8 test, ui8 mrie, ui32 flag, ui8 expectedStatus) {
    log_msg(" - Changing tape alert flag #%d(0x%02X)", flag, flag);
    log_msg(" - PER=%d, DExcpt=%d, Test=%d, MRIE=0x%02X", per, dexcpt, test, mrie);
    return guarded(
        this,
        [&] {
            LogSettings();
            dmarst("A");
            mustPass(ChangeLun(per));
            mustPass(GetModePage6(0, 0x1C, 24));
            log_msg(" - Copy page data to the Z-Edaz write buffer");
            copybuf("RW", 0, 24);
            put_byte("W", 0, 0);
            ui8 flags = get_byte("W", 14);
            flags = dexcpt == 1 ? (flags | 0x08) : (flags & ~0x08);
            flags = test == 1 ? (flags | 0x04) : (flags & ~0x04);
            put_byte("W", 14, flags);
            put_byte("W", 15, (get_byte("W", 15) & 0xF0) | (mrie & 0x0F));
            put_long("W", 20, flag);
            SetCmdOptions("LOGC", "LOGC", 1, 60, expectedStatus, 0);
            mustPass(cdb6(0x15, 0x10, 0, 0, 24, 0));
            LogSettings();
        },
        " - Passed changing tape alert flag", " - Failed changing tape alert flag", Dump::No);
}
