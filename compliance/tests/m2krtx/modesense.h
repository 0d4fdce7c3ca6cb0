// MODE SENSE in the KRTX personality of the VRK-M2: ModesenseM2ScsiKrtx over the native SCSI class and
// ModesenseM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/modesense.h"

class ModesenseM2ScsiKrtx : public krtx::ScsiLayer<ModesenseM2ScsiMorvale, "modesenseVrk3KRTX.val"> {};

class ModesenseM2SataKrtx : public ModesenseM2Sata<ModesenseM2ScsiKrtx> {};
