// WRITE BUFFER in the KRTX personality of the VRK-M2: WritebufM2ScsiKrtx over the native SCSI class
// and WritebufM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/writebuf.h"

class WritebufM2ScsiKrtx : public krtx::ScsiLayer<WritebufM2ScsiMorvale, "writebufVrk3KRTX.val"> {};

class WritebufM2SataKrtx : public WritebufM2Sata<WritebufM2ScsiKrtx> {};
