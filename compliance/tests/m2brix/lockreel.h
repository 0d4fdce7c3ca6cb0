// The secure tape test in the Brix personality of the VRK-M2: LockreelM2ScsiBrix over the generation-3 Brix
// class and LockreelM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/lockreel.h"
#include "compliance/tests/oem/plain.h"

class LockreelM2ScsiBrix : public brix::ScsiLayer<LockreelVrk3Brix> {};

class LockreelM2SataBrix : public LockreelM2Sata<LockreelM2ScsiBrix> {};
