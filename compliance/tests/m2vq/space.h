// SPACE in the VQ personality of the VRK-M2: SpaceM2ScsiVq over SpaceVrk3Vq, and
// SpaceM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/space.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class SpaceM2ScsiVq : public m2::SpaceM2Overrides<vq::ScsiLayer<SpaceVrk3Vq>> {};

class SpaceM2SataVq : public SpaceM2Sata<SpaceM2ScsiVq> {};
