// REWIND in the KRTX personality of the VRK-M2: RewindM2ScsiKrtx over the native SCSI class and
// RewindM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/rewind.h"

class RewindM2ScsiKrtx : public krtx::ScsiLayer<RewindM2ScsiMorvale, "rewindVrk3KRTX.val"> {};

class RewindM2SataKrtx : public RewindM2Sata<RewindM2ScsiKrtx> {};
