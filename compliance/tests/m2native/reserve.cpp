#include "compliance/tests/m2native/reserve.h"

namespace m2 {

const ProperLunRow kReserveLun{.cdb = MakeCdb6(0x16, 0, 0, 0, 0, 0)};

const generic::Row kReserveSataReserved6{.cdb = MakeCdb6(0x16, 0, 0, 0, 0, 0),
                                         .tag = " (CDB-6)",
                                         .reserved = {{1, 0x01}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}}};
// The third-party bit (byte 1 bit 4) is passed over.
const generic::Row kReserveSataReserved10{.cdb = Cdb{10, {0x56}},
                                          .noLunBits = true,
                                          .tag = " (CDB-10)",
                                          .reserved = {{1, 0x0C}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}}};

const FlagLinkRow kReserveFlagLink6{.cdb = MakeCdb6(0x16, 0, 0, 0, 0, 0), .lines = kFlagLink6};
const FlagLinkRow kReserveFlagLink10{.cdb = Cdb{10, {0x56}}, .noLunBits = true, .lines = kFlagLink10};

}  // namespace m2
