// RELEASE in the KRT personality of the VRK-M2 over SATA: ReleaseM2SataKrt, the native SATA layer
// over ReleaseM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/release.h"

class ReleaseM2SataKrt : public ReleaseM2Sata<ReleaseM2ScsiKrt> {};
