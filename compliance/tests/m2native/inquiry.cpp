#include "compliance/tests/m2native/inquiry.h"

namespace m2 {

const ProperLunRow kInquiryLun{.cdb = MakeCdb6(0x12, 0, 0, 0, 0, 0)};
const generic::Row kInquirySataReserved{.cdb = MakeCdb6(0x12, 0, 0, 0, 0x3A, 0), .reserved = {{1, 0x1C}, {3, 0xFF}}};

void InquiryAllocationBody(Steps& s, Rule rule) {
    const bool sata = rule == Rule::Rounded;
    // Vital product data page 0x00: nine bytes, with the pad byte ten over SATA.
    const AllocationRow row{.cdb = MakeCdb6(0x12, 0x01, 0x00, 0, 0, 0), .check = {.rule = rule, .full = sata ? 10u : 9u}};
    AllocationWalk(s, row, sata ? Lengths{}.add(0).range(2, 255) : Lengths{}.range(0, 8, 2));
}

}  // namespace m2
