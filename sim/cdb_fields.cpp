/*
 * Builds the ILLEGAL REQUEST senses and runs the CDB checks that use them; a failed check has
 * already answered the command, so the caller must just return.
 */
#include "sim/cdb_fields.h"

#include <algorithm>

namespace sim {

Sense cdbField(uint16_t byte, int bit, bool pointer) {
    Sense s = Sense::fixed(key::kIllegalRequest, asc::kInvalidFieldInCdb);
    if (pointer) s.fieldPointer(byte, bit);
    return s;
}

Sense listField(uint16_t byte, int bit, bool pointer) {
    Sense s = Sense::fixed(key::kIllegalRequest, asc::kInvalidFieldInParameterList);
    // Here the byte counts from the start of the parameter list, its header included, not from the
    // CDB.
    if (pointer) s.fieldPointer(byte, bit, false);
    return s;
}

Sense listLength(uint16_t cdbByte, bool pointer) {
    Sense s = Sense::fixed(key::kIllegalRequest, asc::kParameterListLengthError);
    if (pointer) s.fieldPointer(cdbByte, 7);
    return s;
}

bool checkCdbFields(Command& cmd, const ReservedBits& bits, bool pointer) {
    // A profile that does not look at the command's reserved bits runs it as if they were clear.
    const bool reservedIgnored = cmd.profile().reservedBitsIgnored.test(cmd.opcode());
    for (size_t i = 0; i < 16 && !reservedIgnored; ++i) {
        // The first offending byte wins, at its highest bad bit: mask 0xE0 on 0x60 points at bit
        // 6.
        if (uint8_t bad = cmd.byte(i) & bits.mask[i]) {
            cmd.check(cdbField(static_cast<uint16_t>(i), be::highestSetBit(bad), pointer));
            return false;
        }
    }
    // The control byte is checked even when the profile ignores reserved bits.
    const uint8_t last = static_cast<uint8_t>(cmd.cdbLength() - 1);
    if (uint8_t bad = cmd.byte(last) & cmd.profile().controlRejectMaskOf(cmd.opcode())) {
        cmd.check(cdbField(last, be::highestSetBit(bad), pointer));
        return false;
    }
    return true;
}

size_t parameterBytes(const Command& cmd, size_t listLength) {
    size_t n = std::min(listLength, cmd.dataOutLength());
    // Rounded after the clamp, as either length may be odd: 9 bytes become 8, and 1 becomes 0.
    if (cmd.profile().quirks.evenDataOut && (n & 1)) --n;
    return n;
}

}  // namespace sim
