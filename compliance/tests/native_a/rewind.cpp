#include "compliance/tests/native_a/rewind.h"

#include "compliance/tests/native_a/generic_kinds.h"
#include "platform/win32/timing.h"

namespace {

constexpr ui16 kTimeout = 400;  // every SetCmdOptions of a REWIND sub-test
constexpr ui32 kWatchMs = 1250;
constexpr ui32 kBlock = 65536;
constexpr int kBufferedWrites = 5000;  // 327,680,000 bytes

const generic::Row kRewind{
    .cdb = MakeCdb6(0x01, 0, 0, 0, 0, 0),
    .timeout = kTimeout,
    .reserved = {{1, 0x1E}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0x3C}},
    .linked = {generic::Stub::B, 5},
    .flush = {generic::Flush::Must, std::nullopt, " - Issue command to flush buffered write data to tape"},
    .reset = {generic::HardReset::WriteAndFlush, MakeCdb6(0x01, 0x01, 0, 0, 0, 0)},
};

const SubTestLines kFlush = VRK_SUB_TEST_LINES("flush data to tape");
const SubTestLines kImmediate = VRK_SUB_TEST_LINES("immediate bit");

// The flush kind without its rewind: the block lands wherever the tape stands.
void flushBody(Steps& s) {
    s.options(kGood, kTimeout);
    set_fixed(0);
    log_msg(" - Write data to tape, but it will be buffered");
    s.pass(write6(kBlock));
    log_msg(" - Verify that the data is buffered");
    if (s.bufferedBlocks() != 1) s.fail(" - Could not get a block of data to store in buffer");
    log_msg("%s", kRewind.flush.issueLine);
    s.pass(SendCdb(generic::Template(kRewind, s.ctx)));
    log_msg(" - Verify that the data is NO longer buffered");
    if (s.bufferedBlocks() != 0) s.fail(" - Command did not flush buffer to tape");
}

// One REWIND under the watchdog, its duration logged in milliseconds or whole seconds; true when
// the watch ran out before the REWIND returned.
bool timedRewind(Steps& s, ui8 immediate, bool inSeconds) {
    s.ctx.watchdog->Start(kWatchMs, s.ctx.watchdogExpired);
    const DWORD t0 = GetTickCount();
    s.pass(cdb6(0x01, s.lun(immediate), 0, 0, 0, 0));
    const DWORD ms = GetTickCount() - t0;
    if (inSeconds) log_msg(" - Command duration = %d s.", ms / 1000);
    else log_msg(" - Command duration = %d ms.", ms);
    return timeoutWatch::IsSet(*s.ctx.watchdogExpired);
}

void immediateBody(Steps& s) {
    log_msg(" - Verify immediate bit set performs properly");
    s.options(kGood, kTimeout);
    set_fixed(0);
    log_msg(" - Write data to tape, but it will be buffered");
    for (int i = 0; i < kBufferedWrites; ++i) s.pass(write6(kBlock));
    log_msg(" - Issue cmd with immediate bit set");
    if (timedRewind(s, 0x01, false)) {
        log_msg(" - Drive did not reply immediately, %d second(s)", 1);
        s.fail();
    }
    s.ctx.watchdog->Cancel();
    log_msg(" - Verify proper check condition with next cmd");
    log_msg(" - The drive is busy locating, issue a test cmd");
    s.options(kGood, kTimeout);
    s.hold(s.ctx.utils->SleepWhileBusy() != 1);
    s.pass(test_unit_ready());

    log_msg(" - Verify immediate bit reset performs properly");
    log_msg(" - Space to the EOD");
    s.pass(cdb6(0x11, s.lun(0x03), 0, 0, 0, 0));
    log_msg(" - Flush data to tape");
    s.pass(write_fm(0, 0, 0));
    log_msg(" - Issue cmd with immediate bit reset");
    // The rewind from end-of-data must outlast the watch; a failure leaves the watch running (the
    // next Start replaces it).
    if (!timedRewind(s, 0x00, true)) {
        log_msg(" - Drive replied immediately, within %d second(s)", 1);
        s.fail();
    }
    s.ctx.watchdog->Cancel();
}

}  // namespace

const RewindVrk2Morvale::SubTest<RewindVrk2Morvale> RewindVrk2Morvale::kRunOrder[7] = {
    &RewindVrk2Morvale::ProperLun, &RewindVrk2Morvale::ReservedFields, &RewindVrk2Morvale::UnusedBits,
    &RewindVrk2Morvale::FlagLink,  &RewindVrk2Morvale::FlushData,      &RewindVrk2Morvale::ImmediateBit,
    &RewindVrk2Morvale::HardReset,
};

i16 RewindVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 RewindVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 RewindVrk2Morvale::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, kRewind); }
i16 RewindVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kRewind); }
i16 RewindVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kRewind); }
i16 RewindVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kRewind); }
i16 RewindVrk2Morvale::HardReset(ui16 n) { return generic::HardResetTest(Context(), n, kRewind); }

i16 RewindVrk2Morvale::FlushData(ui16 n) { return Chained(n, kFlush, flushBody); }
i16 RewindVrk2Morvale::ImmediateBit(ui16 n) { return Chained(n, kImmediate, immediateBody); }
