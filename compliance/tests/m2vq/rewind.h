// REWIND in the VQ personality of the VRK-M2: RewindM2ScsiVq over RewindVrk3Vq, and
// RewindM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/rewind.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class RewindM2ScsiVq : public m2::RewindM2Overrides<vq::ScsiLayer<RewindVrk3Vq>> {};

class RewindM2SataVq : public RewindM2Sata<RewindM2ScsiVq> {};
