// The WORM media tests in the KRTX personality of the VRK-M2: GlcM2ScsiKrtx over the native SCSI
// class and GlcM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/glc.h"

class GlcM2ScsiKrtx : public krtx::ScsiLayer<GlcM2ScsiMorvale, "glcVrk3KRTX.val"> {};

class GlcM2SataKrtx : public GlcM2Sata<GlcM2ScsiKrtx> {};
