// The allocation-length walk of the VRK-M2 layers: one command sent with a walk of allocation
// lengths n, each of which must end GOOD, and the count of bytes the drive moved compared with what
// its whole response F allows at that length:
//
//   rule E (SCSI layer): n when n is at most F, else F;
//   rule R (SATA layer): an odd n at most F comes back one byte short (n - 1, after the row's note
//                        line), above F the count is F; over SATA (hostInterface 1) the count is
//                        not read, except where the row compares it on either interface.
//
// A walk never sends the length 1, and every walk whose lengths follow the adapter's maximum
// transfer also ends before the simulated tester's buffer (a transfer must end inside it).
#pragma once

#include <vector>

#include "compliance/tests/native_a/sub_test_frame.h"

namespace m2 {

// The lengths of a walk, in order. Each step returns the lengths so far by value, so that a walk
// over `Lengths{}.range(...).values` never reads a temporary that has ended.
struct Lengths {
    std::vector<ui32> values;

    Lengths add(ui32 n) const;
    // from, from + step, ... up to `to`, inclusive.
    Lengths range(ui32 from, ui32 to, ui32 step = 1) const;
    // from, 2 from, 4 from, ... while at most `to` and at most `limit`, and short of the tester's
    // buffer.
    Lengths doubling(ui32 from, ui32 to, ui32 limit) const;
};

// The adapter's maximum transfer length, the bound of the walks that follow it.
ui32 MaxTransfer();
// Whether a length fits the tester's buffers (a transfer must end before their end).
bool FitsTester(ui32 n);

enum class Rule : ui8 { Exact, Rounded };

struct CountCheck {
    Rule rule = Rule::Exact;
    ui32 full = 0;  // F, the whole response
    // Rule R: logged before the count of an odd n at most F is read.
    const char* oddNote = nullptr;
    // Rule R: the lengths whose count is read on either interface.
    bool (*alwaysCompared)(ui32 n) = nullptr;
    // A mismatch: formatted with the count and the expected count twice.
    const char* mismatch = " - Receive %d bytes, and expected %d bytes";
};

// What the count must be at length n (rule E or R, whatever the interface).
ui32 ExpectedCount(const CountCheck& c, ui32 n);
// Reads and checks the count of the last command, unless rule R over SATA leaves it out.
void CheckCount(Steps& s, const CountCheck& c, ui32 n);

// One allocation length field of a CDB: the CDB with n in `width` bytes from `byte` on, most
// significant first.
Cdb WithLength(Cdb cdb, ui8 byte, ui8 width, ui32 n);

// The plain walk: options GOOD once, then for every length the row's line (when given, formatted with
// n), the command with n in its field, which must end GOOD, and the count check.
struct AllocationRow {
    Cdb cdb{};
    ui8 byte = 4;
    ui8 width = 1;
    bool lunBits = true;  // byte 1 carries the test's LUN bits
    CountCheck check{};
    const char* lengthLine = nullptr;
};
void AllocationWalk(Steps& s, const AllocationRow& row, const Lengths& lengths);

}  // namespace m2
