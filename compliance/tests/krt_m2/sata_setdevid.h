// SET DEVICE IDENTIFIER in the KRT personality of the VRK-M2 over SATA: SetdevidM2SataKrt, the
// native SATA layer over SetdevidM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/setdevid.h"

class SetdevidM2SataKrt : public SetdevidM2Sata<SetdevidM2ScsiKrt> {};
