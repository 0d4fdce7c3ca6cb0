// The vendor-specific attribute write 0xCD in the KRT personality of the VRK-M2: VscdM2ScsiKrt over
// VscdVrk3Krt, with the generation-2 configuration line.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/vscd.h"
#include "compliance/tests/oem/plain.h"

class VscdM2ScsiKrt : public m2::VscdM2Overrides<krt::ScsiLayer<VscdVrk3Krt, krt::kVrk2Krt>> {};
