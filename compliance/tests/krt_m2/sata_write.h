// WRITE in the KRT personality of the VRK-M2 over SATA: WriteM2SataKrt, the native SATA layer over
// WriteM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/write.h"

class WriteM2SataKrt : public WriteM2Sata<WriteM2ScsiKrt> {};
