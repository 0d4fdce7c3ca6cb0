// READ POSITION in the KRT personality of the VRK-M2 over SATA: ReadposM2SataKrt, the native SATA
// layer over ReadposM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/readpos.h"

class ReadposM2SataKrt : public ReadposM2Sata<ReadposM2ScsiKrt> {};
