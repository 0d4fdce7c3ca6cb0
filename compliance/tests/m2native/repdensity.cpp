#include "compliance/tests/m2native/repdensity.h"

#include "compliance/tests/m2native/allocation_walk.h"

namespace m2 {

const generic::Row kRepdensitySataReserved{
    .cdb = Cdb{10, {0x44}},
    .noLunBits = true,
    .reserved = {{1, 0x1E}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}},
};

void RepdensitySataAllocationBody(Steps& s) {
    constexpr ui32 kFull = 160;
    s.options(kGood);
    log_msg(" - Set allocation length = 0x00");
    s.pass(cdb10(0x44, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    // No length, no data, on either interface.
    s.received(0, " - Received %d bytes, and expected 0(0x00) bytes");
    for (ui32 n = 2; n <= 4095; ++n) {
        log_msg(" - Set allocation length = 0x%08X", n);
        s.pass(SendCdb(WithLength(Cdb{10, {0x44}}, 7, 2, n)));
        if (s.ctx.hostInterface == 1) continue;
        if (n > kFull) {
            s.received(kFull, " - Receive %d bytes, and expected %d(0x%02X) bytes");
            continue;
        }
        if (n & 1) log_msg(" - Device is force to round down alloc. length");
        s.received(n & ~1u, " - Received %d bytes, and expected %d(0x%02X) bytes");
    }
}

}  // namespace m2
