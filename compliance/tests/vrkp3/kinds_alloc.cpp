// The allocation-length kinds of the VRK-P3 classes: the drive must return min(allocation length,
// full length) bytes, the full lengths being those of the VRK-P3 answers (REPORT LUNS, the VPD page
// list, the log pages' parameter layouts, the attribute table).
#include <algorithm>
#include <vector>

#include "compliance/framework/utilities_family.h"
#include "compliance/tests/vrkp3/kinds.h"
#include "device/pass_through.h"

namespace p3 {

// A transfer must end before the end of the tester's buffer: one of the buffer's whole size never
// fits.
ui32 SweepLimit() { return std::min<ui32>(g_nMaxTransferLength, ZEDAZ_BUFFER_SIZE - 1); }

namespace {

constexpr SubTestLines kAllocationLines = VRK_SUB_TEST_LINES("allocation length");

ui32 bytesRead() { return get_f_stats("BR"); }

void expectBytes(Steps& s, ui32 expected) {
    const ui32 got = bytesRead();
    if (got == expected) return;
    log_msg(" - Receive %d bytes, and expected %d bytes", got, expected);
    s.fail();
}

// ---------------------------------------------------------------------------------------------
// The log pages' parameters: code and length with its 4-byte header.

struct Parameter {
    ui16 code;
    ui16 length;
};

void addRange(std::vector<Parameter>& p, ui16 first, ui16 last, ui16 length) {
    for (ui32 code = first; code <= last; ++code) p.push_back({static_cast<ui16>(code), length});
}

// The error counter pages 02 and 03: 0000-0006 (0005 is 12 bytes), 8000-8003, 9000-900F and, on
// page 02, 9080-908F; 8 bytes each.
std::vector<Parameter> errorCounters(bool write) {
    std::vector<Parameter> p;
    addRange(p, 0x0000, 0x0006, 8);
    p[5].length = 12;
    addRange(p, 0x8000, 0x8003, 8);
    addRange(p, 0x9000, 0x900F, 8);
    if (write) addRange(p, 0x9080, 0x908F, 8);
    return p;
}

std::vector<Parameter> page3E() {
    std::vector<Parameter> p;
    addRange(p, 0x0000, 0x0006, 8);
    addRange(p, 0x0007, 0x0008, 6);
    addRange(p, 0x0009, 0x000A, 20);
    addRange(p, 0x000B, 0x000D, 8);
    addRange(p, 0x7000, 0x7000, 12);
    addRange(p, 0x8000, 0x8005, 8);
    addRange(p, 0x9000, 0x9005, 8);
    return p;
}

// E(P): the page header and every parameter from index k on.
ui32 expectedFrom(const std::vector<Parameter>& p, size_t k) {
    ui32 e = 4;
    for (size_t i = k; i < p.size(); ++i) e += p[i].length;
    return e;
}

void logSense(Steps& s, ui8 pc, ui8 page, ui16 pointer, ui16 alloc) {
    s.pass(cdb10(0x4D, 0, static_cast<ui8>(pc << 6 | page), 0, 0, static_cast<ui8>(pointer >> 8),
                 static_cast<ui8>(pointer), static_cast<ui8>(alloc >> 8), static_cast<ui8>(alloc), 0));
}

void pageLine(ui8 page) { log_msg(" - Issue cmd with page code = 0x%02X", page); }
void pointerLine(ui16 pointer) { log_msg(" - Issue cmd with param ptr = 0x%04X", pointer); }
void allocLine(ui16 alloc) { log_msg(" - Allocation length of 0x%04X should be accepted", alloc); }

// Groups 3 and 4: every pointer of the page (those whose full length is odd left out) and the
// lengths 0 to E + 4 in steps (1 never sent).
void calculatedGroup(Steps& s, ui8 page, const std::vector<Parameter>& p, ui16 step) {
    pageLine(page);
    for (size_t k = 0; k < p.size(); ++k) {
        const ui32 e = expectedFrom(p, k);
        if (e % 2 != 0) continue;
        pointerLine(p[k].code);
        for (ui32 a = 0; a <= e + 4; a += step) {
            if (a == 1) continue;
            log_msg(" - Supply command allocation length of 0x%04X", a);
            log_msg(" - Calculated total alloc. length should be = 0x%04X", e);
            logSense(s, 0, page, p[k].code, static_cast<ui16>(a));
            expectBytes(s, std::min(a, e));
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

i16 ReplunsAllocation(const SubTestContext& c, ui16 number) {
    return RunFramed(c, Frame::Guarded, number, kAllocationLines, [](Steps& s) {
        s.options(kGood);
        const ui32 limit = SweepLimit();
        auto one = [&](ui32 a, ui32 expected) {
            log_msg(" - Set allocation length = 0x%08X", a);
            s.pass(cdb12(0xA0, 0, 0, 0, 0, 0, static_cast<ui8>(a >> 24), static_cast<ui8>(a >> 16),
                         static_cast<ui8>(a >> 8), static_cast<ui8>(a), 0, 0));
            const ui32 got = bytesRead();
            if (got == expected) return;
            log_msg(" - Receive %d bytes, and expected %d(0x%06X) bytes", got, expected, expected);
            s.fail();
        };
        for (ui32 a = 2; a < 4096 && a <= limit; ++a) one(a, std::min<ui32>(a, 16));
        for (ui32 a = 4096; a <= (1u << 30) && a <= limit; a *= 2) one(a, 16);
    });
}

i16 InquiryAllocation(const SubTestContext& c, ui16 number) {
    return RunFramed(c, Frame::Guarded, number, kAllocationLines, [](Steps& s) {
        s.options(kGood);
        for (ui32 a = 0; a <= 255; ++a) {
            if (a == 1) continue;
            s.pass(cdb6(0x12, s.lun(0x01), 0, 0, static_cast<ui8>(a), 0));
            expectBytes(s, std::min<ui32>(a, 10));
        }
    });
}

i16 LogsenseAllocation(const SubTestContext& c, ui16 number) {
    return RunFramed(c, Frame::Guarded, number, kAllocationLines, [](Steps& s) {
        s.options(kGood);
        // The supported pages list: every even length up to 12 is taken whole.
        pageLine(0x00);
        for (ui16 a = 0; a <= 12; a += 2) {
            allocLine(a);
            logSense(s, 0, 0x00, 0, a);
            expectBytes(s, a);
        }
        // The error counters, the same lengths under every page control.
        for (ui8 page : {ui8{0x02}, ui8{0x03}}) {
            const std::vector<Parameter> p = errorCounters(page == 0x02);
            pageLine(page);
            for (ui8 pc = 0; pc < 4; ++pc) {
                log_msg(" - Issue cmd with page control = 0x%02X", pc);
                for (size_t k = 0; k < p.size(); ++k) {
                    const ui32 e = expectedFrom(p, k);
                    pointerLine(p[k].code);
                    for (ui32 a = 0; a <= e + 3; a += 3) {
                        allocLine(static_cast<ui16>(a));
                        logSense(s, pc, page, p[k].code, static_cast<ui16>(a));
                        expectBytes(s, std::min(a, e));
                    }
                }
            }
        }
        std::vector<Parameter> p0C, p0D, p2E;
        addRange(p0C, 0x0000, 0x0003, 12);
        addRange(p0D, 0x0000, 0x0001, 6);
        addRange(p2E, 0x0001, 0x0040, 5);
        calculatedGroup(s, 0x0C, p0C, 1);
        calculatedGroup(s, 0x0D, p0D, 1);
        calculatedGroup(s, 0x2E, p2E, 4);
        pageLine(0x33);
        for (ui32 a = 0; a <= 263; ++a) {
            if (a == 1) continue;
            allocLine(static_cast<ui16>(a));
            logSense(s, 0, 0x33, 0, static_cast<ui16>(a));
            expectBytes(s, std::min<ui32>(a, 260));
        }
        const std::vector<Parameter> p3E = page3E();
        pageLine(0x3E);
        log_msg(" - Issue cmd with page control = 0x%02X", 0);
        for (size_t k = 0; k < p3E.size(); ++k) {
            const ui32 e = expectedFrom(p3E, k);
            pointerLine(p3E[k].code);
            for (ui32 a = 0; a <= e + 3; ++a) {
                if (a == 1) continue;
                allocLine(static_cast<ui16>(a));
                logSense(s, 0, 0x3E, p3E[k].code, static_cast<ui16>(a));
                expectBytes(s, std::min(a, e));
            }
        }
    });
}

i16 ReadattribAllocation(const SubTestContext& c, ui16 number, attrListSizer& sizer) {
    return RunFramed(c, Frame::Guarded, number, VRK_PLAIN_LINES("alloc. length"), [&](Steps& s) {
        utilities* u = s.ctx.utils;
        s.options(kGood);
        for (ui32 id = 0; id <= 0xFFFF; ++id) {
            if (!u->IsKnownAttribute(id)) continue;
            ui32 total = 0;
            ui16 count = 0;
            ui32 first = 0x10000;
            sizer.SumLengths(id, &total, &count, &first);
            log_msg(" - 1st attribute ID = %d (0x%04X)", id, id);
            log_msg(" - Total expected allocation length = %d (0x%04X)", total, total);
            log_msg(" - Expecting %d attribute(s) to be returned", count);
            log_msg(" - Expecting attribute ID 0x%04X to be first", first);
            for (ui32 a = total - 4; a <= total + 3; ++a) {
                dmarst("A");
                s.pass(cdb16(0x8C, 0, 0, 0, 0, 0, 0, 0, static_cast<ui8>(id >> 8), static_cast<ui8>(id),
                             static_cast<ui8>(a >> 24), static_cast<ui8>(a >> 16), static_cast<ui8>(a >> 8),
                             static_cast<ui8>(a), 0, 0));
                // Only bytes the drive returned are looked at: below the allocation length and
                // inside the transfer.
                const ui32 end = std::min(a, bytesRead());
                auto check = [&](ui32 offset, ui8 expected, const char* reason) {
                    if (offset >= end) return;
                    const ui8 found = get_byte("R", offset);
                    if (found == expected) return;
                    log_msg("%s", reason);
                    log_msg(" - Buffer offset = 0x%04X", offset);
                    log_msg(" - Byte in buffer 0x%02X != byte expected 0x%02X", found, expected);
                    s.fail();
                };
                const ui32 available = total - 4;
                for (ui32 i = 0; i < 4; ++i)
                    check(i, static_cast<ui8>(available >> (8 * (3 - i))), " - Attribute available data is incorrect");
                ui32 offset = 4;
                ui32 n = first;
                for (;;) {
                    log_msg(" - Verifing attribute ID = 0x%04X", n);
                    const AttributeDesc* d = u->GetAttributeDesc(n);
                    if (!d) s.fail();
                    check(offset, static_cast<ui8>(n >> 8), " - Attribute ID's MSB is incorrect");
                    check(offset + 1, static_cast<ui8>(n), " - Attribute ID's LSB is incorrect");
                    check(offset + 2, static_cast<ui8>(d->header & 0x83), " - Attribute bitfield is incorrect");
                    check(offset + 3, static_cast<ui8>(d->length >> 8), " - Attribute length's MSB is incorrect");
                    check(offset + 4, static_cast<ui8>(d->length), " - Attribute length's LSB is incorrect");
                    const ui32 previous = offset;
                    offset += 5 + d->length;
                    n = u->NextAttributeId(n);
                    if (n == 0x10000 || a < previous + 4) break;
                }
            }
        }
    });
}

}  // namespace p3
