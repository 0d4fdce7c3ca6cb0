// RESERVE(6) and RESERVE(10) in the KRTX personality of the VRK-M2: ReserveM2ScsiKrtx over the
// native SCSI class and ReserveM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/reserve.h"

class ReserveM2ScsiKrtx : public krtx::ScsiLayer<ReserveM2ScsiMorvale, "reserveVrk3KRTX.val"> {};

class ReserveM2SataKrtx : public ReserveM2Sata<ReserveM2ScsiKrtx> {};
