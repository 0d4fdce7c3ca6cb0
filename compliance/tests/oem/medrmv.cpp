#include "compliance/tests/oem/medrmv.h"

i16 MedrmvVrk3Krt::PreventBit(ui16 n) {
    return Guarded(n, VRK_SUB_TEST_LINES("prevent bit"),
                   [](Steps& s) { medrmv::InitiatorWalk(s, " - For all initiators allow media removal"); });
}
