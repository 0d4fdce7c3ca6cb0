// The WORM media tests in the KRT personality of the VRK-M2: GlcM2ScsiKrt over GlcVrk3Krt, whose
// sub-tests it runs unchanged.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/glc.h"
#include "compliance/tests/oem/plain.h"

class GlcM2ScsiKrt : public krt::ScsiLayer<GlcVrk3Krt> {};
