// PERSISTENT RESERVE IN in the Brix personality of the VRK-M2: PersisresinM2ScsiBrix over the generation-3 Brix
// class and PersisresinM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/persisresin.h"
#include "compliance/tests/oem/plain.h"

class PersisresinM2ScsiBrix : public m2::PersisresinM2OemOverrides<brix::ScsiLayer<PersisresinVrk3Brix>> {};

class PersisresinM2SataBrix : public brix::MorvaleBanner<PersisresinM2Sata<PersisresinM2ScsiBrix>> {};
