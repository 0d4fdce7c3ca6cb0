// PREVENT ALLOW MEDIUM REMOVAL in the KRT personality of the VRK-M2: MedrmvM2ScsiKrt over
// MedrmvVrk3Krt. Its prevent bit test is the KRT drive's own: a prevent stops the front panel's eject
// only.
#pragma once

#include "compliance/tests/krt_m2/krt_bodies.h"
#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/medrmv.h"
#include "compliance/tests/oem/medrmv.h"

class MedrmvM2ScsiKrt : public m2::MedrmvM2Overrides<krt::ScsiLayer<MedrmvVrk3Krt>> {
public:
    i16 PreventBit(ui16 n) override { return m2::Run(Context(), n, krt::kPreventBitLines, krt::PreventBitBody); }
};
