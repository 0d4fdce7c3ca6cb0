// The reel lock test in the VQ personality of the VRK-M2: LockreelM2ScsiVq over LockreelVrk3Vq, and
// LockreelM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/lockreel.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class LockreelM2ScsiVq : public vq::ScsiLayer<LockreelVrk3Vq> {};

class LockreelM2SataVq : public LockreelM2Sata<LockreelM2ScsiVq> {};
