// REPORT DENSITY SUPPORT in the Brix personality of the VRK-M2: RepdensityM2ScsiBrix over the generation-3 Brix
// class and RepdensityM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/repdensity.h"
#include "compliance/tests/oem/plain.h"

class RepdensityM2ScsiBrix : public brix::ScsiLayer<RepdensityVrk3Brix> {
public:
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};

class RepdensityM2SataBrix : public RepdensityM2Sata<RepdensityM2ScsiBrix> {};
