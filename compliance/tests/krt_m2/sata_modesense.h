// MODE SENSE in the KRT personality of the VRK-M2 over SATA: ModesenseM2SataKrt, the native SATA
// layer over ModesenseM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/modesense.h"

class ModesenseM2SataKrt : public ModesenseM2Sata<ModesenseM2ScsiKrt> {};
