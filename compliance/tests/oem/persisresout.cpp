#include "compliance/tests/oem/persisresout.h"

i16 PersisresoutVrk3Vq::Aptpl(ui16 n) {
    return Guarded(n, VRK_SUB_TEST_LINES("APTPL"), [](Steps& s) { persistent::AptplBody(s, true); });
}
