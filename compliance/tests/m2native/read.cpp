#include "compliance/tests/m2native/read.h"

namespace m2 {

const ProperLunRow kReadLun{.cdb = MakeCdb6(0x08, 0, 0, 0, 0, 0)};
const generic::Row kReadSataReserved{.cdb = MakeCdb6(0x08, 0, 0, 0, 0, 0),
                                     .reserved = {{1, 0x1C}},
                                     .reservedTexts = {.title = "Validating reserved fields test",
                                                       .fail = " - Failed validation of reserved fields test"}};

}  // namespace m2
