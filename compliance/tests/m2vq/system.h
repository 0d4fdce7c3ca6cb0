// The system test in the VQ personality of the VRK-M2: SystemM2ScsiVq over SystemVrk3Vq, and
// SystemM2SataVq, the native SATA layer over it. The drive test (17) is the generation-3 one.
#pragma once

#include "compliance/tests/m2native/system.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class SystemM2ScsiVq : public vq::ScsiLayer<SystemVrk3Vq> {
public:
    i16 EraseLongBit(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::EraseLongBit); }
    i16 ReadPermutations(ui16 n) override { return Permutations(n, m2::kReadPermutations); }
    i16 WritePermutations(ui16 n) override { return Permutations(n, m2::kWritePermutations); }
    i16 WriteflmrkPermutations(ui16 n) override { return Permutations(n, m2::kWriteflmrkPermutations); }
    i16 LocatePermutations(ui16 n) override { return Permutations(n, m2::kLocatePermutations); }
    i16 SpacePermutations(ui16 n) override { return Permutations(n, m2::kSpacePermutations); }

private:
    // As the KRT layer runs them: any result of the worker but 0 fails, and a block size of which no
    // block fits the adapter's maximum transfer is skipped.
    i16 Permutations(ui16 n, const m2::Permutation& p) { return m2::Permutations(Context(), n, *this, p, true); }
};

class SystemM2SataVq : public SystemM2Sata<SystemM2ScsiVq> {};
