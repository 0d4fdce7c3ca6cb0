// REPORT LUNS in the VQ personality of the VRK-M2: ReplunsM2ScsiVq over ReplunsVrk3Vq, and
// ReplunsM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/repluns.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class ReplunsM2ScsiVq : public m2::ReplunsM2Overrides<vq::ScsiLayer<ReplunsVrk3Vq>> {};

class ReplunsM2SataVq : public ReplunsM2Sata<ReplunsM2ScsiVq> {};
