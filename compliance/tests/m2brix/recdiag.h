// RECEIVE DIAGNOSTIC RESULTS in the Brix personality of the VRK-M2: RecdiagM2ScsiBrix over the generation-3 Brix
// class and RecdiagM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/recdiag.h"
#include "compliance/tests/oem/plain.h"

class RecdiagM2ScsiBrix : public m2::RecdiagM2Overrides<brix::ScsiLayer<RecdiagVrk3Brix>> {};

class RecdiagM2SataBrix : public RecdiagM2Sata<RecdiagM2ScsiBrix> {};
