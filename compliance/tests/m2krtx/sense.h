// REQUEST SENSE in the KRTX personality of the VRK-M2: SenseM2ScsiKrtx over the native SCSI class
// and SenseM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/sense.h"

class SenseM2ScsiKrtx : public krtx::ScsiLayer<SenseM2ScsiMorvale, "senseVrk3KRTX.val"> {};

class SenseM2SataKrtx : public SenseM2Sata<SenseM2ScsiKrtx> {};
