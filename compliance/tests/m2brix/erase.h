// ERASE in the Brix personality of the VRK-M2: EraseM2ScsiBrix over the generation-3 Brix
// class and EraseM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/erase.h"
#include "compliance/tests/oem/plain.h"

class EraseM2ScsiBrix : public m2::EraseM2Overrides<brix::ScsiLayer<EraseVrk3Brix>> {};

class EraseM2SataBrix : public EraseM2Sata<EraseM2ScsiBrix> {};
