// The system test in the KRT personality of the VRK-M2: SystemM2ScsiKrt over SystemVrk3Krt. It keeps
// the generation-3 drive test (17); its permutations (9 to 13) fail on any result of their worker but
// 0, and skip a block size of which no block fits the adapter's maximum transfer.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/system.h"
#include "compliance/tests/oem/plain.h"

class SystemM2ScsiKrt : public krt::ScsiLayer<SystemVrk3Krt> {
public:
    i16 EraseLongBit(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::EraseLongBit); }
    i16 ReadPermutations(ui16 n) override { return Permutations(n, m2::kReadPermutations); }
    i16 WritePermutations(ui16 n) override { return Permutations(n, m2::kWritePermutations); }
    i16 WriteflmrkPermutations(ui16 n) override { return Permutations(n, m2::kWriteflmrkPermutations); }
    i16 LocatePermutations(ui16 n) override { return Permutations(n, m2::kLocatePermutations); }
    i16 SpacePermutations(ui16 n) override { return Permutations(n, m2::kSpacePermutations); }

private:
    i16 Permutations(ui16 n, const m2::Permutation& p) { return m2::Permutations(Context(), n, *this, p, true); }
};
