// REPORT DEVICE IDENTIFIER in the KRTX personality of the VRK-M2: RepdevidM2ScsiKrtx over the
// native SCSI class and RepdevidM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/repdevid.h"

class RepdevidM2ScsiKrtx : public krtx::ScsiLayer<RepdevidM2ScsiMorvale, "repdevidVrk3KRTX.val"> {};

class RepdevidM2SataKrtx : public RepdevidM2Sata<RepdevidM2ScsiKrtx> {};
