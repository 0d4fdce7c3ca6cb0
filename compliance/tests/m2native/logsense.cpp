#include "compliance/tests/m2native/logsense.h"

#include "shell/os_version.h"

namespace m2 {

const ProperLunRow kLogsenseLun{.cdb = Cdb{10, {0x4D, 0, 0, 0, 0, 0, 0, 0, 0x0C}}};
const generic::Row kLogsenseSataReserved{.cdb = Cdb{10, {0x4D, 0, 0, 0, 0, 0, 0, 0, 0x0C}},
                                         .reserved = {{1, 0x1C}, {3, 0xFF}, {4, 0xFF}}};

namespace {

// The length of a page from a parameter pointer on (the header and the parameters whose codes are
// at or above it).
struct PointerLength {
    ui16 pointer;
    ui32 full;
};

// The error counter pages 0x02 and 0x03: parameters 0 to 6 (4-byte values, parameter 5 of 8 bytes).
const PointerLength kErrorCounters[] = {{0, 64}, {1, 56}, {2, 48}, {3, 40}, {4, 32}, {5, 24}, {6, 12}};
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

void LogsenseAllocationBody(Steps& s, Rule rule) {
    const bool sata = rule == Rule::Rounded;
    CountCheck check{.rule = rule};

    // The supported pages page.
    check.full = 12;
    for (ui32 n : (sata ? Lengths{}.add(0).range(2, 15) : Lengths{}.range(0, 12, 2)).values) {
        pageLine(0x00);
        allocationLine(n);
        logSense(s, check, 0, 0x00, 0, n);
    }

    // The error counter pages at every page control.
    for (ui8 page : {0x02, 0x03}) {
        for (ui8 pc = 0; pc <= 3; ++pc) {
            for (const PointerLength& p : kErrorCounters) {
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
    // SATA its commands go only where the system is Windows XP or Server 2003.
    if (!sata || g_nOsVersion == 7 || g_nOsVersion == 8) {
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

}  // namespace m2
