// REPORT DENSITY SUPPORT in the VQ personality of the VRK-M2: RepdensityM2ScsiVq over RepdensityVrk3Vq, and
// RepdensityM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/repdensity.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class RepdensityM2ScsiVq : public vq::ScsiLayer<RepdensityVrk3Vq> {
public:
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};

class RepdensityM2SataVq : public RepdensityM2Sata<RepdensityM2ScsiVq> {};
