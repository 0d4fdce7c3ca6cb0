// The vendor-specific attribute write 0xCD in the VQ personality of the VRK-M2: VscdM2ScsiVq over VscdVrk3Vq, and
// VscdM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/vscd.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class VscdM2ScsiVq : public m2::VscdM2Overrides<vq::ScsiLayer<VscdVrk3Vq, vq::kVrk2Vq>> {};

class VscdM2SataVq : public VscdM2Sata<VscdM2ScsiVq> {};
