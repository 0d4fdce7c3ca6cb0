// READ in the KRT personality of the VRK-M2 over SATA: ReadM2SataKrt, the native SATA layer over
// ReadM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/read.h"

class ReadM2SataKrt : public ReadM2Sata<ReadM2ScsiKrt> {};
