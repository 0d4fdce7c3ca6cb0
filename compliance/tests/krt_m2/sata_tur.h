// TEST UNIT READY in the KRT personality of the VRK-M2 over SATA: TurM2SataKrt, the native SATA
// layer over TurM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/tur.h"

class TurM2SataKrt : public TurM2Sata<TurM2ScsiKrt> {};
