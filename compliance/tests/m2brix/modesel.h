// MODE SELECT in the Brix personality of the VRK-M2: ModeselM2ScsiBrix over the generation-3 Brix
// class and ModeselM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/modesel.h"
#include "compliance/tests/oem/mode_pages.h"

class ModeselM2ScsiBrix : public m2::ModeselM2Overrides<brix::ScsiLayer<ModeselVrk3Brix>> {};

class ModeselM2SataBrix : public ModeselM2Sata<ModeselM2ScsiBrix> {};
