// READ(6) in the VQ personality of the VRK-M2: ReadM2ScsiVq over ReadVrk3Vq, and
// ReadM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/read.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class ReadM2ScsiVq : public m2::ReadM2Overrides<vq::ScsiLayer<ReadVrk3Vq>> {};

class ReadM2SataVq : public ReadM2Sata<ReadM2ScsiVq> {};
