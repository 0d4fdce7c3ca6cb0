// LOG SELECT in the KRTX personality of the VRK-M2: LogselM2ScsiKrtx over the native SCSI class and
// LogselM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/logsel.h"

class LogselM2ScsiKrtx : public krtx::ScsiLayer<LogselM2ScsiMorvale, "logselVrk3KRTX.val"> {};

class LogselM2SataKrtx : public LogselM2Sata<LogselM2ScsiKrtx> {};
