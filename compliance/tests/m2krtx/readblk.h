// READ BLOCK LIMITS in the KRTX personality of the VRK-M2: ReadblkM2ScsiKrtx over the native SCSI
// class and ReadblkM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/readblk.h"

class ReadblkM2ScsiKrtx : public krtx::ScsiLayer<ReadblkM2ScsiMorvale, "readblkVrk3KRTX.val"> {};

class ReadblkM2SataKrtx : public ReadblkM2Sata<ReadblkM2ScsiKrtx> {};
