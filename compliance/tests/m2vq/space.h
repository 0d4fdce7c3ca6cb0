// SPACE in the VQ personality of the VRK-M2: SpaceM2ScsiVq over SpaceVrk3Vq, and
// SpaceM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/space.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class SpaceM2ScsiVq : public vq::ScsiLayer<SpaceVrk3Vq> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kSpaceLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 HardReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::HardReset); }
};

class SpaceM2SataVq : public SpaceM2Sata<SpaceM2ScsiVq> {};
