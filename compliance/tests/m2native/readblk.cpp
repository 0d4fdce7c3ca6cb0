#include "compliance/tests/m2native/readblk.h"

namespace m2 {

const ProperLunRow kReadblkLun{.cdb = MakeCdb6(0x05, 0, 0, 0, 0, 0)};
const generic::Row kReadblkSataReserved{.cdb = MakeCdb6(0x05, 0, 0, 0, 0, 0),
                                        .reserved = {{1, 0x1F}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}}};

}  // namespace m2
