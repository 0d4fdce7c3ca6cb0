/*
 * Supplies the LOCATE rows for the LUN and reserved-field sub-tests; FlagLinkOf derives the flag
 * and link row.
 */
#include "compliance/tests/m2native/locate.h"

namespace m2 {

const ProperLunRow kLocateLun{.cdb = Cdb{10, {0x2B}}, .timeout = 400};
const generic::Row kLocateSataReserved{
    .cdb = Cdb{10, {0x2B}},
    .timeout = 400,
    .reserved = {{1, 0x18}, {2, 0xFF}, {7, 0xFF}},
    .reservedTexts = {.fail = " - Failed validation of reserved fields test"},
};

}  // namespace m2
