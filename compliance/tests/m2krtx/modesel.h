// MODE SELECT in the KRTX personality of the VRK-M2: ModeselM2ScsiKrtx over the native SCSI class and
// ModeselM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/modesel.h"

class ModeselM2ScsiKrtx : public krtx::ScsiLayer<ModeselM2ScsiMorvale, "modeselVrk3KRTX.val"> {};

class ModeselM2SataKrtx : public ModeselM2Sata<ModeselM2ScsiKrtx> {};
