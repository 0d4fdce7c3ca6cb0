// SET DEVICE IDENTIFIER in the KRTX personality of the VRK-M2: SetdevidM2ScsiKrtx over the native
// SCSI class and SetdevidM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/setdevid.h"

class SetdevidM2ScsiKrtx : public krtx::ScsiLayer<SetdevidM2ScsiMorvale, "setdevidVrk3KRTX.val"> {};

class SetdevidM2SataKrtx : public SetdevidM2Sata<SetdevidM2ScsiKrtx> {};
