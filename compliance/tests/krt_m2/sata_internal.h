// The internal diagnostics in the KRT personality of the VRK-M2 over SATA: InternalM2SataKrt, the
// native SATA layer over InternalM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/internal.h"

class InternalM2SataKrt : public InternalM2Sata<InternalM2ScsiKrt> {};
