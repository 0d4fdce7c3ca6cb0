// The one seam under the storage stack: what serves a LUN. A backend takes one SCSI request (or
// one ATA task file) and gives one outcome. Everything above it -- DeviceIoControl, SetupAPI, the
// device map -- is built once, from the stack's model, whatever serves the LUN.
//
// An outcome keeps "not delivered" apart from "the device said no": `error` is a Windows error
// number for an OS or transport failure (then nothing else is valid); otherwise status, sense and the
// count moved are the device's answer. Each backend maps its native failures to these numbers in
// one table of its own:
//   ERROR_IO_DEVICE (1117)             the command outlived its time-out, or the unit dropped off
//                                      the bus while it ran
//   ERROR_NOT_READY (21)               the unit is resetting or away for a while
//   ERROR_DEVICE_NOT_CONNECTED (1167)  the unit is gone
//   ERROR_INVALID_PARAMETER (87)       the request is malformed
//   ERROR_INVALID_FUNCTION (1)         the unit cannot take the request (ATA on a SCSI-only unit)
//   ERROR_ACCESS_DENIED (5), ERROR_FILE_NOT_FOUND (2), ERROR_SHARING_VIOLATION (32),
//   ERROR_INVALID_HANDLE (6)           as the host reports them
// Backends never throw and may be called from several threads at once.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/win32/types.h"

namespace pf::win32::storage {

enum class Direction : uint8_t { None, In, Out };

inline constexpr size_t kMaxSenseLength = 252;

struct ScsiCommand {
    // in
    const BYTE* cdb = nullptr;
    BYTE cdbLength = 0;                      // 1..16
    Direction direction = Direction::None;
    BYTE* data = nullptr;                    // the caller's buffer, used in place
    DWORD length = 0;                        // bytes to move
    DWORD timeoutSeconds = 0;                // 0: no time-out
    DWORD initiator = 0;                     // host port the command leaves through
};

struct ScsiOutcome {
    // out
    DWORD error = 0;      // not 0: not delivered or not completed; nothing below is valid
    BYTE status = 0;      // SCSI status byte
    BYTE senseLength = 0; // valid bytes of `sense` (autosense of a CHECK CONDITION)
    // Only the first senseLength bytes are set: the area is not cleared for every command.
    std::array<BYTE, kMaxSenseLength> sense;
    DWORD transferred = 0;  // bytes moved through the caller's buffer

    static ScsiOutcome failed(DWORD e) {
        ScsiOutcome o;
        o.error = e;
        return o;
    }
};

// Task-file registers in the order of the ATA pass-through requests: features (error), sector
// count, LBA low, LBA mid, LBA high, device/head, command (status), reserved.
struct AtaCommand {
    // in
    std::array<BYTE, 8> current{};
    std::array<BYTE, 8> previous{};  // high-order bytes of a 48-bit command
    bool extended = false;           // 48-bit command
    Direction direction = Direction::None;
    BYTE* data = nullptr;
    DWORD length = 0;
    DWORD timeoutSeconds = 0;
    DWORD initiator = 0;
};

struct AtaOutcome {
    // out
    DWORD error = 0;  // as ScsiOutcome::error
    std::array<BYTE, 8> current{};   // registers after the command: status at 6, error at 0
    std::array<BYTE, 8> previous{};
    DWORD transferred = 0;

    static AtaOutcome failed(DWORD e) {
        AtaOutcome o;
        o.error = e;
        return o;
    }
};

// A unit's identity: its standard INQUIRY data and serial number (empty: none).
struct UnitIdentity {
    std::array<BYTE, 36> inquiry{};
    std::string serialNumber;
};

// Standard INQUIRY data of the given texts (blank-padded to 8, 16 and 4 bytes) and device type.
UnitIdentity makeIdentity(BYTE deviceType, bool removable, const std::string& vendor, const std::string& product,
                          const std::string& revision, const std::string& serialNumber);

class LunBackend {
public:
    virtual ~LunBackend() = default;
    virtual ScsiOutcome execute(const ScsiCommand& cmd) = 0;
    // A unit without an ATA side refuses task files with ERROR_INVALID_FUNCTION.
    virtual AtaOutcome executeAta(const AtaCommand& cmd);
    // What serves the unit, for messages (never a secret).
    virtual std::string describe() const = 0;
    // The identity the backend knows without asking the unit; the bus scan takes it only when the
    // unit refuses INQUIRY.
    virtual std::optional<UnitIdentity> knownIdentity() const { return std::nullopt; }
};

}  // namespace pf::win32::storage
