// RESERVE in the KRT personality of the VRK-M2 over SATA: ReserveM2SataKrt, the native SATA layer
// over ReserveM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/reserve.h"

class ReserveM2SataKrt : public ReserveM2Sata<ReserveM2ScsiKrt> {};
