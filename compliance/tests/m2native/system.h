// The system test on the VRK-M2: SystemM2ScsiMorvale and the SATA layer over it. The permutation
// sub-tests and the drive test take their block counts from the adapter's maximum transfer; the
// SATA layer writes and reads the whole tape in 128 KiB blocks; the native SATA class waits for the
// drive once more before the generation-3 runner.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/system.h"

namespace m2 {
using PermutationWorker = i16 (SystemVrk2Morvale::*)(ui32 n1, ui32 n2, ui32 size);
// From BOT, the worker for the block sizes 2 below 32K, 64K and 128K and at them, with the counts of
// blocks of that size that fit one maximum transfer and twice that.
// With `strict`, any result but 0 fails and a call whose counts are 0 (a block size that does not
// fit the adapter's maximum transfer) is logged and skipped; otherwise only a result of 1 fails.
void PermutationBody(Steps& s, SystemVrk2Morvale& t, PermutationWorker worker, bool strict = false);
// The permutation sub-tests 9 to 13: the worker and the lines ("Verify read permutations test" ...).
struct Permutation {
    PermutationWorker worker;
    SubTestLines lines;
};
extern const Permutation kReadPermutations, kWritePermutations, kWriteflmrkPermutations, kLocatePermutations,
    kSpacePermutations;
i16 Permutations(const SubTestContext& c, ui16 n, SystemVrk2Morvale& t, const Permutation& p, bool strict = false);
// The read, write, locate and space permutations at 16K, then 30,000 blocks of 64 KiB written with
// compression off and read back compared.
void DriveTestBody(Steps& s, SystemVrk2Morvale& t);
// One fixed block of 128 KiB at the logical end: early warning with EOM and no information.
void QuickFixedAtLeotBody(Steps& s, ui32& counter);
constexpr ui32 k128K = 131072;

// The overrides the SCSI classes of every personality share, over that personality's SCSI layer. With
// `Strict` the permutations run strictly (see PermutationBody), as the other personalities run them.
template <class Base, bool Strict = false>
class SystemM2Overrides : public Base {
public:
    i16 EraseLongBit(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::EraseLongBit); }
    i16 ReadPermutations(ui16 n) override { return RunPermutations(n, m2::kReadPermutations); }
    i16 WritePermutations(ui16 n) override { return RunPermutations(n, m2::kWritePermutations); }
    i16 WriteflmrkPermutations(ui16 n) override { return RunPermutations(n, m2::kWriteflmrkPermutations); }
    i16 LocatePermutations(ui16 n) override { return RunPermutations(n, m2::kLocatePermutations); }
    i16 SpacePermutations(ui16 n) override { return RunPermutations(n, m2::kSpacePermutations); }

private:
    i16 RunPermutations(ui16 n, const Permutation& p) { return m2::Permutations(this->Context(), n, *this, p, Strict); }
};
}  // namespace m2

class SystemM2ScsiMorvale : public m2::SystemM2Overrides<m2::ScsiLayer<SystemVrk3Morvale>> {
public:
    i16 DriveTest(ui16 n) override;
};

template <class Scsi>
class SystemM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 WriteTape256K(ui16 n) override {
        return m2::Run(this->Context(), n,
                       {"Write tape with 128K block data test", " - Passed write tape with 128K block data test",
                        " - Failed write tape with 128K block data test"},
                       [this](Steps& s) {
                           WriteTapeBody(s, m2::k128K, [this](ui32& counter) { return QuickFixedWriteAtLeot(&counter); });
                       });
    }
    i16 ReadTape256K(ui16 n) override {
        return m2::Run(this->Context(), n,
                       {"Read tape with 128K block data test", " - Passed read tape with 128K block data test",
                        " - Failed read tape with 128K block data test"},
                       [](Steps& s) { ReadTapeBody(s, m2::k128K); });
    }
    // No banner, no lines of its own: 0, or 1 when a step failed.
    i16 QuickFixedWriteAtLeot(ui32* counter) {
        const SubTestContext c = this->Context();
        Steps s(c, SubTestLines{"", "", ""});
        try {
            m2::QuickFixedAtLeotBody(s, *counter);
        } catch (StepFailed&) {
            return 1;
        } catch (CUserException* e) {
            e->Delete();
            return 1;
        }
        return 0;
    }
};

// The native SATA class waits for the drive once more before the generation-3 runner (which waits
// too); the drive test (17) alone takes any medium.
class SystemM2SataMorvale : public SystemM2Sata<SystemM2ScsiMorvale> {
public:
    i16 RunSubTests(ui16* index) override {
        if (utils->WaitMediaReady(kMediaWaitMs, 1, *index == 17 ? 0 : kWrittenMedia) == 1) return 1;
        return SystemVrk3Morvale::RunSubTests(index);
    }
};
