// REPORT DEVICE IDENTIFIER in the KRT personality of the VRK-M2 over SATA: RepdevidM2SataKrt, the
// native SATA layer over RepdevidM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/repdevid.h"

class RepdevidM2SataKrt : public RepdevidM2Sata<RepdevidM2ScsiKrt> {};
