// PREVENT ALLOW MEDIUM REMOVAL in the Brix personality of the VRK-M2: MedrmvM2ScsiBrix over the generation-3 Brix
// class and MedrmvM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/medrmv.h"
#include "compliance/tests/oem/medrmv.h"

class MedrmvM2ScsiBrix : public m2::MedrmvM2Overrides<brix::ScsiLayer<MedrmvVrk3Brix>> {};

class MedrmvM2SataBrix : public MedrmvM2Sata<MedrmvM2ScsiBrix> {};
