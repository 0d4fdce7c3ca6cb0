#include "compliance/tests/native_b/misc_runner.h"

#include "platform/win32/timing.h"

i16 StagedTest::StageWait(staged::Wait wait, ui32 kind, i16 heading, bool raises, ui32 sleepSeconds) {
    i16 r = 0;
    switch (wait) {
        case staged::Wait::None: break;
        case staged::Wait::Media: r = utils->WaitMediaReady(kMediaWaitMs, heading, kind); break;
        case staged::Wait::CleaningReady: r = utils->WaitCleaningTapeReady(kMediaWaitMs, heading, kind); break;
        case staged::Wait::CleaningRejected: r = utils->WaitCleaningTapeRejected(kMediaWaitMs, heading, kind); break;
    }
    if (r == 1) {
        if (raises) AfxThrowUserException();
        return 1;
    }
    if (sleepSeconds) {
        log_msg(" - Wait for cleaning to be completed...");
        Sleep(sleepSeconds * 1000);
    }
    return 0;
}
