// The system test in the Brix personality of the VRK-M2: SystemM2ScsiBrix over the generation-3 Brix
// class and SystemM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/system.h"
#include "compliance/tests/oem/plain.h"

class SystemM2ScsiBrix : public brix::ScsiLayer<SystemVrk3Brix> {
public:
    i16 EraseLongBit(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::EraseLongBit); }
    // A block count of 0 (an adapter maximum below 128 KiB) is skipped, not sent.
    i16 ReadPermutations(ui16 n) override { return permutations(n, m2::kReadPermutations); }
    i16 WritePermutations(ui16 n) override { return permutations(n, m2::kWritePermutations); }
    i16 WriteflmrkPermutations(ui16 n) override { return permutations(n, m2::kWriteflmrkPermutations); }
    i16 LocatePermutations(ui16 n) override { return permutations(n, m2::kLocatePermutations); }
    i16 SpacePermutations(ui16 n) override { return permutations(n, m2::kSpacePermutations); }
    // The drive test (17) is the generation-3 one.

private:
    i16 permutations(ui16 n, const m2::Permutation& test) { return m2::Permutations(Context(), n, *this, test, true); }
};

class SystemM2SataBrix : public SystemM2Sata<SystemM2ScsiBrix> {};
