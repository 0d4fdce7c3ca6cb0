// The internal diagnostics in the VQ personality of the VRK-M2: InternalM2ScsiVq over InternalVrk3Vq, and
// InternalM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/internal.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class InternalM2ScsiVq : public m2::InternalM2Overrides<vq::ScsiLayer<InternalVrk3Vq>> {};

class InternalM2SataVq : public InternalM2Sata<InternalM2ScsiVq> {};
