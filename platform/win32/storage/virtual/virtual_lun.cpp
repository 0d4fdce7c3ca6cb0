#include "platform/win32/storage/virtual/virtual_lun.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/errors.h"
#include "platform/win32/storage/ntddstor.h"
#include "sim/drive.h"

namespace pf::win32::storage {

namespace {

// The two numberings are one: a cast, not a switch, on every command's road.
static_assert(static_cast<int>(sim::DataDirection::None) == static_cast<int>(Direction::None) &&
              static_cast<int>(sim::DataDirection::In) == static_cast<int>(Direction::In) &&
              static_cast<int>(sim::DataDirection::Out) == static_cast<int>(Direction::Out));
inline sim::DataDirection simDirection(Direction d) { return static_cast<sim::DataDirection>(d); }

class VirtualLun : public LunBackend {
public:
    VirtualLun(std::shared_ptr<sim::Target> target, VirtualLunOptions options)
        : target_(std::move(target)), options_(options) {}

    ScsiOutcome execute(const ScsiCommand& c) override {
        const sim::ScsiRequest r{c.cdb, c.cdbLength, simDirection(c.direction), c.data, c.length, c.timeoutSeconds,
                                 c.initiator};
        sim::ScsiResult s = target_->execute(r);
        // One outcome, returned in place: it carries a large sense area.
        ScsiOutcome o;
        if (s.transport != sim::Transport::Delivered) {
            o.error = virtualTransportError(s.transport);
            return o;
        }
        o.status = s.status;
        o.senseLength = static_cast<BYTE>(std::min<size_t>(s.senseLength, std::min(s.sense.size(), o.sense.size())));
        if (o.senseLength) std::memcpy(o.sense.data(), s.sense.data(), o.senseLength);
        o.transferred = std::min(s.transferred, c.length);
        return o;
    }

    AtaOutcome executeAta(const AtaCommand& c) override {
        if (!options_.ata) return AtaOutcome::failed(ERROR_INVALID_FUNCTION);
        sim::AtaRequest r;
        r.taskFile.current = c.current;
        r.taskFile.previous = c.previous;
        r.extended = c.extended;
        r.direction = simDirection(c.direction);
        r.data = c.data;
        r.transferLength = c.length;
        r.timeoutSeconds = c.timeoutSeconds;
        r.initiator = c.initiator;
        sim::AtaResult s = target_->executeAta(r);
        if (DWORD e = virtualTransportError(s.transport)) return AtaOutcome::failed(e);
        AtaOutcome o;
        o.current = s.taskFile.current;
        o.previous = s.taskFile.previous;
        o.transferred = std::min(s.transferred, c.length);
        return o;
    }

    std::string describe() const override {
        if (auto* d = dynamic_cast<const sim::Drive*>(target_.get()))
            return "virtual drive " + d->profile().name + " S/N " + d->profile().identity.serial;
        return "virtual target";
    }

private:
    std::shared_ptr<sim::Target> target_;
    VirtualLunOptions options_;
};

}  // namespace

DWORD virtualTransportError(sim::Transport t) {
    switch (t) {
        case sim::Transport::Delivered: return 0;
        case sim::Transport::TimedOut: return ERROR_IO_DEVICE;
        case sim::Transport::Away: return ERROR_NOT_READY;
        case sim::Transport::Gone: return ERROR_DEVICE_NOT_CONNECTED;
        case sim::Transport::Refused: return ERROR_INVALID_PARAMETER;
    }
    return ERROR_IO_DEVICE;
}

BYTE virtualBusType(sim::BusType b) {
    switch (b) {
        case sim::BusType::Scsi: return BusTypeScsi;
        case sim::BusType::Sata: return BusTypeAta;
        case sim::BusType::Fc: return BusTypeFibre;
        case sim::BusType::Sas: return BusTypeSas;
    }
    return BusTypeUnknown;
}

std::shared_ptr<LunBackend> makeVirtualLun(std::shared_ptr<sim::Target> target, VirtualLunOptions options) {
    return std::make_shared<VirtualLun>(std::move(target), options);
}

}  // namespace pf::win32::storage
