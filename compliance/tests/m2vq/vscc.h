// The vendor-specific attribute read 0xCC in the VQ personality of the VRK-M2: VsccM2ScsiVq over VsccVrk3Vq, and
// VsccM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/vscc.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class VsccM2ScsiVq : public vq::ScsiLayer<VsccVrk3Vq, vq::kVrk2Vq> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kAttributeLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};

class VsccM2SataVq : public VsccM2Sata<VsccM2ScsiVq> {};
