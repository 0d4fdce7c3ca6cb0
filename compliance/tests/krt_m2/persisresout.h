// PERSISTENT RESERVE OUT in the KRT personality of the VRK-M2: PersisresoutM2ScsiKrt over
// PersisresoutVrk3Krt, whose banner names its program with ".exe".
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/persisresout.h"
#include "compliance/tests/oem/persisresout.h"

class PersisresoutM2ScsiKrt
    : public m2::PersisresoutM2Overrides<krt::ScsiLayer<PersisresoutVrk3Krt, krt::kVrk3Krt, m2::kScsiExeProgram>> {};
