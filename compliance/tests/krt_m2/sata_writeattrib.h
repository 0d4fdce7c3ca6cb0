// WRITE ATTRIBUTE in the KRT personality of the VRK-M2 over SATA: WriteattribM2SataKrt, the native
// SATA layer over WriteattribM2ScsiKrt; its attribute sub-tests send the vendor-specific 0xCD.
#pragma once

#include "compliance/tests/krt_m2/writeattrib.h"

class WriteattribM2SataKrt : public WriteattribM2Sata<WriteattribM2ScsiKrt> {};
