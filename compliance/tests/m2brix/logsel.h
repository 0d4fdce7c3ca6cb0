// LOG SELECT in the Brix personality of the VRK-M2: LogselM2ScsiBrix over the generation-3 Brix
// class and LogselM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/logsel.h"
#include "compliance/tests/oem/logsel.h"

class LogselM2ScsiBrix : public m2::LogselM2Overrides<brix::ScsiLayer<LogselVrk3Brix>> {};

class LogselM2SataBrix : public LogselM2Sata<LogselM2ScsiBrix> {};
