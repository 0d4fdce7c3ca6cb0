// LOAD UNLOAD in the Brix personality of the VRK-M2: LoadM2ScsiBrix over the generation-3 Brix
// class and LoadM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/load.h"
#include "compliance/tests/oem/plain.h"

class LoadM2ScsiBrix : public brix::ScsiLayer<LoadVrk3Brix> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kLoadLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 HardReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::HardReset); }
};

class LoadM2SataBrix : public LoadM2Sata<LoadM2ScsiBrix> {};
