/*
 * Runs read, write, filemark, locate and space permutation workers at block sizes around powers of
 * two, and a longer drive test that adds a write and compare pass. Block counts come from the
 * adapter's maximum transfer, so each worker call gets one transfer's worth of blocks and twice
 * that. The permutation body and the drive test both go through one helper, which judges the
 * worker's result. Both set their step options first and rewind before a worker starts, because
 * the workers are entered from BOT.
 */
#include "compliance/tests/m2native/system.h"

#include "compliance/tests/m2native/allocation_walk.h"
#include "compliance/tests/native_a/tape_steps.h"

namespace m2 {

namespace {

constexpr ui32 k64K = 65536;
constexpr ui32 kDriveTestBlocks = 30000;

// The second count is always twice the first. In the lenient mode a zero count still reaches the
// worker; the zero check below belongs to the strict mode alone.
void run(Steps& s, SystemVrk2Morvale& t, PermutationWorker worker, ui32 n1, ui32 size, bool strict = false) {
    if (!strict) {
        s.hold((t.*worker)(n1, 2 * n1, size) != 1);
        return;
    }
    // No block of this size fits one maximum transfer: the worker would test nothing.
    if (n1 == 0) {
        log_msg(" - No %d byte blocks fit the adapter's maximum transfer, skipped", size);
        return;
    }
    const i16 result = (t.*worker)(n1, 2 * n1, size);
    // The cast through ui16 stops sign extension: a result of -1 is logged as 0xFFFF, not
    // 0xFFFFFFFF.
    if (result != 0) log_msg(" - Permutation worker returned 0x%04X", static_cast<unsigned>(static_cast<ui16>(result)));
    s.hold(result == 0);
}

}  // namespace

void PermutationBody(Steps& s, SystemVrk2Morvale& t, PermutationWorker worker, bool strict) {
    s.options(kGood, 400);
    RewindToBot(s);
    const ui32 m = MaxTransfer();
    // The shift divides by the larger size of each pair, so the count also fits the size 2 bytes
    // below it. A maximum transfer of 1 MiB gives 32, 16 and 8 blocks for the three pairs; one of
    // 64 KiB gives 2, 1 and 0, and the strict mode skips the last pair.
    for (ui32 size : {32766u, 32768u}) run(s, t, worker, m >> 15, size, strict);
    for (ui32 size : {65534u, 65536u}) run(s, t, worker, m >> 16, size, strict);
    for (ui32 size : {131070u, 131072u}) run(s, t, worker, m >> 17, size, strict);
}

// The text argument must be a string literal, since it is joined to its neighbours at compile
// time.
#define VRK_M2_PERMUTATION(name, what, worker)                                                                        \
    const Permutation name{&SystemVrk2Morvale::worker,                                                               \
                           {"Verify " what " permutations test", " - Passed validation " what " permutations test", \
                            " - Failed validation " what " permutations test"}};

VRK_M2_PERMUTATION(kReadPermutations, "read", RunReadPermutations)
VRK_M2_PERMUTATION(kWritePermutations, "write", RunWritePermutations)
VRK_M2_PERMUTATION(kWriteflmrkPermutations, "writeflmrk", RunWriteflmrkPermutations)
VRK_M2_PERMUTATION(kLocatePermutations, "locate", RunLocatePermutations)
VRK_M2_PERMUTATION(kSpacePermutations, "space", RunSpacePermutations)

#undef VRK_M2_PERMUTATION

i16 Permutations(const SubTestContext& c, ui16 n, SystemVrk2Morvale& t, const Permutation& p, bool strict) {
    return Run(c, n, p.lines, [&](Steps& s) { PermutationBody(s, t, p.worker, strict); });
}

void DriveTestBody(Steps& s, SystemVrk2Morvale& t) {
    s.options(kGood, 400);
    // Blocks of 16 KiB in one maximum transfer: 1 MiB gives 64, and the worker also gets 128.
    const ui32 c = MaxTransfer() >> 14;
    struct Phase {
        const char* heading;
        PermutationWorker worker;
    };
    const Phase phases[] = {
        {"------------- Read Permutations ------------", &SystemVrk2Morvale::RunReadPermutations},
        {"------------- Write Permutations ------------", &SystemVrk2Morvale::RunWritePermutations},
        {"------------- Locate Permutations ------------", &SystemVrk2Morvale::RunLocatePermutations},
        {"------------- Space Permutations ------------", &SystemVrk2Morvale::RunSpacePermutations},
    };
    for (const Phase& p : phases) {
        log_msg("%s", p.heading);
        RewindToBot(s);
        // Strict is left at its default here, so only a worker result of 1 fails the drive test.
        run(s, t, p.worker, c, 16382);
        run(s, t, p.worker, c, 16384);
    }

    log_msg("------------- Writing Data ------------");
    log_msg(" - Rewind to BOT...Please wait...");
    s.pass(rewind_tape(0));
    s.options(kGood);
    set_fixed(0);
    setfill_buf("W");
    CompressionOff(s);
    RewindToBot(s);
    dmarst("A");
    FillWordPattern(0, k64K);
    log_msg(" - Writing...Please wait...");
    s.options(kGood, 400, 0);
    for (ui32 i = 1; i <= kDriveTestBlocks; ++i) {
        dmarst("A");
        // The block's number goes over the start of the word pattern, so no two blocks are alike
        // and a block read out of order fails the compare.
        put_long("W", 0, i);
        s.pass(write6(k64K));
    }

    log_msg("------------- Reading & Compare ------------");
    log_msg(" - Rewind to BOT...Please wait...");
    s.pass(rewind_tape(0));
    dmarst("A");
    // The expected data is built again just as for writing; pattern, block size and numbering from
    // 1 must stay the same in both loops.
    FillWordPattern(0, k64K);
    log_msg(" - Reading & comparing data...Please wait...");
    s.options(kGood, 400, 0);
    // The test's own transfer mode returns on the failure path too.
    CompareScope compare(s.ctx);
    for (ui32 i = 1; i <= kDriveTestBlocks; ++i) {
        dmarst("A");
        put_long("W", 0, i);
        s.pass(read6(k64K));
    }
}

void QuickFixedAtLeotBody(Steps& s, ui32& counter) { FixedBlocksAtLeotBody(s, k128K, 1, 0, counter); }

}  // namespace m2

i16 SystemM2ScsiMorvale::DriveTest(ui16 n) {
    return m2::Run(Context(), n,
                   {"Verify read permutations test", " - Passed validation drive 15 min. test test",
                    " - Failed validation drive 15 min. test test"},
                   [this](Steps& s) { m2::DriveTestBody(s, *this); });
}
