// The servo tests in the VQ personality of the VRK-M2: ServoM2ScsiVq over ServoVrk3Vq, and
// ServoM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/servo.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class ServoM2ScsiVq : public vq::ScsiLayer<ServoVrk3Vq> {};

class ServoM2SataVq : public ServoM2Sata<ServoM2ScsiVq> {};
