/*
 * Describes the vendor commands 0xCD and 0xCC as data for the shared attribute sub-tests. Byte 4
 * is reserved in the write command but holds the id in the read command.
 */
#include "compliance/tests/native_a/vscd.h"

const attributes::Form kVendorAttributeForm{
    .row =
        {
            .cdb = Cdb{12, {0xCD}},
            .noLunBits = true,
            .lunLoop = false,
            .reserved = {{1, 0xFF}, {4, 0xFF}, {5, 0xFF}, {10, 0xFF}, {11, 0x3C}},
            .noSksv = true,
            .linked = {generic::Stub::E, 5},
            .flush = {generic::Flush::MustNot},
            .reservedTexts = {.fail = " - Failed validation of reserved fields test"},
        },
    .volumeByte = 2,
    .partitionByte = 3,
    .lengthByte = 6,
    .readOpcode = 0xCC,
    .readIdByte = 4,
    .readLengthByte = 6,
    .noSksv = true,
};
