// REQUEST SENSE in the VQ personality of the VRK-M2: SenseM2ScsiVq over SenseVrk3Vq, and
// SenseM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/sense.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/sense.h"

class SenseM2ScsiVq : public m2::SenseM2Overrides<vq::ScsiLayer<SenseVrk3Vq>> {};

class SenseM2SataVq : public SenseM2Sata<SenseM2ScsiVq> {};
