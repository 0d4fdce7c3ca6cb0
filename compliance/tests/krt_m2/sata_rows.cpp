#include "compliance/tests/krt_m2/sata_rows.h"

namespace krt {

generic::Row WithAllocation(const generic::Row& native, ui8 at, ui8 length) {
    generic::Row row = native;
    row.cdb[at] = length;
    return row;
}

}  // namespace krt
