#include "sim/command.h"

#include <algorithm>
#include <cstring>

namespace sim {

void Command::respond(const uint8_t* data, size_t fullLength, size_t allocationLength) {
    size_t n = std::min({fullLength, allocationLength, dataInCapacity()});
    bool pad = false;
    if (core_.profile.quirks.evenDataIn && (n & 1)) {
        // An even transfer: a whole response of odd length gains a zero byte when the allocation
        // length and the buffer leave room for it; any other odd cut loses its last byte.
        if (n == fullLength && allocationLength > n && dataInCapacity() > n) pad = true;
        else --n;
    }
    if (n) std::memcpy(req_.data, data, n);
    if (pad) req_.data[n++] = 0;
    res_.transferred = static_cast<uint32_t>(n);
}

void Command::check(const Sense& s) {
    res_.status = status::kCheckCondition;
    res_.senseLength = static_cast<uint8_t>(core_.encodeSense(s, res_.sense.data(), res_.sense.size()));
}

bool Command::checkReserved(const ReservedBits& bits) {
    for (size_t i = 0; i < 16; ++i) {
        if (uint8_t bad = cdb_[i] & bits.mask[i]) {
            invalidField(static_cast<uint16_t>(i), be::highestSetBit(bad));
            return false;
        }
    }
    return true;
}

void Command::immediate(Ns d, const char* what, bool turWaits) {
    core_.background = Background{true, core_.now() + core_.profile.timing.commandOverhead + d, turWaits, what, std::nullopt};
    immediate_ = true;
}

}  // namespace sim
