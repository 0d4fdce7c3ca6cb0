// The miscellaneous drive behaviours in the VQ personality of the VRK-M2: MiscM2ScsiVq over MiscVrk3Vq, and
// MiscM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/misc.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/misc.h"

class MiscM2ScsiVq : public m2::MiscM2Overrides<vq::ScsiLayer<MiscVrk3Vq>> {};

class MiscM2SataVq : public MiscM2Sata<MiscM2ScsiVq> {};
