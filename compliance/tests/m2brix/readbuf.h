// READ BUFFER in the Brix personality of the VRK-M2: ReadbufM2ScsiBrix over the generation-3 Brix
// class and ReadbufM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/readbuf.h"
#include "compliance/tests/oem/plain.h"

class ReadbufM2ScsiBrix : public m2::ReadbufM2Overrides<brix::ScsiLayer<ReadbufVrk3Brix>> {};

class ReadbufM2SataBrix : public ReadbufM2Sata<ReadbufM2ScsiBrix> {};
