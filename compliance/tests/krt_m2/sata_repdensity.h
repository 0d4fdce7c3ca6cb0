// REPORT DENSITY SUPPORT in the KRT personality of the VRK-M2 over SATA: RepdensityM2SataKrt, the
// native SATA layer over RepdensityM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/repdensity.h"

class RepdensityM2SataKrt : public RepdensityM2Sata<RepdensityM2ScsiKrt> {};
