// REPORT DENSITY SUPPORT in the KRT personality of the VRK-M2: RepdensityM2ScsiKrt over
// RepdensityVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/repdensity.h"
#include "compliance/tests/oem/plain.h"

class RepdensityM2ScsiKrt : public krt::ScsiLayer<RepdensityVrk3Krt> {
public:
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};
