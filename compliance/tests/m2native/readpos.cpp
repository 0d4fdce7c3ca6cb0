#include "compliance/tests/m2native/readpos.h"

namespace m2 {

const ProperLunRow kReadposLun{.cdb = Cdb{10, {0x34}}};
const generic::Row kReadposSataReserved{
    .cdb = Cdb{10, {0x34}},
    .reserved = {{1, 0x18}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}, {7, 0xFF}, {8, 0xFF}},
};

}  // namespace m2
