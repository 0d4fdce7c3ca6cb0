/*
 * Sends one command under a freshly started watch, logs how long it took and takes the verdict
 * from the watch's expired flag, not from the measured time.
 */
#include "compliance/tests/native_b/timed_command.h"

#include "platform/win32/timing.h"

namespace timed {

namespace {

// Sends the command under a new watch; the milliseconds it took on the platform clock.
DWORD timedSend(Steps& s, const Cdb& cdb, ui32 watchMs) {
    s.ctx.watchdog->Start(watchMs, s.ctx.watchdogExpired);
    const DWORD t0 = GetTickCount();
    s.pass(SendCdb(cdb));
    // Unsigned subtraction stays right when the tick counter wraps to 0 between the two readings.
    return GetTickCount() - t0;
}

}  // namespace

void ExpectImmediate(Steps& s, const Cdb& cdb, ui32 watchMs) {
    const DWORD ms = timedSend(s, cdb, watchMs);
    log_msg(" - Command duration = %d ms.", ms);
    if (timeoutWatch::IsSet(*s.ctx.watchdogExpired)) {
        log_msg(" - Drive did not reply immediately, %d second(s)", watchMs / 1000);
        s.fail();
    }
    s.ctx.watchdog->Cancel();
}

void ExpectSlow(Steps& s, const Cdb& cdb, ui32 watchMs) {
    const DWORD ms = timedSend(s, cdb, watchMs);
    // Whole seconds, rounded down: 1,900 ms is logged as 1 s.
    log_msg(" - Command duration = %d s.", ms / 1000);
    if (!timeoutWatch::IsSet(*s.ctx.watchdogExpired)) {
        log_msg(" - Drive replied immediately, within %d second(s)", watchMs / 1000);
        s.fail();
    }
    s.ctx.watchdog->Cancel();
}

}  // namespace timed
