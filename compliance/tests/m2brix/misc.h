// The miscellaneous tests in the Brix personality of the VRK-M2: MiscM2ScsiBrix over the generation-3 Brix
// class and MiscM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/misc.h"
#include "compliance/tests/oem/misc.h"

class MiscM2ScsiBrix : public m2::MiscM2Overrides<brix::ScsiLayer<MiscVrk3Brix>> {};

class MiscM2SataBrix : public MiscM2Sata<MiscM2ScsiBrix> {};
