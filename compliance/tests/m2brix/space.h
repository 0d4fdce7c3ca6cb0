// SPACE in the Brix personality of the VRK-M2: SpaceM2ScsiBrix over the generation-3 Brix
// class and SpaceM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/space.h"
#include "compliance/tests/oem/plain.h"

class SpaceM2ScsiBrix : public brix::ScsiLayer<SpaceVrk3Brix> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kSpaceLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 HardReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::HardReset); }
};

class SpaceM2SataBrix : public SpaceM2Sata<SpaceM2ScsiBrix> {};
