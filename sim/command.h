// One command while a handler answers it: the CDB, the host's data buffer (used in place), the
// drive's state, and the answer being built (status, sense, bytes moved, time taken).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/bytes.h"
#include "sim/dispatch.h"
#include "sim/drive_core.h"
#include "sim/sense.h"
#include "sim/target.h"

namespace sim {

class Command {
public:
    Command(DriveCore& core, const ScsiRequest& req, ScsiResult& res, const uint8_t* cdb16, const CommandSpec* spec)
        : core_(core), req_(req), res_(res), cdb_(cdb16), spec_(spec) {}

    // CDB (always 16 bytes readable; bytes past the CDB's own length read 0).
    uint8_t opcode() const { return cdb_[0]; }
    uint8_t byte(size_t i) const { return cdb_[i]; }
    const uint8_t* cdb() const { return cdb_; }
    uint8_t cdbLength() const { return spec_ && spec_->cdbLength ? spec_->cdbLength : cdbLengthOfGroup(cdb_[0]); }
    uint16_t u16(size_t i) const { return be::get16(cdb_ + i); }
    uint32_t u24(size_t i) const { return be::get24(cdb_ + i); }
    uint32_t u32(size_t i) const { return be::get32(cdb_ + i); }
    int32_t s24(size_t i) const { return be::getSigned24(cdb_ + i); }
    uint32_t initiator() const { return req_.initiator; }
    const CommandSpec* spec() const { return spec_; }

    DriveCore& core() { return core_; }
    const DriveCore& core() const { return core_; }
    const Profile& profile() const { return core_.profile; }
    Ns now() const { return core_.now(); }

    // Data-out: the bytes the host offers (none unless the direction is Out).
    size_t dataOutLength() const {
        return req_.direction == DataDirection::Out && req_.data ? req_.transferLength : 0;
    }
    const uint8_t* dataOut() const { return req_.data; }
    // Data-in: room in the host buffer (none unless the direction is In).
    size_t dataInCapacity() const {
        return req_.direction == DataDirection::In && req_.data ? req_.transferLength : 0;
    }
    uint8_t* dataInBuffer() { return req_.data; }
    void setTransferred(size_t n) { res_.transferred = static_cast<uint32_t>(n); }
    uint32_t transferred() const { return res_.transferred; }

    // Answers with a response that is built whole (fullLength bytes) and cut to the allocation
    // length and the host buffer (over SATA the count is even: an odd cut loses one more byte, an
    // odd whole response gains a zero pad byte where the allocation length allows).
    void respond(const uint8_t* data, size_t fullLength, size_t allocationLength);
    void respond(const std::vector<uint8_t>& data, size_t allocationLength) {
        respond(data.data(), data.size(), allocationLength);
    }

    // Outcome.
    void good() { res_.status = status::kGood; }
    void check(const Sense& s);
    void invalidField(uint16_t byte, int bit = -1) { check(invalidCdbField(byte, bit)); }
    void setStatus(uint8_t st) { res_.status = st; }
    uint8_t status() const { return res_.status; }
    bool failed() const { return res_.status != status::kGood; }
    // Checks bits of the CDB against a mask; answers 05/24/00 with the field pointer (first byte,
    // highest bit) and returns false when one is set.
    bool checkReserved(const ReservedBits& bits);

    // Time: the command takes this long (on top of the command overhead) before it returns.
    void takes(Ns d) { duration_ += d; }
    Ns duration() const { return duration_; }
    // An immediate operation: the command returns now, the drive stays busy for d.
    void immediate(Ns d, const char* what, bool turWaits = false);
    bool hasImmediate() const { return immediate_; }

private:
    DriveCore& core_;
    const ScsiRequest& req_;
    ScsiResult& res_;
    const uint8_t* cdb_;
    const CommandSpec* spec_;
    Ns duration_{0};
    bool immediate_ = false;
};

}  // namespace sim
