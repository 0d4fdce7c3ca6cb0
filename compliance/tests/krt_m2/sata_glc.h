// The WORM media tests in the KRT personality of the VRK-M2 over SATA: GlcM2SataKrt, the native
// SATA layer over GlcM2ScsiKrt; the five sub-tests reach the medium type through 0xCC and 0xCD.
#pragma once

#include "compliance/tests/krt_m2/glc.h"

class GlcM2SataKrt : public GlcM2Sata<GlcM2ScsiKrt> {};
