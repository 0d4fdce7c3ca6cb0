#include "compliance/tests/m2native/recdiag.h"

namespace m2 {

const ProperLunRow kRecdiagLun{.cdb = MakeCdb6(0x1C, 0, 0, 0, 0, 0)};
const generic::Row kRecdiagSataReserved{.cdb = MakeCdb6(0x1C, 0, 0, 0, 0, 0), .reserved = {{1, 0x1F}, {2, 0xFF}}};

void RecdiagAllocationBody(Steps& s, Rule rule) {
    const AllocationRow row{
        .cdb = MakeCdb6(0x1C, 0, 0, 0, 0, 0),
        .byte = 3,
        .width = 2,
        .check = {.rule = rule, .full = 4, .oddNote = " - Device is forced to round down the alloc. len"},
    };
    AllocationWalk(s, row, Lengths{}.add(0).range(2, 255).doubling(256, 32768, 32768));
}

}  // namespace m2
