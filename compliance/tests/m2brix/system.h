// The system test in the Brix personality of the VRK-M2: SystemM2ScsiBrix over the generation-3 Brix
// class and SystemM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/system.h"
#include "compliance/tests/oem/plain.h"

// Strict permutations: any result of the worker but 0 fails, and a block size of which no block
// fits the adapter's maximum transfer is skipped. The drive test (17) is the generation-3 one.
class SystemM2ScsiBrix : public m2::SystemM2Overrides<brix::ScsiLayer<SystemVrk3Brix>, true> {};

class SystemM2SataBrix : public SystemM2Sata<SystemM2ScsiBrix> {};
