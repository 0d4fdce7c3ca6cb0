// RELEASE in the KRT personality of the VRK-M2: ReleaseM2ScsiKrt over ReleaseVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/release.h"
#include "compliance/tests/m2native/reserve.h"
#include "compliance/tests/oem/plain.h"

class ReleaseM2ScsiKrt : public m2::ReleaseM2Overrides<krt::ScsiLayer<ReleaseVrk3Krt>> {};
