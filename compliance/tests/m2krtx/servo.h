// The servo tests in the KRTX personality of the VRK-M2: ServoM2ScsiKrtx over the native SCSI class
// and ServoM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/servo.h"

class ServoM2ScsiKrtx : public krtx::ScsiLayer<ServoM2ScsiMorvale, "servoVrk3KRTX.val"> {};

class ServoM2SataKrtx : public ServoM2Sata<ServoM2ScsiKrtx> {};
