// SPACE in the KRTX personality of the VRK-M2: SpaceM2ScsiKrtx over the native SCSI class and
// SpaceM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/space.h"

class SpaceM2ScsiKrtx : public krtx::ScsiLayer<SpaceM2ScsiMorvale, "spaceVrk3KRTX.val"> {};

class SpaceM2SataKrtx : public SpaceM2Sata<SpaceM2ScsiKrtx> {};
