// The internal diagnostics in the KRTX personality of the VRK-M2: InternalM2ScsiKrtx over the
// native SCSI class and InternalM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/internal.h"

class InternalM2ScsiKrtx : public krtx::ScsiLayer<InternalM2ScsiMorvale, "internalVrk3KRTX.val"> {};

class InternalM2SataKrtx : public InternalM2Sata<InternalM2ScsiKrtx> {};
