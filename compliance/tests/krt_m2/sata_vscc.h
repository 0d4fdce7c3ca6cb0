// The vendor-specific attribute read 0xCC in the KRT personality of the VRK-M2 over SATA:
// VsccM2SataKrt, the native SATA layer over VsccM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/vscc.h"

class VsccM2SataKrt : public VsccM2Sata<VsccM2ScsiKrt> {};
