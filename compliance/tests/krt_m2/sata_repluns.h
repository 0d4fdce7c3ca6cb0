// REPORT LUNS in the KRT personality of the VRK-M2 over SATA: ReplunsM2SataKrt, the native SATA
// layer over ReplunsM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/repluns.h"

class ReplunsM2SataKrt : public ReplunsM2Sata<ReplunsM2ScsiKrt> {};
