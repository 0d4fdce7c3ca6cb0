// REPORT LUNS in the Brix personality of the VRK-M2: ReplunsM2ScsiBrix over the generation-3 Brix
// class and ReplunsM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/repluns.h"
#include "compliance/tests/oem/plain.h"

class ReplunsM2ScsiBrix : public m2::ReplunsM2Overrides<brix::ScsiLayer<ReplunsVrk3Brix>> {};

class ReplunsM2SataBrix : public ReplunsM2Sata<ReplunsM2ScsiBrix> {};
