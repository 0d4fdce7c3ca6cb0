// The vendor-specific attribute read 0xCC in the KRTX personality of the VRK-M2: VsccM2ScsiKrtx
// over the native SCSI class and VsccM2SataKrtx, the native SATA layer over it. The attribute
// commands keep the generation-2 configuration line.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/vscc.h"

class VsccM2ScsiKrtx : public krtx::ScsiLayer<VsccM2ScsiMorvale, "vsccVrk3KRTX.val", krtx::kVrk2Krtx> {};

class VsccM2SataKrtx : public VsccM2Sata<VsccM2ScsiKrtx> {};
