// SPACE in the Brix personality of the VRK-M2: SpaceM2ScsiBrix over the generation-3 Brix
// class and SpaceM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/space.h"
#include "compliance/tests/oem/plain.h"

class SpaceM2ScsiBrix : public m2::SpaceM2Overrides<brix::ScsiLayer<SpaceVrk3Brix>> {};

class SpaceM2SataBrix : public SpaceM2Sata<SpaceM2ScsiBrix> {};
