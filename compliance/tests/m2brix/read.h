// READ(6) in the Brix personality of the VRK-M2: ReadM2ScsiBrix over the generation-3 Brix
// class and ReadM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/read.h"
#include "compliance/tests/oem/plain.h"

class ReadM2ScsiBrix : public m2::ReadM2Overrides<brix::ScsiLayer<ReadVrk3Brix>> {};

class ReadM2SataBrix : public ReadM2Sata<ReadM2ScsiBrix> {};
