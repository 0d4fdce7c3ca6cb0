/*
 * Supplies the WRITE(6) rows and the transfer length limits that both F-bit sub-tests share.
 */
#include "compliance/tests/m2native/write.h"

#include "compliance/tests/m2native/allocation_walk.h"

namespace m2 {

const ProperLunRow kWriteLun{.cdb = MakeCdb6(0x0A, 0, 0, 0, 0, 0)};
const generic::Row kWriteSataReserved{.cdb = MakeCdb6(0x0A, 0, 0, 0, 0, 0), .reserved = {{1, 0x1E}}};

// Built on each call, so the limit follows the adapter's current maximum transfer.
TransferLengthForm WriteLengths() {
    return {.limit = MaxTransfer(), .firstOdd = 3, .senseLine = " - Sense data is not reporting proper invalid LUN"};
}

}  // namespace m2
