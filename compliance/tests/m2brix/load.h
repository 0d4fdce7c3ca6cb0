// LOAD UNLOAD in the Brix personality of the VRK-M2: LoadM2ScsiBrix over the generation-3 Brix
// class and LoadM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/load.h"
#include "compliance/tests/oem/plain.h"

class LoadM2ScsiBrix : public m2::LoadM2Overrides<brix::ScsiLayer<LoadVrk3Brix>> {};

class LoadM2SataBrix : public LoadM2Sata<LoadM2ScsiBrix> {};
