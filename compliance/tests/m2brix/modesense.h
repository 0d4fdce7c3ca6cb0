// MODE SENSE in the Brix personality of the VRK-M2: ModesenseM2ScsiBrix over the generation-3 Brix
// class and ModesenseM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/modesense.h"
#include "compliance/tests/oem/mode_pages.h"

class ModesenseM2ScsiBrix : public m2::ModesenseM2Overrides<brix::ScsiLayer<ModesenseVrk3Brix>> {};

// The native pages, and no failure line of its own in the even count walks (14, 15), as the native
// SATA class.
class ModesenseM2SataBrix : public ModesenseM2Sata<ModesenseM2ScsiBrix> {};
