#include "compliance/tests/m2native/logsense.h"

#include <algorithm>

#include "shell/os_version.h"

namespace m2 {

const ProperLunRow kLogsenseLun{.cdb = Cdb{10, {0x4D, 0, 0, 0, 0, 0, 0, 0, 0x0C}}};
const generic::Row kLogsenseSataReserved{.cdb = Cdb{10, {0x4D, 0, 0, 0, 0, 0, 0, 0, 0x0C}},
                                         .reserved = {{1, 0x1C}, {3, 0xFF}, {4, 0xFF}}};

namespace {

// The compression page 0x32: two 2-byte ratios, then eight 4-byte counters.
const PointerLength kCompression[] = {{0, 80}, {1, 74}, {2, 68}, {3, 60}, {4, 52},
                                      {5, 44}, {6, 36}, {7, 28}, {8, 20}, {9, 12}};

// Page 0x3E: parameters 0, 1, 2, 0x7000 (8-byte value), 0x8000 to 0x8005 and 0x9000 to 0x9005.
std::vector<PointerLength> vendorPointers() {
    std::vector<PointerLength> v;
    auto range = [&](ui16 from, ui16 to, ui32 full) {
        for (ui32 p = from; p <= to; ++p) v.push_back({static_cast<ui16>(p), full});
    };
    range(0x0000, 0x0000, 136);
    range(0x0001, 0x0001, 128);
    range(0x0002, 0x0002, 120);
    range(0x0003, 0x0013, 112);
    range(0x7000, 0x7000, 112);
    range(0x7001, 0x700F, 100);
    const ui32 k8000[] = {100, 92, 84, 76, 68, 60};
    for (ui16 i = 0; i < 6; ++i) v.push_back({static_cast<ui16>(0x8000 + i), k8000[i]});
    range(0x8006, 0x8015, 52);
    const ui32 k9000[] = {52, 44, 36, 28, 20, 12};
    for (ui16 i = 0; i < 6; ++i) v.push_back({static_cast<ui16>(0x9000 + i), k9000[i]});
    return v;
}

// Page 0x3C: parameters 1 to 21 of 12 (codes 1 to 5), 7 (6 to 9), 6 (10 to 16), 5 (17, 18), 7 (19,
// 20) and 16 bytes (21).
std::vector<PointerLength> driveUsagePointers() {
    std::vector<PointerLength> v;
    ui32 full = 4;
    for (ui16 c = 21; c >= 1; --c) {
        full += c <= 5 ? 12 : c <= 9 ? 7 : c <= 16 ? 6 : c <= 18 ? 5 : c <= 20 ? 7 : 16;
        v.insert(v.begin(), {c, full});
    }
    return v;
}

void pageLine(ui8 page) { log_msg(" - Issue cmd with page code = 0x%02X", page); }
void controlLine(ui8 pc) { log_msg(" - Issue cmd with page control = 0x%02X", pc); }
void pointerLine(ui16 pointer) { log_msg(" - Issue cmd with param ptr = 0x%04X", pointer); }
void allocationLine(ui32 n) { log_msg(" - Allocation length of 0x%04X should be accepted", n); }

// One LOG SENSE under GOOD expected and its count.
void logSense(Steps& s, const CountCheck& check, ui8 pc, ui8 page, ui16 pointer, ui32 n) {
    s.options(kGood);
    s.pass(log_sense(0, 0, pc, page, pointer, static_cast<ui16>(n)));
    CheckCount(s, check, n);
}

}  // namespace

void LogsenseAllocationBody(Steps& s, Rule rule, const AllocationPages& pages) {
    const bool sata = rule == Rule::Rounded;
    CountCheck check{.rule = rule};

    // The supported pages page.
    check.full = pages.supportedFull;
    for (ui32 n : (sata ? Lengths{}.add(0).range(2, pages.supportedLastSata) : Lengths{}.range(0, 12, 2)).values) {
        pageLine(0x00);
        allocationLine(n);
        logSense(s, check, 0, 0x00, 0, n);
    }

    // The error counter pages at every page control.
    for (ui8 page : {0x02, 0x03}) {
        for (ui8 pc = 0; pc <= 3; ++pc) {
            for (const PointerLength& p : pages.errorCounters) {
                check.full = p.full;
                for (ui32 n = 0; n <= p.full + 3; n += 3) {
                    pageLine(page);
                    controlLine(pc);
                    pointerLine(p.pointer);
                    allocationLine(n);
                    logSense(s, check, pc, page, p.pointer, n);
                }
            }
        }
    }

    // The tape alert page: a four-byte header and five bytes for each flag from the pointer on. Over
    // SATA its commands go, where the personality gates them, only where the system is Windows XP or
    // Server 2003.
    if (!sata || !pages.tapeAlertGated || g_nOsVersion == 7 || g_nOsVersion == 8) {
        for (ui16 p = 1; p <= 64; ++p) {
            const ui32 full = 329 - 5 * p;
            if (!sata && (full & 1)) continue;
            check.full = full;
            for (ui32 n = 0; n <= full + 4; n += 4) {
                pageLine(0x2E);
                pointerLine(p);
                log_msg(" - Supply command allocation length of 0x%04X", n);
                log_msg(" - Calculated total alloc. length should be = 0x%04X", full);
                logSense(s, check, 0, 0x2E, p, n);
            }
        }
    }

    for (const PointerLength& p : kCompression) {
        check.full = p.full;
        for (ui32 n : Lengths{}.add(0).range(2, p.full + 3).values) {
            pageLine(0x32);
            controlLine(0);
            pointerLine(p.pointer);
            allocationLine(n);
            logSense(s, check, 0, 0x32, p.pointer, n);
        }
    }

    check.full = 260;
    for (ui32 n : Lengths{}.add(0).range(2, 263).values) {
        pageLine(0x33);
        allocationLine(n);
        logSense(s, check, 0, 0x33, 0, n);
    }

    // The drive usage page, in steps of four up to its length from the pointer on: every count is n
    // (or, past the end, on to 4 more under the walk's rule).
    if (pages.driveUsage) {
        for (const PointerLength& p : driveUsagePointers()) {
            const CountCheck usage{.rule = pages.driveUsagePastEnd ? rule : Rule::Exact, .full = p.full};
            const ui32 last = pages.driveUsagePastEnd ? p.full + 4 : p.full;
            for (ui32 n = 0; n <= last; n += 4) {
                pageLine(0x3C);
                pointerLine(p.pointer);
                allocationLine(n);
                logSense(s, usage, 0, 0x3C, p.pointer, n);
            }
        }
    }

    for (const PointerLength& p : vendorPointers()) {
        check.full = p.full;
        for (ui32 n : Lengths{}.add(0).range(2, p.full + 3).values) {
            pageLine(0x3E);
            controlLine(0);
            pointerLine(p.pointer);
            allocationLine(n);
            logSense(s, check, 0, 0x3E, p.pointer, n);
        }
    }
}

namespace {

// A byte of the page read: " - Byte #%d = 0x%02X, instead of 0x%02X" when it differs.
void byteIs(Steps& s, ui32 at, ui8 expected, bool verbose = false) {
    if (verbose) log_msg(" - Verify byte #%d = 0x%02X", at, expected);
    const ui8 got = get_byte("R", at);
    if (got == expected) return;
    log_msg(" - Byte #%d = 0x%02X, instead of 0x%02X", at, got, expected);
    s.fail();
}

// The bits of a parameter's control byte, checked in order.
struct ControlBit {
    ui8 mask;
    bool set;
    const char* line;  // formatted with the control byte's offset
};
void controlIs(Steps& s, ui32 at, std::initializer_list<ControlBit> bits) {
    const ui8 got = get_byte("R", at);
    for (const ControlBit& b : bits) {
        if (b.set ? (got & b.mask) == b.mask : (got & b.mask) == 0) continue;
        log_msg(b.line, at);
        s.fail();
    }
}

constexpr ControlBit kDsSet{0x40, true, " - Byte #%d is resetting the DS bit"};
constexpr ControlBit kTsdSet{0x20, true, " - Byte #%d is resetting the TSD bit"};
constexpr ControlBit kLbinClear{0x02, false, " - Byte #%d is setting the reserved(SCSI-2)/LBIN(SCSI-3) bit"};

// The TapeAlert page in "R": the header, then each flag's code, control byte (DS and TSD set, LBIN
// and LP clear), length 1 and, with `values`, a value of 0.
void tapeAlertPage(Steps& s, bool values, bool verbose) {
    byteIs(s, 0, 0x2E, verbose);
    byteIs(s, 1, 0x00, verbose);
    byteIs(s, 2, 0x01, verbose);
    byteIs(s, 3, 0x40, verbose);
    for (ui32 flag = 1; flag <= 64; ++flag) {
        const ui32 o = 5 * flag - 1;
        byteIs(s, o, 0x00);
        byteIs(s, o + 1, static_cast<ui8>(flag));
        controlIs(s, o + 2, {kDsSet, kTsdSet, kLbinClear, {0x01, false, " - Byte #%d is setting the LP bit"}});
        byteIs(s, o + 3, 0x01);
        if (values) byteIs(s, o + 4, 0x00);
    }
}

void readTapeAlert(Steps& s, ui8 pc) {
    log_msg(" - The PC field is ignored for tape alert");
    log_msg(" - The present PC = 0x%02X", pc);
    dmarst("A");
    s.options(kGood);
    s.pass(log_sense(0, 0, pc, 0x2E, 0, 0x144));
}

void setAllFlags(Steps& s) {
    log_msg(" - Set all supported tape alert flags");
    s.options(kGood);
    s.hold(s.ctx.utils->ChangeTapeAlertFlag(0, 0, 1, 4, 0x7FFF, kGood) != 1);
}

void resetAndWait(Steps& s) {
    s.options(kGood);
    bus_reset();
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
}

}  // namespace

void TapeAlertParamsBody(Steps& s) {
    dmarst("A");
    log_msg(" - Reset any flags that may be set");
    resetAndWait(s);
    for (ui8 pc = 0; pc <= 3; ++pc) {
        readTapeAlert(s, pc);
        tapeAlertPage(s, true, false);
    }
    setAllFlags(s);
    log_msg(" - The PC field is ignored for tape alert");
    log_msg(" - The present PC = 0x%02X", 0);
    dmarst("A");
    log_msg(" First get flags causes check cond.");
    s.options(kCheckCondition);
    s.pass(log_sense(0, 0, 0, 0x2E, 0, 0x144));
    s.options(kGood);
    s.sense(0x01, 0x5DFF);
    tapeAlertPage(s, false, false);
    // The read with the exception cleared every flag.
    for (ui8 pc = 0; pc <= 3; ++pc) {
        log_msg(" - Get flag 2nd time, should all be reset");
        readTapeAlert(s, pc);
        tapeAlertPage(s, true, true);
    }
    setAllFlags(s);
    resetAndWait(s);
    for (ui8 pc = 0; pc <= 3; ++pc) {
        readTapeAlert(s, pc);
        tapeAlertPage(s, true, true);
    }
}

void CompressionStatsBody(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    log_msg(" - Rewind to BOT");
    s.pass(rewind_tape(0));
    log_msg(" - Get data comp. page with blk. desc.");
    dmarst("A");
    s.pass(s.ctx.utils->GetModePage10(0, 0x0F, 32));
    log_msg(" - Copy page data to the Z-Edaz write buffer");
    copybuf("RW", 0, 32);
    put_byte("W", 0, 0);
    put_byte("W", 1, 0);
    log_msg(" - Set DCE bit on page byte #%d(0x%02X)", 18, 18);
    log_msg(" - Enable compress. with block desc.");
    put_byte("W", 18, get_byte("R", 18) | 0x80);
    log_msg(" - This value enables compression");
    dmarst("A");
    s.options(kGood);
    s.pass(cdb10(0x55, s.lun(0x10), 0, 0, 0, 0, 0, 0, 32, 0));
    // WRITE(6) carries 24 bits of length, and the tester's buffers hold 16 MiB: a larger adapter
    // must not make the loop send a truncated length.
    const uint64_t bound = std::min<uint64_t>(MaxTransfer(), 0x1000000);
    for (uint64_t size = 0x10000; size < bound; size += 0x6400000) {
        const ui32 n = static_cast<ui32>(size);
        dmarst("A");
        log_msg(" - Attempt to reset all PC's to default values");
        s.options(kGood);
        s.pass(cdb10(0x4C, s.lun(0x02), 0, 0, 0, 0, 0, 0, 0, 0));
        log_msg(" - Write data to tape, blk size = %d(0x%08X)", n, n);
        s.pass(write6(n));
        CompressionStats stats{};
        s.hold(s.ctx.utils->GetCompressionStats(&stats, 1) != 1);
    }
}

void LastErrorEventsBody(Steps& s) {
    dmarst("A");
    s.options(kGood);
    s.pass(log_sense(0, 0, 0, 0x07, 0, 0x1E04));
    ui32 received = get_f_stats("BR") & 0xFFFF;
    byteIs(s, 0, 0x07, true);
    byteIs(s, 1, 0x00, true);
    // The bridge's count may hold a pad byte: over SATA the page says how long it is.
    if (s.ctx.hostInterface == 1) received = (static_cast<ui32>(get_byte("R", 2)) << 8 | get_byte("R", 3)) + 4;
    byteIs(s, 2, static_cast<ui8>((received - 4) >> 8), true);
    byteIs(s, 3, static_cast<ui8>(received - 4), true);
    if (received <= 4) return;
    for (ui32 k = 0; k < 30; ++k) {
        log_msg(" - Total bytes received from target = 0x%04X", received);
        const ui32 o = 4 + 256 * k;
        if (o >= received) break;
        byteIs(s, o, static_cast<ui8>(k >> 8), true);
        byteIs(s, o + 1, static_cast<ui8>(k), true);
        log_msg(" - Verify byte #%d", o + 2);
        controlIs(s, o + 2,
                  {{0x80, false, " - Byte #%d is setting the DU bit"}, kDsSet, kTsdSet,
                   {0x10, false, " - Byte #%d is setting the ETC bit"}, {0x0C, false, " - Byte #%d is setting the TMC bits"},
                   kLbinClear, {0x01, true, " - Byte #%d is resetting the LP bit"}});
        log_msg(" - Verify byte #%d(0x%04X) = 0x%02X", o + 3, o + 3, 0xFC);
        const ui8 got = get_byte("R", o + 3);
        if (got != 0xFC) {
            log_msg(" - Byte #%d = 0x%02X, instead of 0x%02X", o + 3, got, 0xFC);
            s.fail();
        }
    }
}

}  // namespace m2
