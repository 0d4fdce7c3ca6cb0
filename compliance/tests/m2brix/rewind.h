// REWIND in the Brix personality of the VRK-M2: RewindM2ScsiBrix over the generation-3 Brix
// class and RewindM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/rewind.h"
#include "compliance/tests/oem/plain.h"

class RewindM2ScsiBrix : public m2::RewindM2Overrides<brix::ScsiLayer<RewindVrk3Brix>> {};

class RewindM2SataBrix : public RewindM2Sata<RewindM2ScsiBrix> {};
