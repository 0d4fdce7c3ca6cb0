// LOCATE in the VQ personality of the VRK-M2: LocateM2ScsiVq over LocateVrk3Vq, and
// LocateM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/locate.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class LocateM2ScsiVq : public vq::ScsiLayer<LocateVrk3Vq> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kLocateLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 HardReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::HardReset); }
};

class LocateM2SataVq : public LocateM2Sata<LocateM2ScsiVq> {};
