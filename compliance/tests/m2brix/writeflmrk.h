// WRITE FILEMARKS in the Brix personality of the VRK-M2: WriteflmrkM2ScsiBrix over the generation-3 Brix
// class and WriteflmrkM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/writeflmrk.h"
#include "compliance/tests/oem/plain.h"

class WriteflmrkM2ScsiBrix : public m2::WriteflmrkM2Overrides<brix::ScsiLayer<WriteflmrkVrk3Brix>> {};

class WriteflmrkM2SataBrix : public WriteflmrkM2Sata<WriteflmrkM2ScsiBrix> {};
