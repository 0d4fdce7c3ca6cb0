// The reel lock test in the KRTX personality of the VRK-M2: LockreelM2ScsiKrtx and
// LockreelM2SataKrtx, which have no sub-test (a run only waits for the drive).
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/lockreel.h"

class LockreelM2ScsiKrtx : public krtx::ScsiLayer<LockreelM2ScsiMorvale, "lockreelVrk3KRTX.val"> {};

class LockreelM2SataKrtx : public LockreelM2Sata<LockreelM2ScsiKrtx> {};
