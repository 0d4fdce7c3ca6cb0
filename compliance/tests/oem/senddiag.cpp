#include "compliance/tests/oem/senddiag.h"

i16 SenddiagVrk3Krt::ServiceBit(ui16 n) {
    return Guarded(n, VRK_SUB_TEST_LINES("service bit"), [](Steps& s) {
        utilities* u = s.ctx.utils;
        s.options(kGood);
        log_msg(" - Set an error code which translates to a known SC, ASC/ASCQ value");
        log_msg(" - Error code = E0400036 attempted to erase an glc tape");
        s.pass(u->SendSosCommand("sys 218 4 E0400036", 1), " - Counldn't set an error code to test");
        log_msg(" - Command without PF bit set causes check condition");
        log_msg(" - sys:Repair Codes cause send diag to check condition");
        s.options(kCheckCondition);
        s.pass(cdb6(0x1D, s.lun(0x04), 0, 0, 0, 0));
        log_msg(" - Verify proper translation of the Ecode into sense data");
        s.options(kGood);
        s.sense(0x03, 0x8390);
        // A failure before here leaves the code set: the next KRT run removes it first.
        s.pass(u->RemoveRepairCode(), " - Repair code was not removed");
    });
}
