// ERASE in the KRTX personality of the VRK-M2: EraseM2ScsiKrtx over the native SCSI class and
// EraseM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/erase.h"

class EraseM2ScsiKrtx : public krtx::ScsiLayer<EraseM2ScsiMorvale, "eraseVrk3KRTX.val"> {};

class EraseM2SataKrtx : public EraseM2Sata<EraseM2ScsiKrtx> {};
