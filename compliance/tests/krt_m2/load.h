// LOAD UNLOAD in the KRT personality of the VRK-M2: LoadM2ScsiKrt over LoadVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/load.h"
#include "compliance/tests/oem/plain.h"

class LoadM2ScsiKrt : public m2::LoadM2Overrides<krt::ScsiLayer<LoadVrk3Krt>> {};
