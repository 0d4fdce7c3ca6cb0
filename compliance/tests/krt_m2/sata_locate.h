// LOCATE in the KRT personality of the VRK-M2 over SATA: LocateM2SataKrt, the native SATA layer
// over LocateM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/locate.h"

class LocateM2SataKrt : public LocateM2Sata<LocateM2ScsiKrt> {};
