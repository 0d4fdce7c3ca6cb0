// READ POSITION in the KRTX personality of the VRK-M2: ReadposM2ScsiKrtx over the native SCSI class
// and ReadposM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/readpos.h"

class ReadposM2ScsiKrtx : public krtx::ScsiLayer<ReadposM2ScsiMorvale, "readposVrk3KRTX.val"> {};

class ReadposM2SataKrtx : public ReadposM2Sata<ReadposM2ScsiKrtx> {};
