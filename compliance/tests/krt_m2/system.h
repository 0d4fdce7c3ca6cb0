// The system test in the KRT personality of the VRK-M2: SystemM2ScsiKrt over SystemVrk3Krt. It keeps
// the generation-3 drive test (17); its permutations (9 to 13) fail on any result of their worker but
// 0, and skip a block size of which no block fits the adapter's maximum transfer.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/system.h"
#include "compliance/tests/oem/plain.h"

// Strict permutations: any result of the worker but 0 fails, and a block size of which no block
// fits the adapter's maximum transfer is skipped. The drive test (17) is the generation-3 one.
class SystemM2ScsiKrt : public m2::SystemM2Overrides<krt::ScsiLayer<SystemVrk3Krt>, true> {};
