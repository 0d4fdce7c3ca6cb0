#include "compliance/tests/m2native/repdevid.h"

#include "compliance/tests/m2native/setdevid.h"

namespace m2 {

const generic::Row kRepdevidSataReserved{
    .cdb = Cdb{12, {0xA3, 0x05}},
    .noLunBits = true,
    .reserved = {{1, 0xE0}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {10, 0xFF}},
};

void RepdevidAllocationBody(Steps& s, Rule rule) {
    s.options(kGood);
    setfill_buf("W");
    fill_blk_word32(0, 1, 0, 64);
    s.pass(SetDeviceIdentifier(64));
    const AllocationRow row{
        .cdb = Cdb{12, {0xA3, 0x05}},
        .byte = 6,
        .width = 4,
        .lunBits = false,
        // Over SATA the even lengths up to the whole identifier are compared whatever the interface.
        .check = {.rule = rule,
                  .full = 68,
                  .oddNote = " - Device is force to round alloc. length",
                  .alwaysCompared = [](ui32 n) { return (n & 1) == 0 && n <= 68; }},
    };
    AllocationWalk(s, row, Lengths{}.add(0).range(2, 70).doubling(128, 0x40000000, MaxTransfer()));
    log_msg(" - Set ID back to zero");
    s.pass(SetDeviceIdentifier(0));
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
}

}  // namespace m2
