// The WORM media tests in the VQ personality of the VRK-M2: GlcM2ScsiVq over GlcVrk3Vq, and
// GlcM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/glc.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class GlcM2ScsiVq : public vq::ScsiLayer<GlcVrk3Vq> {};

class GlcM2SataVq : public GlcM2Sata<GlcM2ScsiVq> {};
