// READ(6) in the KRTX personality of the VRK-M2: ReadM2ScsiKrtx over the native SCSI class and
// ReadM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/read.h"

class ReadM2ScsiKrtx : public krtx::ScsiLayer<ReadM2ScsiMorvale, "readVrk3KRTX.val"> {};

class ReadM2SataKrtx : public ReadM2Sata<ReadM2ScsiKrtx> {};
