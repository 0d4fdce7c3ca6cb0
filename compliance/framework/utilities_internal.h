// What the operations of `utilities` share: the handler of the user exception that turns a failed
// step into the operation's failure line, the step checks that raise, and the watched poll phase.
#pragma once

#include <initializer_list>

#include "compliance/framework/timeout_watch.h"
#include "compliance/framework/utilities.h"
#include "compliance/framework/zedaz_interface.h"
#include "platform/afx/core/afx.h"

namespace zedaz::util {

// A step that did not end as it must: the operation's handler takes over.
[[noreturn]] inline void stepFailed() { AfxThrowUserException(); }
// A tester result that is not 0 fails the step.
inline void mustPass(i16 result) {
    if (result != 0) stepFailed();
}
inline void mustHold(bool condition) {
    if (!condition) stepFailed();
}

enum class Dump { Yes, No };

// Runs body under the operation's handler. Without an exception: the success line (when given) and
// 0. With one: the failure dump (unless Dump::No), the failure line (when given) and 1.
template <class Body>
i16 guarded(utilities* u, Body body, const char* successLine, const char* failureLine, Dump dump = Dump::Yes) {
    try {
        body();
    } catch (CUserException* e) {
        e->Delete();
        if (dump == Dump::Yes) u->DumpFailedTest();
        if (failureLine) log_msg("%s", failureLine);
        return 1;
    }
    if (successLine) log_msg("%s", successLine);
    return 0;
}

// One timed phase of a poll: the watch runs on the flag from construction until the phase ends
// (also when a step raises); the phase then reads the flag once to decide.
class WatchPhase {
public:
    WatchPhase(timeoutWatch* w, ui32 timeoutMs, ui8* flag) : w_(w), flag_(flag) { w_->Start(timeoutMs, flag_); }
    ~WatchPhase() { w_->Cancel(); }
    WatchPhase(const WatchPhase&) = delete;
    WatchPhase& operator=(const WatchPhase&) = delete;
    bool expired() const { return timeoutWatch::IsSet(*flag_); }

private:
    timeoutWatch* w_;
    ui8* flag_;
};

// The medium type (header byte 1) and density code (block descriptor byte 0) of the mode data in the
// read buffer; a mismatch logs its two lines and fails the step.
void checkMediumAndDensity(ui8 mediumType, std::initializer_list<ui8> densities);

// A pause between polls, on the platform clock.
void pause(ui32 ms);

// The time-out of a wait in whole seconds, as its messages show it.
inline ui32 seconds(ui32 ms) { return ms / 1000; }

}  // namespace zedaz::util
