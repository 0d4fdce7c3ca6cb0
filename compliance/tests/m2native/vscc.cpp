/*
 * Supplies the 0xCC reserved-field row for the SATA layer and the allocation length body, which
 * asks for even transfers.
 */
#include "compliance/tests/m2native/vscc.h"

#include "compliance/tests/native_b/attribute_bodies.h"

namespace m2 {

// Byte 10 is the one reserved byte tested, with all its bits.
const generic::Row kVsccSataReserved{
    .cdb = Cdb{12, {0xCC}},
    .noLunBits = true,
    .reserved = {{10, 0xFF}},
    .noSksv = true,
    .reservedTexts = {.fail = " - Failed validation of reserved fields test"},
};

void VsccAllocationBody(Steps& s) {
    attr::AllocationLengthBody(
        s, attr::kVendorAttribute,
        {.lengthLine = " - Available data field in header = %d (0x%04X)", .evenTransfers = true});
}

}  // namespace m2
