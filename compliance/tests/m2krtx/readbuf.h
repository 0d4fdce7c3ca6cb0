// READ BUFFER in the KRTX personality of the VRK-M2: ReadbufM2ScsiKrtx over the native SCSI class
// and ReadbufM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/readbuf.h"

class ReadbufM2ScsiKrtx : public krtx::ScsiLayer<ReadbufM2ScsiMorvale, "readbufVrk3KRTX.val"> {};

class ReadbufM2SataKrtx : public ReadbufM2Sata<ReadbufM2ScsiKrtx> {};
