// LOAD UNLOAD in the VQ personality of the VRK-M2: LoadM2ScsiVq over LoadVrk3Vq, and
// LoadM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/load.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class LoadM2ScsiVq : public m2::LoadM2Overrides<vq::ScsiLayer<LoadVrk3Vq>> {};

class LoadM2SataVq : public LoadM2Sata<LoadM2ScsiVq> {};
