// LOCATE in the Brix personality of the VRK-M2: LocateM2ScsiBrix over the generation-3 Brix
// class and LocateM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/locate.h"
#include "compliance/tests/oem/plain.h"

class LocateM2ScsiBrix : public m2::LocateM2Overrides<brix::ScsiLayer<LocateVrk3Brix>> {};

class LocateM2SataBrix : public LocateM2Sata<LocateM2ScsiBrix> {};
