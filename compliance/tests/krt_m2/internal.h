// The internal diagnostics in the KRT personality of the VRK-M2: InternalM2ScsiKrt over
// InternalVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/internal.h"
#include "compliance/tests/oem/plain.h"

class InternalM2ScsiKrt : public m2::InternalM2Overrides<krt::ScsiLayer<InternalVrk3Krt>> {};
