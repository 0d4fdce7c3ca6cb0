#include "zedaz/CommonZedaz/ReservedBitRuns.h"

#include <cstdint>

namespace {

uint64_t half(DWORD low, DWORD high) { return static_cast<uint64_t>(high) << 32 | low; }

// Bit j of the 128-bit walk; bit 0 of each half, and anything past bit 127, reads clear.
bool walkBit(const DWORD* mask, int j) {
    if (j <= 0 || j == 64 || j >= 128) return false;
    const uint64_t h = j < 64 ? half(mask[0], mask[1]) : half(mask[2], mask[3]);
    return (h >> (j % 64)) & 1;
}

}  // namespace

// Every set bit above bit 0 whose lower neighbour is clear starts a run, up to bit 63, as the
// building walk finds them. (Stopping the count once the walking bit reaches the half's value
// would miss the top bit of a half holding one set bit, and leave the list one run short.)
DWORD ReservedBitRuns::CountRuns(DWORD low, DWORD high) {
    const uint64_t h = half(low, high) & ~uint64_t(1);
    DWORD runs = 0;
    for (int k = 1; k < 64; ++k)
        if ((h >> k & 1) && !(k > 1 && (h >> (k - 1) & 1))) ++runs;
    return runs;
}

ReservedBitRuns::ReservedBitRuns(DWORD bits0to31, DWORD bits32to63, DWORD bits64to95, DWORD bits96to127)
    : Mask{bits0to31, bits32to63, bits64to95, bits96to127} {
    Count = CountRuns(Mask[0], Mask[1]) + CountRuns(Mask[2], Mask[3]);
    Entries.reserve(Count);
    if (Count == 0) return;
    DWORD length = 0;
    int last = -2;
    for (int j = 0; j <= 128 && Entries.size() < Count; ++j) {
        if (walkBit(Mask, j)) {
            ++length;
            last = j;
        } else if (length > 0) {
            Entries.push_back({static_cast<DWORD>(last) - length + 1, length});
            length = 0;
        }
    }
}
