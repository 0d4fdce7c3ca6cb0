// READ ATTRIBUTE in the KRT personality of the VRK-M2 over SATA: ReadattribM2SataKrt, the native
// SATA layer over ReadattribM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/readattrib.h"

class ReadattribM2SataKrt : public ReadattribM2Sata<ReadattribM2ScsiKrt> {};
