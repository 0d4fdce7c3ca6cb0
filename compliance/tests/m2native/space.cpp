/*
 * Supplies the SPACE command rows that the proper-LUN and reserved-field overrides hand to the
 * shared bodies.
 */
#include "compliance/tests/m2native/space.h"

namespace m2 {

const ProperLunRow kSpaceLun{.cdb = MakeCdb6(0x11, 0, 0, 0, 0, 0), .timeout = 400};
const generic::Row kSpaceSataReserved{.cdb = MakeCdb6(0x11, 0, 0, 0, 0, 0), .timeout = 400, .reserved = {{1, 0x18}}};

}  // namespace m2
