/*
 * Supplies the 0xCD row whose masks mark the reserved bits for the SATA layer's reserved-field and
 * flag/link sub-tests.
 */
#include "compliance/tests/m2native/vscd.h"

namespace m2 {

const generic::Row kVscdSataReserved{
    .cdb = Cdb{12, {0xCD}},
    .noLunBits = true,
    .reserved = {{1, 0x1F}, {4, 0xFF}, {5, 0xFF}, {10, 0xFF}},
    .noSksv = true,
    .reservedTexts = {.fail = " - Failed validation of reserved fields test"},
};

}  // namespace m2
