// READ(6) in the KRT personality of the VRK-M2: ReadM2ScsiKrt over ReadVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/read.h"
#include "compliance/tests/oem/plain.h"

class ReadM2ScsiKrt : public m2::ReadM2Overrides<krt::ScsiLayer<ReadVrk3Krt>> {};
