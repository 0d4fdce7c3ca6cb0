// The immediate-mode timing of LOCATE, LOAD UNLOAD and ERASE: one command under the 1,250 ms
// watchdog, its duration logged on the platform clock, and the verdict the watchdog gives. With the
// immediate bit the drive must answer before the watch runs out; without it (a real tape motion)
// it must not.
#pragma once

#include "compliance/tests/native_a/sub_test_frame.h"

namespace timed {

constexpr ui32 kWatchMs = 1250;

// The command must end before the watch runs out: " - Command duration = %d ms." and, when the
// watch ran out, " - Drive did not reply immediately, 1 second(s)" and the failure (the watch is
// left to the next Start or the test's end, as the drive left it); otherwise the watch is cancelled.
// A longer watch (a rewind's 6,200 ms) names its whole seconds in the line.
void ExpectImmediate(Steps& s, const Cdb& cdb, ui32 watchMs = kWatchMs);

// The command must outlast the watch: " - Command duration = %d s." and, when it came back in time,
// " - Drive replied immediately, within 1 second(s)" and the failure; otherwise the watch is
// cancelled.
void ExpectSlow(Steps& s, const Cdb& cdb, ui32 watchMs = kWatchMs);

}  // namespace timed
