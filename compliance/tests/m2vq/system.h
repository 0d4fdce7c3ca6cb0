// The system test in the VQ personality of the VRK-M2: SystemM2ScsiVq over SystemVrk3Vq, and
// SystemM2SataVq, the native SATA layer over it. The drive test (17) is the generation-3 one.
#pragma once

#include "compliance/tests/m2native/system.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

// Strict permutations: any result of the worker but 0 fails, and a block size of which no block
// fits the adapter's maximum transfer is skipped. The drive test (17) is the generation-3 one.
class SystemM2ScsiVq : public m2::SystemM2Overrides<vq::ScsiLayer<SystemVrk3Vq>, true> {};

class SystemM2SataVq : public SystemM2Sata<SystemM2ScsiVq> {};
