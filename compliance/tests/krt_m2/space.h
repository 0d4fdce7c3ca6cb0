// SPACE in the KRT personality of the VRK-M2: SpaceM2ScsiKrt over SpaceVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/space.h"
#include "compliance/tests/oem/plain.h"

class SpaceM2ScsiKrt : public krt::ScsiLayer<SpaceVrk3Krt> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kSpaceLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 HardReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::HardReset); }
};
