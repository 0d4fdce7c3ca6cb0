// RECEIVE DIAGNOSTIC RESULTS in the KRT personality of the VRK-M2: RecdiagM2ScsiKrt over
// RecdiagVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/recdiag.h"
#include "compliance/tests/oem/plain.h"

class RecdiagM2ScsiKrt : public m2::RecdiagM2Overrides<krt::ScsiLayer<RecdiagVrk3Krt>> {};
