// LOCATE in the VQ personality of the VRK-M2: LocateM2ScsiVq over LocateVrk3Vq, and
// LocateM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/locate.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class LocateM2ScsiVq : public m2::LocateM2Overrides<vq::ScsiLayer<LocateVrk3Vq>> {};

class LocateM2SataVq : public LocateM2Sata<LocateM2ScsiVq> {};
