// REWIND in the Brix personality of the VRK-M2: RewindM2ScsiBrix over the generation-3 Brix
// class and RewindM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/rewind.h"
#include "compliance/tests/oem/plain.h"

class RewindM2ScsiBrix : public brix::ScsiLayer<RewindVrk3Brix> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kRewindLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 HardReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::HardReset); }
};

class RewindM2SataBrix : public RewindM2Sata<RewindM2ScsiBrix> {};
