/*
 * Installs the drive family's helper objects in a test and brings the drive to the state a
 * sub-test needs. Prepare calls through t.utils, so that pointer must be set by then; it returns 0
 * when its final wait does not succeed.
 */
#include "compliance/tests/vrkp3/p3_layer.h"

#include <new>

#include "compliance/framework/utilities_family.h"

namespace p3 {

void InstallHelpers(NativeTest& t) {
    delete t.utils;
    t.utils = nullptr;
    delete t.senseCheck;
    t.senseCheck = nullptr;
    // A failed allocation leaves the pointer null instead of throwing.
    t.utils = new (std::nothrow) utilitiesHvrk;
    t.senseCheck = new (std::nothrow) reqSenseCheckHvrk;
}

i16 Prepare(NativeTest& t, Prep prep, ui16 index) {
    switch (prep) {
        case Prep::Media: return t.utils->WaitMediaReady(kMediaWaitMs, 1, NativeTest::kWrittenMedia) == 1 ? 1 : 0;
        case Prep::DriveTest:
            // Index 17 alone waits with 0 in place of kWrittenMedia.
            return t.utils->WaitMediaReady(kMediaWaitMs, 1, index == 17 ? 0 : NativeTest::kWrittenMedia) == 1 ? 1 : 0;
        case Prep::ZeroDeviceId:
            if (t.utils->WaitMediaReady(kMediaWaitMs, 1, NativeTest::kWrittenMedia) == 1) return 1;
            log_msg(" - Set device identifier to zero");
            // Under the command options the wait left.
            if ((cdb12(0xA4, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) & 0xFFFF) != 0) return 1;
            return t.utils->WaitMediaReady(kMediaWaitMs, 1, NativeTest::kWrittenMedia) == 1 ? 1 : 0;
        case Prep::NonMedia: return t.utils->WaitNonMediaReady(10000, 1) == 1 ? 1 : 0;
    }
    return 1;
}

}  // namespace p3
