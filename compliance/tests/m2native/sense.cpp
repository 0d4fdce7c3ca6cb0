#include "compliance/tests/m2native/sense.h"

namespace m2 {

const ProperLunRow kSenseLun{.cdb = MakeCdb6(0x03, 0, 0, 0, 0x1E, 0)};

// Over the SATA bridge REQUEST SENSE takes its reserved bits: each must end GOOD with no sense.
const generic::Row kSenseSataReserved{
    .cdb = MakeCdb6(0x03, 0, 0, 0, 0x1E, 0),
    .reserved = {{1, 0x1F}, {2, 0xFF}, {3, 0xFF}},
    .reservedTaken = true,
};

void SenseAllocationBody(Steps& s, Rule rule, ui32 full) {
    const AllocationRow row{
        .cdb = MakeCdb6(0x03, 0, 0, 0, 0, 0),
        .check = {.rule = rule, .full = full, .oddNote = " - Device is forced to round alloc. length down"},
    };
    AllocationWalk(s, row, Lengths{}.add(0).range(2, full + 5));
}

}  // namespace m2
