// SET DEVICE IDENTIFIER in the KRT personality of the VRK-M2: SetdevidM2ScsiKrt over
// SetdevidVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/setdevid.h"
#include "compliance/tests/oem/plain.h"

class SetdevidM2ScsiKrt : public m2::SetdevidM2Overrides<krt::ScsiLayer<SetdevidVrk3Krt>> {};
