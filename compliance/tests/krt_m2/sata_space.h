// SPACE in the KRT personality of the VRK-M2 over SATA: SpaceM2SataKrt, the native SATA layer over
// SpaceM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/space.h"

class SpaceM2SataKrt : public SpaceM2Sata<SpaceM2ScsiKrt> {};
