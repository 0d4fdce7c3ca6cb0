// The servo test in the Brix personality of the VRK-M2: ServoM2ScsiBrix over the generation-3 Brix
// class and ServoM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/servo.h"
#include "compliance/tests/oem/plain.h"

class ServoM2ScsiBrix : public brix::ScsiLayer<ServoVrk3Brix> {};

class ServoM2SataBrix : public ServoM2Sata<ServoM2ScsiBrix> {};
