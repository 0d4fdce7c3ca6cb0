/*
 * Holds the ERASE rows: opcode 0x19 for the LUN test, plus reserved-bit masks for SATA.
 */
#include "compliance/tests/m2native/erase.h"

namespace m2 {

const ProperLunRow kEraseLun{.cdb = MakeCdb6(0x19, 0, 0, 0, 0, 0)};
const generic::Row kEraseSataReserved{.cdb = MakeCdb6(0x19, 0, 0, 0, 0, 0),
                                      .reserved = {{1, 0x1C}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}}};

}  // namespace m2
