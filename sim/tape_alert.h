// TapeAlert flags of the drive (flags 1 to 64), in the drive's state
// (DriveCore::ext<TapeAlertState>()). The command families raise them; the TapeAlert log page
// reports the active flags and clears them when it is read. An unload and a hard reset clear the
// active flags; the flags raised during a load are kept in the cartridge's TAPEALERT FLAGS
// attribute (0x0002) when it leaves the drive, where the next load reads them.
#pragma once

#include <cstdint>

namespace sim {

struct TapeAlertState {
    uint64_t active = 0;          // flag n = bit n-1: raised and not reported yet
    uint64_t raisedThisLoad = 0;  // every flag raised since the cartridge was loaded

    static constexpr uint64_t bit(int flag) { return uint64_t(1) << (flag - 1); }
    bool isActive(int flag) const { return (active & bit(flag)) != 0; }
    // Raises a flag. A once-per-load flag is not raised again before the next load, even when it
    // has been read meanwhile.
    void raise(int flag, bool oncePerLoad = false) {
        if (oncePerLoad && (raisedThisLoad & bit(flag))) return;
        active |= bit(flag);
        raisedThisLoad |= bit(flag);
    }
    void clearActive() { active = 0; }
};

// Flags the drive raises itself.
namespace tapealert {
inline constexpr int kCleaningMedia = 11;  // a cleaning cartridge was used
inline constexpr int kWormIntegrity = 60;  // a WORM cartridge refused an overwrite or an erase
}  // namespace tapealert

}  // namespace sim
