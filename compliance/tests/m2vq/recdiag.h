// RECEIVE DIAGNOSTIC RESULTS in the VQ personality of the VRK-M2: RecdiagM2ScsiVq over RecdiagVrk3Vq, and
// RecdiagM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/recdiag.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class RecdiagM2ScsiVq : public m2::RecdiagM2Overrides<vq::ScsiLayer<RecdiagVrk3Vq>> {};

class RecdiagM2SataVq : public RecdiagM2Sata<RecdiagM2ScsiVq> {};
