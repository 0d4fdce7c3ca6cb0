// RESERVE(6) and RESERVE(10) in the VQ personality of the VRK-M2: ReserveM2ScsiVq over ReserveVrk3Vq, and
// ReserveM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/reserve.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class ReserveM2ScsiVq : public m2::ReserveM2Overrides<vq::ScsiLayer<ReserveVrk3Vq>> {};

class ReserveM2SataVq : public ReserveM2Sata<ReserveM2ScsiVq> {};
