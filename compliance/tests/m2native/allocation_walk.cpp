/*
 * Builds lists of allocation lengths, sends one command per length and checks how many bytes came
 * back. The Lengths steps copy the list and append to the copy, so chained calls keep walk order.
 * CheckCount must directly follow the command, because it reads the last command's count.
 */
#include "compliance/tests/m2native/allocation_walk.h"

#include "device/pass_through.h"

namespace m2 {

Lengths Lengths::add(ui32 n) const {
    Lengths l = *this;
    l.values.push_back(n);
    return l;
}

Lengths Lengths::range(ui32 from, ui32 to, ui32 step) const {
    Lengths l = *this;
    // The 64-bit counter passes even the largest 32-bit bound, so the loop ends; step must not be
    // 0.
    for (uint64_t n = from; n <= to; n += step) l.values.push_back(static_cast<ui32>(n));
    return l;
}

Lengths Lengths::doubling(ui32 from, ui32 to, ui32 limit) const {
    Lengths l = *this;
    // The start must be above 0, since doubling 0 never advances.
    for (uint64_t n = from; n <= to && n <= limit && FitsTester(static_cast<ui32>(n)); n *= 2)
        l.values.push_back(static_cast<ui32>(n));
    return l;
}

ui32 MaxTransfer() { return static_cast<ui32>(g_nMaxTransferLength); }

bool FitsTester(ui32 n) { return n < ZEDAZ_BUFFER_SIZE; }

ui32 ExpectedCount(const CountCheck& c, ui32 n) {
    if (n > c.full) return c.full;
    // With full 10, n 7 gives 6, while n 11 was already capped to 10 above.
    if (c.rule == Rule::Rounded && (n & 1)) return n - 1;
    return n;
}

void CheckCount(Steps& s, const CountCheck& c, ui32 n) {
    if (c.rule == Rule::Rounded) {
        const bool always = c.alwaysCompared && c.alwaysCompared(n);
        if (s.ctx.hostInterface == 1 && !always) return;
        if ((n & 1) && n <= c.full && c.oddNote) log_msg("%s", c.oddNote);
    }
    s.received(ExpectedCount(c, n), c.mismatch);
}

Cdb WithLength(Cdb cdb, ui8 byte, ui8 width, ui32 n) {
    // With width 2, n 0x0102 is stored as 0x01, then 0x02; bits above the field's width are
    // dropped.
    for (ui8 i = 0; i < width; ++i) cdb[byte + i] = static_cast<ui8>(n >> (8 * (width - 1 - i)));
    return cdb;
}

void AllocationWalk(Steps& s, const AllocationRow& row, const Lengths& lengths) {
    s.options(kGood);
    Cdb base = row.cdb;
    if (row.lunBits) base[1] = static_cast<ui8>(base[1] | s.ctx.lunBits);
    for (ui32 n : lengths.values) {
        if (row.lengthLine) log_msg(row.lengthLine, n);
        s.pass(SendCdb(WithLength(base, row.byte, row.width, n)));
        CheckCount(s, row.check, n);
    }
}

}  // namespace m2
