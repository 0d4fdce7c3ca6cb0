// RESERVE in the Brix personality of the VRK-M2: ReserveM2ScsiBrix over the generation-3 Brix
// class and ReserveM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/reserve.h"
#include "compliance/tests/oem/plain.h"

class ReserveM2ScsiBrix : public m2::ReserveM2Overrides<brix::ScsiLayer<ReserveVrk3Brix>> {};

class ReserveM2SataBrix : public ReserveM2Sata<ReserveM2ScsiBrix> {};
