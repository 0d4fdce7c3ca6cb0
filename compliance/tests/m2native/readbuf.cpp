#include "compliance/tests/m2native/readbuf.h"

namespace m2 {

const ProperLunRow kReadbufLun{.cdb = Cdb{10, {0x3C}}};
const generic::Row kReadbufSataReserved{.cdb = Cdb{10, {0x3C}}, .reserved = {{1, 0x10}}};

void ReadbufAllocationBody(Steps& s, Rule rule) {
    struct Phase {
        const char* heading;
        ui8 mode;
        const char* name;
        ui32 full;
        Lengths lengths;
    };
    const char* const kVarious = " - Issue various values for the alloc. len field";
    const char* const kEvenOdd = " - Issue even & odd values for the alloc. len.";
    // Buffer 0 holds 8192 bytes; header-and-data mode adds its four header bytes, the descriptor is
    // four bytes.
    const Phase phases[] = {
        {kVarious, 0x02, "DATA", 8192, Lengths{}.range(0, 8704, 512)},
        {kVarious, 0x00, "HEADER & DATA", 8196, Lengths{}.range(0, 8704, 512)},
        {kEvenOdd, 0x00, "HEADER & DATA", 8196, Lengths{}.add(0).range(2, 256)},
        {kEvenOdd, 0x02, "DATA", 8192, Lengths{}.add(0).range(2, 256)},
        {kEvenOdd, 0x03, "DESCRIPTOR", 4, Lengths{}.add(0).range(2, 4)},
    };
    s.options(kGood);
    dmarst("A");
    for (const Phase& p : phases) {
        log_msg("%s", p.heading);
        log_msg(" - Reported buffer size is 0x%06X", 0x2000);
        log_msg(" - Test with mode bits = 0x%02X (%s)", p.mode, p.name);
        const AllocationRow row{
            .cdb = Cdb{10, {0x3C, p.mode}},
            .byte = 6,
            .width = 3,
            .check = {.rule = rule, .full = p.full, .oddNote = " - Anticipate rounding down of allocation length"},
        };
        AllocationWalk(s, row, p.lengths);
    }
}

void ReadbufEchoBody(Steps& s, bool evenTransfers) {
    ui32 initiator = 0;
    EchoBufferModeBody(
        s, {.gen3 = true, .fixedPattern = true, .patternStart = 7, .skipOne = true, .evenTransfers = evenTransfers},
        initiator);
}

}  // namespace m2
