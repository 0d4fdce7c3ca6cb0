// WRITE(6) in the KRTX personality of the VRK-M2: WriteM2ScsiKrtx over the native SCSI class and
// WriteM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/write.h"

class WriteM2ScsiKrtx : public krtx::ScsiLayer<WriteM2ScsiMorvale, "writeVrk3KRTX.val"> {};

class WriteM2SataKrtx : public WriteM2Sata<WriteM2ScsiKrtx> {};
