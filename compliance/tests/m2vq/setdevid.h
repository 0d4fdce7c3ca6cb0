// SET DEVICE IDENTIFIER (MAINTENANCE OUT 0xA4, service action 06) in the VQ personality of the
// VRK-M2: SetdevidM2ScsiVq over SetdevidVrk3Vq, and SetdevidM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/setdevid.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class SetdevidM2ScsiVq : public m2::SetdevidM2Overrides<vq::ScsiLayer<SetdevidVrk3Vq>> {};

class SetdevidM2SataVq : public SetdevidM2Sata<SetdevidM2ScsiVq> {};
