#include "sim/absent_lun.h"

#include <algorithm>
#include <cstring>

#include "sim/bytes.h"
#include "sim/identity.h"

namespace sim {

AbsentLun::AbsentLun(const Profile& p) : sense_(p.sense), bus_(p.interface) {
    const IdentityData* d = p.ext<IdentityData>();
    inquiry_ = d ? d->standard : std::vector<uint8_t>(36, 0);
    if (inquiry_.size() < 36) inquiry_.resize(36, 0);
    if (!d) {
        inquiry_[2] = 0x02;
        inquiry_[3] = 0x02;
        inquiry_[4] = 31;
    }
    inquiry_[0] = 0x7F;
    auto put = [&](size_t at, const std::string& s, size_t n) {
        for (size_t i = 0; i < n; ++i) inquiry_[at + i] = uint8_t(i < s.size() ? s[i] : ' ');
    };
    put(8, p.identity.vendor, 8);
    put(16, p.identity.product, 16);
    put(32, p.identity.revision, 4);
}

ScsiResult AbsentLun::execute(const ScsiRequest& req) {
    ScsiResult res;
    if (!req.cdb || req.cdbLength == 0 || req.cdbLength > 16 ||
        (req.direction != DataDirection::None && req.transferLength > 0 && !req.data)) {
        res.transport = Transport::Refused;
        return res;
    }
    const Sense notHere = Sense::fixed(key::kIllegalRequest, asc::kLogicalUnitNotSupported);
    auto dataIn = [&](const uint8_t* p, size_t n) {
        if (req.direction != DataDirection::In || !req.data) return;
        n = std::min<size_t>(n, req.transferLength);
        std::memcpy(req.data, p, n);
        res.transferred = static_cast<uint32_t>(n);
    };
    const uint8_t op = req.cdb[0];
    if (op == 0x12 && req.cdbLength >= 6 && !(req.cdb[1] & 0x03) && req.cdb[2] == 0) {
        dataIn(inquiry_.data(), std::min<size_t>(inquiry_.size(), req.cdb[4]));
        return res;
    }
    if (op == 0xA0 && req.cdbLength >= 12) {
        uint8_t list[16] = {};
        be::put32(list, 8);
        dataIn(list, std::min<size_t>(sizeof list, be::get32(req.cdb + 6)));
        return res;
    }
    if (op == 0x03 && req.cdbLength >= 6) {
        uint8_t s[kMaxSenseBytes] = {};
        size_t n = notHere.encode(s, sizeof s, sense_);
        dataIn(s, std::min<size_t>(n, req.cdb[4]));
        return res;
    }
    res.status = status::kCheckCondition;
    res.senseLength = static_cast<uint8_t>(notHere.encode(res.sense.data(), res.sense.size(), sense_));
    return res;
}

AtaResult AbsentLun::executeAta(const AtaRequest&) {
    AtaResult r;
    r.taskFile.current[AtaTaskFile::kStatus] = ata::kStatusDrdy | ata::kStatusErr;
    r.taskFile.current[AtaTaskFile::kError] = ata::kErrorAbrt;
    return r;
}

}  // namespace sim
