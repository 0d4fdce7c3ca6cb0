// REWIND in the VQ personality of the VRK-M2: RewindM2ScsiVq over RewindVrk3Vq, and
// RewindM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/rewind.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class RewindM2ScsiVq : public vq::ScsiLayer<RewindVrk3Vq> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kRewindLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 HardReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::HardReset); }
};

class RewindM2SataVq : public RewindM2Sata<RewindM2ScsiVq> {};
