// TapeAlert flags (log page 0x2E) and the informational exceptions they raise, as the
// informational exceptions control page 0x1C (DEXCPT, TEST, MRIE) and the PER bit of page 0x01
// say. A family that detects a condition calls raiseTapeAlert(core, flag); the WORM family's
// flag 60, the cleaning flags and the test flags of page 0x1C all go through here.
//
// How a pending exception is reported depends on the method of reporting (MRIE) at the time it
// would be reported (one table, kReporting in tape_alert.cpp):
//   MRIE 3: the next LOG SENSE of page 0x2E ends RECOVERED ERROR 5D/FF (with its data), only while
//           PER is set and DEXCPT clear;
//   MRIE 4: the same, whatever PER says, while DEXCPT is clear;
//   MRIE 6: the next REQUEST SENSE answers NO SENSE 5D/FF, whatever DEXCPT says;
//   other values: never reported.
// INQUIRY, REQUEST SENSE (but under MRIE 6) and the mode commands stay GOOD meanwhile. A test flag
// number -n clears flag n: under MRIE 4 that also cancels flag n's exception; under MRIE 3 and 6
// it raises one of its own. Setting MRIE to 0 cancels what is pending.
//
// Reading the page clears the flags it transferred and the pending exceptions; a reset, an unload
// and LOG SELECT with PCR clear everything.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>

#include "sim/sense.h"

namespace sim {

class DriveCore;
class Dispatch;

struct TapeAlertState {
    std::array<bool, 65> flags{};  // index 1 to 64
    std::set<int> pending;         // flags whose exception is not yet reported; 0 = a test event without a flag
    bool hooked = false;
};

TapeAlertState& tapeAlertState(DriveCore& core);

// A condition the drive found: sets the flag and raises an informational exception.
void raiseTapeAlert(DriveCore& core, int flag);
bool tapeAlertSet(DriveCore& core, int flag);
void clearTapeAlerts(DriveCore& core);

// A MODE SELECT of page 0x1C with TEST set and an accepted test flag number (0, 1-64, -1 to -64,
// 0x7FFF for every supported flag), under the MRIE it selects.
void tapeAlertTest(DriveCore& core, int32_t flagNumber, uint8_t mrie);
// MRIE set to 0: nothing pending is reported any more.
void cancelTapeAlertEvents(DriveCore& core);

// LOG SENSE of page 0x2E has answered from flag `firstFlag` on with `transferred` bytes: clears
// the flags whose value byte was transferred and the pending exceptions; answers the exception to
// report.
std::optional<Sense> tapeAlertPageRead(DriveCore& core, int firstFlag, size_t transferred);
// REQUEST SENSE: the exception to report as its sense data (MRIE 6), taken from the pending ones.
std::optional<Sense> tapeAlertRequestSense(DriveCore& core);

// Puts the informational exception into REQUEST SENSE: wraps the registered REQUEST SENSE entry,
// so it must run after registerCoreCommands.
void registerTapeAlertSense(Dispatch& d);

}  // namespace sim
