// WRITE ATTRIBUTE in the VQ personality of the VRK-M2: WriteattribM2ScsiVq over WriteattribVrk3Vq, and
// WriteattribM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/writeattrib.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class WriteattribM2ScsiVq : public m2::WriteattribM2Overrides<vq::ScsiLayer<WriteattribVrk3Vq, vq::kVrk2Vq>> {};

class WriteattribM2SataVq : public WriteattribM2Sata<WriteattribM2ScsiVq, m2::PartitionLine::Named> {};
