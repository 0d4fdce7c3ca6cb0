// WRITE BUFFER in the Brix personality of the VRK-M2: WritebufM2ScsiBrix over the generation-3 Brix
// class and WritebufM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/writebuf.h"
#include "compliance/tests/oem/plain.h"

class WritebufM2ScsiBrix : public m2::WritebufM2Overrides<brix::ScsiLayer<WritebufVrk3Brix>> {};

class WritebufM2SataBrix : public WritebufM2Sata<WritebufM2ScsiBrix> {};
