// MODE SELECT in the KRT personality of the VRK-M2 over SATA: ModeselM2SataKrt, the native SATA
// layer over ModeselM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/modesel.h"

class ModeselM2SataKrt : public ModeselM2Sata<ModeselM2ScsiKrt> {};
