// SPACE in the KRT personality of the VRK-M2: SpaceM2ScsiKrt over SpaceVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/space.h"
#include "compliance/tests/oem/plain.h"

class SpaceM2ScsiKrt : public m2::SpaceM2Overrides<krt::ScsiLayer<SpaceVrk3Krt>> {};
