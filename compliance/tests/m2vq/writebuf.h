// WRITE BUFFER in the VQ personality of the VRK-M2: WritebufM2ScsiVq over WritebufVrk3Vq, and
// WritebufM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/writebuf.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class WritebufM2ScsiVq : public m2::WritebufM2Overrides<vq::ScsiLayer<WritebufVrk3Vq>> {};

class WritebufM2SataVq : public WritebufM2Sata<WritebufM2ScsiVq> {};
