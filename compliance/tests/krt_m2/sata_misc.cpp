#include "compliance/tests/krt_m2/sata_misc.h"

namespace krt {

namespace {
constexpr ui32 kLoadLimitMs = 300000;
constexpr const char* kIntermediateLine = " - Some intermediate status was issued, this is an error";
}  // namespace

void SataIntermediateStatusBody(Steps& s) {
    const SubTestContext& c = s.ctx;
    MiscInsertForCalibration(s);
    c.watchdog->Start(kLoadLimitMs, c.watchdogExpired);
    // The watch ends with the sub-test, however it ends.
    struct Cancel {
        timeoutWatch* w;
        ~Cancel() { w->Cancel(); }
    } cancel{c.watchdog};
    bool busy = false;
    while (!timeoutWatch::IsSet(*c.watchdogExpired)) {
        s.options(kCheckCondition);
        const i16 r = test_unit_ready();
        s.options(kGood);
        // A TEST UNIT READY that ended GOOD brought no sense data: "S" still holds an older
        // answer's, which must not be read as this one's.
        if (r != 0) s.fail(kIntermediateLine);
        if (c.senseCheck->CheckSenseFields(0x00, 0x0016, 0) == 0) {
            busy = true;
            continue;
        }
        if ((get_byte("S", 2) & 0x0F) == 0x06) break;
        s.fail(kIntermediateLine);
    }
    c.watchdog->Cancel();
    if (!busy) {
        log_msg(" - The target did not become BUSY");
        s.fail(kIntermediateLine);
    }
    if (timeoutWatch::IsSet(*c.watchdogExpired)) {
        log_msg(" - Drive is busy for longer than: %d s.", kLoadLimitMs / 1000);
        s.fail();
    }
}

}  // namespace krt
