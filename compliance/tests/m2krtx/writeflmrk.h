// WRITE FILEMARKS in the KRTX personality of the VRK-M2: WriteflmrkM2ScsiKrtx over the native SCSI
// class and WriteflmrkM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/writeflmrk.h"

class WriteflmrkM2ScsiKrtx : public krtx::ScsiLayer<WriteflmrkM2ScsiMorvale, "writeflmrkVrk3KRTX.val"> {};

class WriteflmrkM2SataKrtx : public WriteflmrkM2Sata<WriteflmrkM2ScsiKrtx> {};
