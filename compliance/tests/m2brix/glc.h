// The WORM media test in the Brix personality of the VRK-M2: GlcM2ScsiBrix over the generation-3 Brix
// class and GlcM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/glc.h"
#include "compliance/tests/oem/plain.h"

class GlcM2ScsiBrix : public brix::ScsiLayer<GlcVrk3Brix> {};

class GlcM2SataBrix : public GlcM2Sata<GlcM2ScsiBrix> {};
