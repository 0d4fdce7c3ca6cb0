// WRITE ATTRIBUTE in the Brix personality of the VRK-M2: WriteattribM2ScsiBrix over the generation-3 Brix
// class and WriteattribM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/writeattrib.h"
#include "compliance/tests/oem/plain.h"

class WriteattribM2ScsiBrix
    : public m2::WriteattribM2Overrides<brix::ScsiLayer<WriteattribVrk3Brix, brix::kVrk2Brix>> {};

class WriteattribM2SataBrix : public WriteattribM2Sata<WriteattribM2ScsiBrix, m2::PartitionLine::Named> {};
