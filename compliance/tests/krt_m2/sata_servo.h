// SERVO in the KRT personality of the VRK-M2 over SATA: ServoM2SataKrt, the native SATA layer over
// ServoM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/servo.h"

class ServoM2SataKrt : public ServoM2Sata<ServoM2ScsiKrt> {};
