// REWIND in the KRT personality of the VRK-M2: RewindM2ScsiKrt over RewindVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/rewind.h"
#include "compliance/tests/oem/plain.h"

class RewindM2ScsiKrt : public m2::RewindM2Overrides<krt::ScsiLayer<RewindVrk3Krt>> {};
