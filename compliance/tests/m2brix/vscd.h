// The vendor-specific data command in the Brix personality of the VRK-M2: VscdM2ScsiBrix over the generation-3 Brix
// class and VscdM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/vscd.h"
#include "compliance/tests/oem/plain.h"

class VscdM2ScsiBrix : public m2::VscdM2Overrides<brix::ScsiLayer<VscdVrk3Brix, brix::kVrk2Brix>> {};

class VscdM2SataBrix : public VscdM2Sata<VscdM2ScsiBrix> {};
