// PREVENT ALLOW MEDIUM REMOVAL in the VQ personality of the VRK-M2: MedrmvM2ScsiVq over MedrmvVrk3Vq, and
// MedrmvM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/medrmv.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/medrmv.h"

class MedrmvM2ScsiVq : public m2::MedrmvM2Overrides<vq::ScsiLayer<MedrmvVrk3Vq>> {};

class MedrmvM2SataVq : public MedrmvM2Sata<MedrmvM2ScsiVq> {};
