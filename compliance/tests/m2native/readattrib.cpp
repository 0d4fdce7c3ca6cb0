#include "compliance/tests/m2native/readattrib.h"

#include "compliance/tests/native_b/attribute_bodies.h"

namespace m2 {

const generic::Row kReadattribSataReserved{
    .cdb = Cdb{16, {0x8C}},
    .noLunBits = true,
    .reserved = {{14, 0xFF}},
    .noSksv = true,
    .reservedTexts = {.fail = " - Failed validation of reserved fields test"},
};

void ReadattribAllocationBody(Steps& s) {
    attr::AllocationLengthBody(s, attr::kReadAttribute, {.evenTransfers = true});
}

const attr::Command kSataReadAttribute{0x8C, 0x8D, 16, 5, 7, 8, 10, 10, false};

}  // namespace m2
