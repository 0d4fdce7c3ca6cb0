// LOAD UNLOAD in the VQ personality of the VRK-M2: LoadM2ScsiVq over LoadVrk3Vq, and
// LoadM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/load.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class LoadM2ScsiVq : public vq::ScsiLayer<LoadVrk3Vq> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kLoadLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 HardReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::HardReset); }
};

class LoadM2SataVq : public LoadM2Sata<LoadM2ScsiVq> {};
