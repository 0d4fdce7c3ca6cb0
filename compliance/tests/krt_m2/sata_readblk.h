// READ BLOCK LIMITS in the KRT personality of the VRK-M2 over SATA: ReadblkM2SataKrt, the native
// SATA layer over ReadblkM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/readblk.h"

class ReadblkM2SataKrt : public ReadblkM2Sata<ReadblkM2ScsiKrt> {};
