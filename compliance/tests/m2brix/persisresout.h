// PERSISTENT RESERVE OUT in the Brix personality of the VRK-M2: PersisresoutM2ScsiBrix over the generation-3 Brix
// class and PersisresoutM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/persisresout.h"
#include "compliance/tests/oem/persisresout.h"

class PersisresoutM2ScsiBrix
    : public m2::PersisresoutM2Overrides<
          brix::ScsiLayer<PersisresoutVrk3Brix, brix::kVrk3Brix, m2::kScsiExeProgram>> {};

class PersisresoutM2SataBrix : public brix::MorvaleBanner<PersisresoutM2Sata<PersisresoutM2ScsiBrix>> {};
