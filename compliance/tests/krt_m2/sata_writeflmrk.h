// WRITE FILEMARKS in the KRT personality of the VRK-M2 over SATA: WriteflmrkM2SataKrt, the native
// SATA layer over WriteflmrkM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/writeflmrk.h"

class WriteflmrkM2SataKrt : public WriteflmrkM2Sata<WriteflmrkM2ScsiKrt> {};
