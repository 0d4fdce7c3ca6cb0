// The internal tests in the Brix personality of the VRK-M2: InternalM2ScsiBrix over the generation-3 Brix
// class and InternalM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/internal.h"
#include "compliance/tests/oem/plain.h"

class InternalM2ScsiBrix : public m2::InternalM2Overrides<brix::ScsiLayer<InternalVrk3Brix>> {};

class InternalM2SataBrix : public InternalM2Sata<InternalM2ScsiBrix> {};
