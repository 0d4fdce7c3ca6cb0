#include "compliance/tests/m2native/release.h"

namespace m2 {

const ProperLunRow kReleaseLun{.cdb = MakeCdb6(0x17, 0, 0, 0, 0, 0), .what = "proper LUN (CDB-6)"};

const generic::Row kReleaseSataReserved6{.cdb = MakeCdb6(0x17, 0, 0, 0, 0, 0),
                                         .tag = " (CDB-6)",
                                         .reserved = {{1, 0x01}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}}};
// The third-party bit (byte 1 bit 4) is passed over.
const generic::Row kReleaseSataReserved10{.cdb = Cdb{10, {0x57}},
                                          .noLunBits = true,
                                          .tag = " (CDB-10)",
                                          .reserved = {{1, 0x0C}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}}};

// Neither form logs that the bits should be ignored.
const FlagLinkRow kReleaseFlagLink6{.cdb = MakeCdb6(0x17, 0, 0, 0, 0, 0), .lines = kFlagLink6, .ignoredLine = false};
const FlagLinkRow kReleaseFlagLink10{
    .cdb = Cdb{10, {0x57}}, .noLunBits = true, .lines = kFlagLink10, .ignoredLine = false};

}  // namespace m2
