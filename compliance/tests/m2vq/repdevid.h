// REPORT DEVICE IDENTIFIER (MAINTENANCE IN 0xA3, service action 05) in the VQ personality of the
// VRK-M2: RepdevidM2ScsiVq over RepdevidVrk3Vq, and RepdevidM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/repdevid.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class RepdevidM2ScsiVq : public m2::RepdevidM2Overrides<vq::ScsiLayer<RepdevidVrk3Vq>> {};

class RepdevidM2SataVq : public RepdevidM2Sata<RepdevidM2ScsiVq> {};
