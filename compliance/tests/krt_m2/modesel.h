// MODE SELECT in the KRT personality of the VRK-M2: ModeselM2ScsiKrt over ModeselVrk3Krt, which
// keeps the KRT device configuration test (25).
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/modesel.h"
#include "compliance/tests/oem/mode_pages.h"

class ModeselM2ScsiKrt : public m2::ModeselM2Overrides<krt::ScsiLayer<ModeselVrk3Krt>> {};
