// The reel lock test in the KRT personality of the VRK-M2 over SATA: LockreelM2SataKrt, the native
// SATA layer over LockreelM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/lockreel.h"

class LockreelM2SataKrt : public LockreelM2Sata<LockreelM2ScsiKrt> {};
