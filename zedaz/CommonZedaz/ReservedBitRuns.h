// The runs of consecutive set bits of a 128-bit mask of reserved CDB bits: bit k stands for bit
// k mod 8 of CDB byte k / 8. The reserved-field module builds one per command and sends the
// command once for every bit of every run, with only that bit set.
//
// Bit 0 of each 64-bit half (mask bits 0 and 64) never counts as set: it is the operation code's
// bit 0 and the first bit of byte 8, neither of which the module may touch.
#pragma once

#include <vector>

#include "platform/win32/types.h"

class ReservedBitRuns {
public:
    struct Run {
        DWORD Start;   // mask bit number of the run's first bit, 0 to 127
        DWORD Length;  // bits in the run
    };

    ReservedBitRuns(DWORD bits0to31, DWORD bits32to63, DWORD bits64to95, DWORD bits96to127);
    virtual ~ReservedBitRuns() = default;

    // The runs of one 64-bit half.
    static DWORD CountRuns(DWORD low, DWORD high);

    // The mask: first half bits 0-63 (low word, high word), second half bits 64-127.
    DWORD Mask[4];
    // The runs in increasing order of their first bit; the caller reads them directly.
    DWORD Count = 0;
    std::vector<Run> Entries;
};
