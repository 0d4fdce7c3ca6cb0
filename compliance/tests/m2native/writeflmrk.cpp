/*
 * Command rows for WRITE FILEMARKS tests; their zero count asks for no marks.
 */
#include "compliance/tests/m2native/writeflmrk.h"

namespace m2 {

const ProperLunRow kWriteflmrkLun{.cdb = MakeCdb6(0x10, 0, 0, 0, 0, 0)};
const generic::Row kWriteflmrkSataReserved{.cdb = MakeCdb6(0x10, 0, 0, 0, 0, 0), .reserved = {{1, 0x1C}}};

}  // namespace m2
