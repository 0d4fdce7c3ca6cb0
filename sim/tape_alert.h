// TapeAlert flags of the drive (flags 1 to 64), in the drive's state
// (DriveCore::ext<TapeAlertState>()). The command families raise them; the TapeAlert log page
// reports the active flags and clears them when it is read. An unload and a hard reset clear the
// active flags; the flags raised during a load are kept in the cartridge's TAPEALERT FLAGS
// attribute (0x0002) when it leaves the drive, where the next load reads them.
//
// A flag raised through raiseTapeAlert() also raises an informational exception, reported as the
// informational exceptions control page 0x1C (DEXCPT, TEST, MRIE) and the PER bit of page 0x01 say,
// by the method of reporting (MRIE) at the time it would be reported (one table, kReporting in
// tape_alert.cpp):
//   MRIE 3: the next LOG SENSE of page 0x2E ends RECOVERED ERROR 5D/FF (with its data), only while
//           PER is set and DEXCPT clear;
//   MRIE 4: the same, whatever PER says, while DEXCPT is clear;
//   MRIE 6: the next REQUEST SENSE answers NO SENSE 5D/FF, whatever DEXCPT says;
//   other values: never reported.
// INQUIRY, REQUEST SENSE (but under MRIE 6) and the mode commands stay GOOD meanwhile. The test
// flags of page 0x1C go the same way: a test flag number -n clears flag n, and under MRIE 4 that
// also cancels flag n's exception; under MRIE 3 and 6 it raises one of its own. Setting MRIE to 0
// cancels what is pending. Reading the page, a reset, an unload and LOG SELECT with PCR end every
// pending exception.
#pragma once

#include <cstdint>
#include <optional>
#include <set>

#include "sim/sense.h"

namespace sim {

class DriveCore;
class Dispatch;

struct TapeAlertState {
    uint64_t active = 0;          // flag n = bit n-1: raised and not reported yet
    uint64_t raisedThisLoad = 0;  // every flag raised since the cartridge was loaded
    std::set<int> pending;        // flags whose informational exception is not reported yet; 0: a test event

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

// A condition the drive found: raises the flag (TapeAlertState::raise) and an informational
// exception with it, when the flag was raised.
void raiseTapeAlert(DriveCore& core, int flag, bool oncePerLoad = false);
// Active flags and pending exceptions cleared (the flags of the load stay for the attribute).
void clearTapeAlerts(DriveCore& core);

// A MODE SELECT of page 0x1C with TEST set and an accepted test flag number (0, 1-64, -1 to -64,
// 0x7FFF for every supported flag), under the MRIE it selects. Test flags are active only: they
// are not flags of the load.
void tapeAlertTest(DriveCore& core, int32_t flagNumber, uint8_t mrie);
// MRIE set to 0: nothing pending is reported any more.
void cancelTapeAlertEvents(DriveCore& core);

// LOG SENSE of page 0x2E has answered from flag `firstFlag` on with `transferred` bytes: clears
// the flags whose value byte was transferred and the pending exceptions; answers the exception to
// report.
std::optional<Sense> tapeAlertPageRead(DriveCore& core, int firstFlag, size_t transferred);
// REQUEST SENSE: the exception to report as its sense data (MRIE 6), taken from the pending ones.
std::optional<Sense> tapeAlertRequestSense(DriveCore& core);

// Puts the informational exception into REQUEST SENSE (it wraps the registered REQUEST SENSE
// entry, so it runs after registerCoreCommands) and hooks the exceptions to resets and unloads.
void registerTapeAlertSense(Dispatch& d);

}  // namespace sim
