// RECEIVE DIAGNOSTIC RESULTS in the KRTX personality of the VRK-M2: RecdiagM2ScsiKrtx over the
// native SCSI class and RecdiagM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/recdiag.h"

class RecdiagM2ScsiKrtx : public krtx::ScsiLayer<RecdiagM2ScsiMorvale, "recdiagVrk3KRTX.val"> {};

class RecdiagM2SataKrtx : public RecdiagM2Sata<RecdiagM2ScsiKrtx> {};
