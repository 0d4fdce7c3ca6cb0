// ERASE in the KRT personality of the VRK-M2 over SATA: EraseM2SataKrt, the native SATA layer over
// EraseM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/erase.h"

class EraseM2SataKrt : public EraseM2Sata<EraseM2ScsiKrt> {};
