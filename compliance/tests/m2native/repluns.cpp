#include "compliance/tests/m2native/repluns.h"

namespace m2 {

const generic::Row kReplunsSataReserved{
    .cdb = Cdb{12, {0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10}},
    .noLunBits = true,
    .reserved = {{1, 0x1F}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {10, 0xFF}},
};

void ReplunsAllocationBody(Steps& s, Rule rule) {
    const CountCheck check{.rule = rule,
                           .full = 16,
                           .alwaysCompared = [](ui32 n) { return n == 16; },
                           .mismatch = " - Receive %d bytes, and expected %d(0x%06X) bytes"};
    const ui32 limit = MaxTransfer();
    auto one = [&](ui32 n) {
        log_msg(" - Set allocation length = 0x%08X", n);
        const Cdb cdb = WithLength(Cdb{12, {0xA0}}, 6, 4, n);
        if (n < 16) {
            s.invalidField([&] { return SendCdb(cdb); }, 6, 7);
            return;
        }
        s.options(kGood);
        s.pass(SendCdb(cdb));
        CheckCount(s, check, n);
    };
    // Each walk ends at the first length above the adapter's maximum.
    for (ui32 n : Lengths{}.range(2, 4095).values) {
        if (n > limit) break;
        one(n);
    }
    s.options(kGood);
    for (ui32 n : Lengths{}.doubling(4096, 0x40000000, limit).values) one(n);
}

}  // namespace m2
