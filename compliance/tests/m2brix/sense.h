// REQUEST SENSE in the Brix personality of the VRK-M2: SenseM2ScsiBrix over the generation-3 Brix
// class and SenseM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/sense.h"
#include "compliance/tests/oem/sense.h"

class SenseM2ScsiBrix : public m2::SenseM2Overrides<brix::ScsiLayer<SenseVrk3Brix>> {};

class SenseM2SataBrix : public SenseM2Sata<SenseM2ScsiBrix> {};
