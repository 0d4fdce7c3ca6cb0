/*
 * Holds the TEST UNIT READY rows and the check of the unit attention that follows a bus reset. The
 * body resets the bus, polls until the sense data stops reporting an operation in progress, then
 * judges the last sense data fetched.
 */
#include "compliance/tests/m2native/tur.h"

#include "platform/win32/timing.h"

namespace m2 {

const ProperLunRow kTurLun{.cdb = MakeCdb6(0x00, 0, 0, 0, 0, 0)};

const generic::Row kTurSataReserved{
    .cdb = MakeCdb6(0x00, 0, 0, 0, 0, 0),
    .reserved = {{1, 0x1F}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}},
};

namespace {
constexpr DWORD kLongestResetMs = 300000;
}  // namespace

void TurUnitAttentionBody(Steps& s) { ResetAttentionBody(s, 0x2902); }

void ResetAttentionBody(Steps& s, ui16 resetAttention) {
    s.options(kGood);
    bus_reset();
    log_msg(" - Allow target to process reset");
    const DWORD t0 = GetTickCount();
    for (;;) {
        s.options(kCheckCondition);
        test_unit_ready();
        s.options(kGood);
        s.pass(s.ctx.senseCheck->FetchSense());
        log_msg(" - Could still be processing a reset");
        // A zero return means the fields match: ASC 0x00 with ASCQ 0x16 keeps the loop polling,
        // and anything else ends it.
        if (s.ctx.senseCheck->CheckSenseFields(0x00, 0x0016, 0) != 0) break;
        // A drive that never ends its reset must not hold the run for ever.
        if (GetTickCount() - t0 > kLongestResetMs) {
            log_msg(" - Drive is busy for longer than: %d s.", kLongestResetMs / 1000);
            s.fail();
        }
    }
    log_msg(" - OPERATION_IN_PROGRESS no longer reported");
    if (s.ctx.senseCheck->CheckSenseFields(0x06, resetAttention, 0) != 0) s.fail(" - First UA is not bus reset related");
}

}  // namespace m2

i16 TurM2ScsiMorvale::UnitAttentionInitiators(ui16 n) {
    return m2::Run(Context(), n, m2::kUnitAttentionLines, m2::TurUnitAttentionBody);
}
