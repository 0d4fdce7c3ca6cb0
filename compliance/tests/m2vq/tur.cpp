/*
 * Checks that a second unit attention is still pending after the shared unit attention body.
 */
#include "compliance/tests/m2vq/tur.h"

i16 TurM2ScsiVq::UnitAttentionInitiators(ui16 n) {
    return m2::Run(Context(), n, m2::kUnitAttentionLines, [](Steps& s) {
        m2::TurUnitAttentionBody(s);
        log_msg(" - One more UA must be reported");
        // The body must run first, since it takes the bus reset's attention.
        s.pass(s.ctx.senseCheck->FetchSense());
        if (s.ctx.senseCheck->CheckSenseFields(0x06, 0x2800, 0) != 0) s.fail(" - Second UA is not bus reset related");
    });
}
