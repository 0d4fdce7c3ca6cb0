// REPORT DENSITY SUPPORT in the KRTX personality of the VRK-M2: RepdensityM2ScsiKrtx over the
// native SCSI class and RepdensityM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/repdensity.h"

class RepdensityM2ScsiKrtx : public krtx::ScsiLayer<RepdensityM2ScsiMorvale, "repdensityVrk3KRTX.val"> {};

class RepdensityM2SataKrtx : public RepdensityM2Sata<RepdensityM2ScsiKrtx> {};
