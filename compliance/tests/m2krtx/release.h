// RELEASE(6) and RELEASE(10) in the KRTX personality of the VRK-M2: ReleaseM2ScsiKrtx over the
// native SCSI class and ReleaseM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/release.h"

class ReleaseM2ScsiKrtx : public krtx::ScsiLayer<ReleaseM2ScsiMorvale, "releaseVrk3KRTX.val"> {};

class ReleaseM2SataKrtx : public ReleaseM2Sata<ReleaseM2ScsiKrtx> {};
