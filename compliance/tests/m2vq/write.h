// WRITE(6) in the VQ personality of the VRK-M2: WriteM2ScsiVq over WriteVrk3Vq, and
// WriteM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/write.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class WriteM2ScsiVq : public m2::WriteM2Overrides<vq::ScsiLayer<WriteVrk3Vq>> {};

class WriteM2SataVq : public WriteM2Sata<WriteM2ScsiVq> {};
