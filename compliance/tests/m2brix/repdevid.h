// REPORT DEVICE IDENTIFIER in the Brix personality of the VRK-M2: RepdevidM2ScsiBrix over the generation-3 Brix
// class and RepdevidM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/repdevid.h"
#include "compliance/tests/oem/plain.h"

class RepdevidM2ScsiBrix : public m2::RepdevidM2Overrides<brix::ScsiLayer<RepdevidVrk3Brix>> {};

class RepdevidM2SataBrix : public RepdevidM2Sata<RepdevidM2ScsiBrix> {};
