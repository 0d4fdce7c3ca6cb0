// The system test in the VQ personality of the VRK-M2: SystemM2ScsiVq over SystemVrk3Vq, and
// SystemM2SataVq, the native SATA layer over it. The drive test (17) is the generation-3 one.
#pragma once

#include "compliance/tests/m2native/system.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class SystemM2ScsiVq : public vq::ScsiLayer<SystemVrk3Vq> {
public:
    i16 EraseLongBit(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::EraseLongBit); }
    i16 ReadPermutations(ui16 n) override { return Permutations(n, "read", &SystemVrk2Morvale::RunReadPermutations); }
    i16 WritePermutations(ui16 n) override {
        return Permutations(n, "write", &SystemVrk2Morvale::RunWritePermutations);
    }
    i16 WriteflmrkPermutations(ui16 n) override {
        return Permutations(n, "writeflmrk", &SystemVrk2Morvale::RunWriteflmrkPermutations);
    }
    i16 LocatePermutations(ui16 n) override {
        return Permutations(n, "locate", &SystemVrk2Morvale::RunLocatePermutations);
    }
    i16 SpacePermutations(ui16 n) override {
        return Permutations(n, "space", &SystemVrk2Morvale::RunSpacePermutations);
    }

private:
    i16 Permutations(ui16 n, const char* what, m2::PermutationWorker worker);
};

class SystemM2SataVq : public SystemM2Sata<SystemM2ScsiVq> {};
