// REPORT LUNS in the KRTX personality of the VRK-M2: ReplunsM2ScsiKrtx over the native SCSI class
// and ReplunsM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/repluns.h"

class ReplunsM2ScsiKrtx : public krtx::ScsiLayer<ReplunsM2ScsiMorvale, "replunsVrk3KRTX.val"> {};

class ReplunsM2SataKrtx : public ReplunsM2Sata<ReplunsM2ScsiKrtx> {};
