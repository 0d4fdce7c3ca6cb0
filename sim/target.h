// The seam between the storage stack's virtual backend and a virtual drive: one SCSI request in,
// one result out, plus its ATA task-file twin.
//
// Contract
//   - One Target is one logical unit. execute() may be called from any thread; the target serialises
//     commands (one at a time per LUN, callers wait their turn on the target's clock). Several
//     initiators are told apart by ScsiRequest::initiator (reservations, unit attentions, sense).
//   - The data buffer is used in place: a data-in command writes at most transferLength bytes into
//     `data`, a data-out command reads at most transferLength bytes from it. Nothing is copied per
//     request beyond what the command moves. `transferred` says how many bytes really moved.
//   - Time runs on the clock the target was built with (see Drive in sim/drive.h: the clock given at
//     construction, by default the clock of the platform context current at that moment). A command
//     that takes D seconds blocks the caller for D on that clock; if the request's time-out T is
//     shorter, the caller is blocked T and gets Transport::TimedOut (the drive still finishes the
//     operation; the next command waits for it). timeoutSeconds 0 means no time-out. Immediate
//     forms return at once and finish later, judged by the clock's now(). Calling threads should be
//     registered with that clock (pf::startThread does it) so that a virtual clock can move on.
//   - The transport outcome is kept apart from the device's answer: only a Delivered result carries a
//     status, sense and count. The backend maps the other outcomes to its OS errors (TimedOut -> the
//     I/O device error, Away -> not ready, Gone -> device not connected, Refused -> invalid parameter).
//   - Sense is fixed format (0x70 current, 0x71 deferred) and comes with CHECK CONDITION only, as
//     autosense; its length is the profile's (8 + additional length). BUSY and RESERVATION CONFLICT
//     carry no sense.
//   - Targets never throw out of execute()/executeAta().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace sim {

enum class DataDirection : uint8_t {
    None,  // no data phase
    In,    // data-in: the target writes into the host buffer
    Out,   // data-out: the target reads from the host buffer
};

// SCSI status bytes.
namespace status {
inline constexpr uint8_t kGood = 0x00;
inline constexpr uint8_t kCheckCondition = 0x02;
inline constexpr uint8_t kConditionMet = 0x04;
inline constexpr uint8_t kBusy = 0x08;
inline constexpr uint8_t kIntermediate = 0x10;
inline constexpr uint8_t kReservationConflict = 0x18;
inline constexpr uint8_t kTaskSetFull = 0x28;
}  // namespace status

struct ScsiRequest {
    // in
    const uint8_t* cdb = nullptr;
    uint8_t cdbLength = 0;  // 1..16
    DataDirection direction = DataDirection::None;
    uint8_t* data = nullptr;      // host buffer, used in place
    uint32_t transferLength = 0;  // bytes available at `data`
    uint32_t timeoutSeconds = 0;  // 0: no time-out
    uint32_t initiator = 0;       // which host port sends it
};

enum class Transport : uint8_t {
    Delivered,  // the device answered: status, sense and transferred are valid
    TimedOut,   // the command outlived its time-out, or the device dropped off the bus while it ran
    Away,       // the LUN is resetting or away for a time; nothing was delivered
    Gone,       // the LUN is gone from the bus
    Refused,    // the request itself is malformed (no CDB, CDB longer than 16, no buffer for data)
};

const char* transportName(Transport t);

inline constexpr size_t kMaxSenseBytes = 96;

struct ScsiResult {
    // out
    Transport transport = Transport::Delivered;
    uint8_t status = status::kGood;
    uint8_t senseLength = 0;  // valid bytes of `sense`; 0 unless status is CHECK CONDITION
    std::array<uint8_t, kMaxSenseBytes> sense{};
    uint32_t transferred = 0;  // bytes moved through the host buffer
};

// ATA task-file registers in the order of the ATA pass-through request: features (error on
// return), sector count, LBA low, LBA mid, LBA high, device/head, command (status on return),
// reserved. `previous` holds the high-order bytes of a 48-bit command.
struct AtaTaskFile {
    enum Reg : size_t { kFeatures = 0, kError = 0, kCount = 1, kLbaLow = 2, kLbaMid = 3, kLbaHigh = 4,
                        kDevice = 5, kCommand = 6, kStatus = 6, kReserved = 7 };
    std::array<uint8_t, 8> current{};
    std::array<uint8_t, 8> previous{};
};

namespace ata {
inline constexpr uint8_t kStatusErr = 0x01;
inline constexpr uint8_t kStatusDrq = 0x08;
inline constexpr uint8_t kStatusDsc = 0x10;
inline constexpr uint8_t kStatusDrdy = 0x40;
inline constexpr uint8_t kStatusBsy = 0x80;
inline constexpr uint8_t kErrorAbrt = 0x04;
}  // namespace ata

struct AtaRequest {
    // in
    AtaTaskFile taskFile;
    bool extended = false;  // 48-bit command: `previous` is meaningful
    DataDirection direction = DataDirection::None;
    uint8_t* data = nullptr;
    uint32_t transferLength = 0;
    uint32_t timeoutSeconds = 0;
    uint32_t initiator = 0;
};

struct AtaResult {
    // out
    Transport transport = Transport::Delivered;
    AtaTaskFile taskFile;  // registers after the command: status at kStatus, error at kError
    uint32_t transferred = 0;
};

enum class BusType : uint8_t { Scsi, Sata, Fc, Sas };

class Target {
public:
    virtual ~Target() = default;
    virtual ScsiResult execute(const ScsiRequest& request) = 0;
    // A target without an ATA side answers status DRDY|ERR with error ABRT.
    virtual AtaResult executeAta(const AtaRequest& request) = 0;
    // The host interface the target sits on (what the storage stack reports as the bus type).
    virtual BusType busType() const = 0;
};

}  // namespace sim
