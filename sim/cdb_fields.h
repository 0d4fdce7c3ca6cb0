// Field checks that several command families share: refusals of CDB and parameter-list fields
// with or without the sense-key-specific field pointer (the vendor commands and, over SATA, the
// attribute commands carry none), the reserved-bit and control-byte check of the commands that
// check their own CDB (kSkipsCdbCheck), and the bytes of a parameter list that really arrive.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/command.h"

namespace sim {

// ILLEGAL REQUEST, invalid field in CDB, pointing at byte/bit when `pointer` is set.
Sense cdbField(uint16_t byte, int bit, bool pointer = true);
// ILLEGAL REQUEST, invalid field in the parameter list (C/D 0), pointing at byte/bit when set.
Sense listField(uint16_t byte, int bit, bool pointer = true);
// ILLEGAL REQUEST, parameter list length error; with a pointer at CDB byte/bit bit 7 when set.
Sense listLength(uint16_t cdbByte, bool pointer = true);

// The reserved bits of `bits` (unless the profile ignores the opcode's reserved bits) and the
// profile's control-byte rule; answers 05/24/00 (with the field pointer when `pointer` is set) and
// returns false when a bit is set.
bool checkCdbFields(Command& cmd, const ReservedBits& bits, bool pointer = true);

// The bytes of a parameter list of `listLength` bytes that the host buffer really delivers (over
// SATA an odd transfer loses its last byte).
size_t parameterBytes(const Command& cmd, size_t listLength);

}  // namespace sim
