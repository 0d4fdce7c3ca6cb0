// RECEIVE DIAGNOSTIC RESULTS in the KRT personality of the VRK-M2 over SATA: RecdiagM2SataKrt, the
// native SATA layer over RecdiagM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/recdiag.h"

class RecdiagM2SataKrt : public RecdiagM2Sata<RecdiagM2ScsiKrt> {};
