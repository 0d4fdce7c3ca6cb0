// WRITE BUFFER in the KRT personality of the VRK-M2 over SATA: WritebufM2SataKrt, the native SATA
// layer over WritebufM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/writebuf.h"

class WritebufM2SataKrt : public WritebufM2Sata<WritebufM2ScsiKrt> {};
