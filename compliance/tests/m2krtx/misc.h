// The miscellaneous drive behaviours in the KRTX personality of the VRK-M2: MiscM2ScsiKrtx over the
// native SCSI class and MiscM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/misc.h"

class MiscM2ScsiKrtx : public krtx::ScsiLayer<MiscM2ScsiMorvale, "miscVrk3KRTX.val"> {};

class MiscM2SataKrtx : public MiscM2Sata<MiscM2ScsiKrtx> {};
