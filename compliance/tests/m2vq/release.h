// RELEASE(6) and RELEASE(10) in the VQ personality of the VRK-M2: ReleaseM2ScsiVq over ReleaseVrk3Vq, and
// ReleaseM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/release.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class ReleaseM2ScsiVq : public m2::ReleaseM2Overrides<vq::ScsiLayer<ReleaseVrk3Vq>> {};

class ReleaseM2SataVq : public ReleaseM2Sata<ReleaseM2ScsiVq> {};
