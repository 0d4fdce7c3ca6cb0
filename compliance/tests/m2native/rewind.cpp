#include "compliance/tests/m2native/rewind.h"

namespace m2 {

const ProperLunRow kRewindLun{.cdb = MakeCdb6(0x01, 0, 0, 0, 0, 0), .timeout = 400};
const generic::Row kRewindSataReserved{.cdb = MakeCdb6(0x01, 0, 0, 0, 0, 0),
                                       .timeout = 400,
                                       .reserved = {{1, 0x1E}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}}};

}  // namespace m2
