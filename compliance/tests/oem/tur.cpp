#include "compliance/tests/oem/tur.h"

i16 TurVrk3Vq::UnitAttentionInitiators(ui16 n) {
    const SubTestLines lines = VRK_SUB_TEST_LINES("unit attention initiators");
    LogSubTestBanner(n, lines.title);
    const SubTestContext c = Context();
    Steps s(c, lines);
    try {
        tur::UnitAttentionBody(s);
    } catch (StepFailed&) {
        utils->DumpFailedTest();
        log_msg("%s", lines.fail);
        return 1;
    } catch (CUserException* e) {
        e->Delete();
        utils->DumpFailedTest();
        // Back to the test's own initiator before the failure line: on the simulated tester this
        // raises too, and the run ends here.
        iid(0, get_g_info("iid"));
        log_msg("%s", lines.fail);
        return 1;
    }
    log_msg("%s", lines.pass);
    return 0;
}
