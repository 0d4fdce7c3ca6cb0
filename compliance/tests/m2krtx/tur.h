// TEST UNIT READY in the KRTX personality of the VRK-M2: TurM2ScsiKrtx over the native SCSI class
// and TurM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/tur.h"

class TurM2ScsiKrtx : public krtx::ScsiLayer<TurM2ScsiMorvale, "turVrk3KRTX.val"> {};

class TurM2SataKrtx : public TurM2Sata<TurM2ScsiKrtx> {};
