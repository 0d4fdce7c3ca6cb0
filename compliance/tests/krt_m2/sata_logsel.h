// LOG SELECT in the KRT personality of the VRK-M2 over SATA: LogselM2SataKrt, the native SATA layer
// over LogselM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/logsel.h"

class LogselM2SataKrt : public LogselM2Sata<LogselM2ScsiKrt> {};
