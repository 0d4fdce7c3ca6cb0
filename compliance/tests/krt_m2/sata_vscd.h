// The vendor-specific attribute write 0xCD in the KRT personality of the VRK-M2 over SATA:
// VscdM2SataKrt, the native SATA layer over VscdM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/vscd.h"

class VscdM2SataKrt : public VscdM2Sata<VscdM2ScsiKrt> {};
