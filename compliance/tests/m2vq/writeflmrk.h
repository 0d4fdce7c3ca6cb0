// WRITE FILEMARKS in the VQ personality of the VRK-M2: WriteflmrkM2ScsiVq over WriteflmrkVrk3Vq, and
// WriteflmrkM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/writeflmrk.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class WriteflmrkM2ScsiVq : public m2::WriteflmrkM2Overrides<vq::ScsiLayer<WriteflmrkVrk3Vq>> {};

class WriteflmrkM2SataVq : public WriteflmrkM2Sata<WriteflmrkM2ScsiVq> {};
