// ERASE in the VQ personality of the VRK-M2: EraseM2ScsiVq over EraseVrk3Vq, and
// EraseM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/erase.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class EraseM2ScsiVq : public m2::EraseM2Overrides<vq::ScsiLayer<EraseVrk3Vq>> {};

class EraseM2SataVq : public EraseM2Sata<EraseM2ScsiVq> {};
