#include "compliance/tests/m2native/senddiag.h"

namespace m2 {

const ProperLunRow kSenddiagLun{.cdb = MakeCdb6(0x1D, 0x04, 0, 0, 0, 0)};
// The self-test bit stays set throughout.
const generic::Row kSenddiagSataReserved{.cdb = MakeCdb6(0x1D, 0x04, 0, 0, 0, 0), .reserved = {{1, 0x08}, {2, 0xFF}}};

void ReservedDiagnosticBody(Steps& s, bool send) {
    // The simulated tester is one initiator; the lines name the initiator the tests were written for.
    constexpr int kInitiator = 7;
    s.options(kGood);
    bus_reset();
    s.hold(s.ctx.utils->WaitMediaReady(300000, send ? 1 : 0, 1) != 1);
    s.options(kGood);
    log_msg(" - Reserve the drive for initiator #%d", kInitiator);
    s.pass(cdb6(0x16, s.lun(), 0, 0, 0, 0));
    log_msg(" - The target should accept cmd from initiator #%d", kInitiator);
    if (send) s.pass(cdb6(0x1D, s.lun(0x04), 0, 0, 0, 0));
    else s.pass(cdb6(0x1C, s.lun(), 0, 0, 4, 0));
    s.options(kGood);
    log_msg(" - Release the drive for initiator #%d", kInitiator);
    s.pass(cdb6(0x17, s.lun(), 0, 0, 0, 0));
}

}  // namespace m2
