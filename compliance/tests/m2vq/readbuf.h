// READ BUFFER in the VQ personality of the VRK-M2: ReadbufM2ScsiVq over ReadbufVrk3Vq, and
// ReadbufM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/readbuf.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class ReadbufM2ScsiVq : public m2::ReadbufM2Overrides<vq::ScsiLayer<ReadbufVrk3Vq>> {};

class ReadbufM2SataVq : public ReadbufM2Sata<ReadbufM2ScsiVq> {};
