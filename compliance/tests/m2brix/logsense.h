// LOG SENSE in the Brix personality of the VRK-M2: LogsenseM2ScsiBrix over the generation-3 Brix
// class and LogsenseM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/logsense.h"
#include "compliance/tests/oem/logsense.h"

class LogsenseM2ScsiBrix : public m2::LogsenseM2Overrides<brix::ScsiLayer<LogsenseVrk3Brix>> {};

class LogsenseM2SataBrix : public LogsenseM2Sata<LogsenseM2ScsiBrix> {};
