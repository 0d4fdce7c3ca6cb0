// RELEASE in the Brix personality of the VRK-M2: ReleaseM2ScsiBrix over the generation-3 Brix
// class and ReleaseM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/release.h"
#include "compliance/tests/oem/plain.h"

class ReleaseM2ScsiBrix : public m2::ReleaseM2Overrides<brix::ScsiLayer<ReleaseVrk3Brix>> {};

class ReleaseM2SataBrix : public ReleaseM2Sata<ReleaseM2ScsiBrix> {};
