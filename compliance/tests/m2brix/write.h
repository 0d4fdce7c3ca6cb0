// WRITE(6) in the Brix personality of the VRK-M2: WriteM2ScsiBrix over the generation-3 Brix
// class and WriteM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/write.h"
#include "compliance/tests/oem/plain.h"

class WriteM2ScsiBrix : public m2::WriteM2Overrides<brix::ScsiLayer<WriteVrk3Brix>> {};

class WriteM2SataBrix : public WriteM2Sata<WriteM2ScsiBrix> {};
