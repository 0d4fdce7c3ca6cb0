/*
 * Finds the entry for an opcode in two steps: the profile first, which can switch it off or
 * redirect it to a named entry, then the standard entries.
 */
#include "sim/dispatch.h"

#include "sim/profile.h"

namespace sim {

uint8_t cdbLengthOfGroup(uint8_t opcode) {
    // The group is the top three bits: 0x2B >> 5 is 1, a 10-byte CDB.
    switch (opcode >> 5) {
        case 0: return 6;
        case 1:
        case 2: return 10;
        case 4: return 16;
        case 5: return 12;
        default: return 0;
    }
}

void Dispatch::add(uint8_t opcode, CommandSpec spec) {
    if (spec.cdbLength == 0) spec.cdbLength = cdbLengthOfGroup(opcode);
    table_[opcode] = std::move(spec);
}

void Dispatch::addNamed(const std::string& name, CommandSpec spec) { named_[name] = std::move(spec); }

const CommandSpec* Dispatch::standard(uint8_t opcode) const {
    return table_[opcode] ? &*table_[opcode] : nullptr;
}

const CommandSpec* Dispatch::named(const std::string& name) const {
    auto it = named_.find(name);
    return it == named_.end() ? nullptr : &it->second;
}

const CommandSpec* Dispatch::find(uint8_t opcode, const Profile& p) const {
    if (p.disabledOpcodes.test(opcode)) return nullptr;
    auto it = p.opcodeHandlers.find(opcode);
    // A name that was not registered gives nullptr: the opcode is then unsupported, with no fall
    // back to the standard entry.
    if (it != p.opcodeHandlers.end()) return named(it->second);
    return standard(opcode);
}

}  // namespace sim
