// The vendor-specific attribute write 0xCD in the KRTX personality of the VRK-M2: VscdM2ScsiKrtx
// over the native SCSI class and VscdM2SataKrtx, the native SATA layer over it. The attribute
// commands keep the generation-2 configuration line.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/vscd.h"

class VscdM2ScsiKrtx : public krtx::ScsiLayer<VscdM2ScsiMorvale, "vscdVrk3KRTX.val", krtx::kVrk2Krtx> {};

class VscdM2SataKrtx : public VscdM2Sata<VscdM2ScsiKrtx> {};
