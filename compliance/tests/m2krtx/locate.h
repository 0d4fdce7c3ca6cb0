// LOCATE in the KRTX personality of the VRK-M2: LocateM2ScsiKrtx over the native SCSI class and
// LocateM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/locate.h"

class LocateM2ScsiKrtx : public krtx::ScsiLayer<LocateM2ScsiMorvale, "locateVrk3KRTX.val"> {};

class LocateM2SataKrtx : public LocateM2Sata<LocateM2ScsiKrtx> {};
