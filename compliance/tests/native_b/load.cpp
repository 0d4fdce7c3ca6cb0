#include "compliance/tests/native_b/load.h"

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/tape_steps.h"
#include "compliance/tests/native_b/timed_command.h"

namespace {

constexpr ui8 kBusy = 0x08;

generic::Row loadRow(ui8 byte4Reserved) {
    return generic::Row{
        .cdb = MakeCdb6(0x1B, 0, 0, 0, 0x01, 0),
        .reserved = {{1, 0x1E}, {2, 0xFF}, {3, 0xFF}, {4, byte4Reserved}, {5, 0x3C}},
        .linked = {generic::Stub::B, 5},
        .reset = {generic::HardReset::RewindWriteAndFlush, MakeCdb6(0x1B, 0x01, 0, 0, 0, 0)},
        .reservedTexts = {.fail = " - Failed validation of reserved fields test"},
    };
}
const generic::Row kLoad2 = loadRow(0xF8);
const generic::Row kLoad3 = loadRow(0xF0);  // HOLD (bit 3) is a defined bit

i16 loadUnload(const Steps& s, ui8 byte4, ui8 immediate = 0) { return cdb6(0x1B, s.lun(immediate), 0, 0, byte4, 0); }

void mediaBack(Steps& s, ui32 media = 1) { s.hold(s.ctx.utils->WaitMediaReady(300000, 0, media) != 1); }

void prepare(Steps& s) {
    RewindToBot(s);
    log_msg(" - Write data to tape, but it will be buffered");
    s.pass(write6(65536));
    log_msg(" - Flush data to tape");
    s.pass(write_fm(0, 0, 0));
}

void flushBody(Steps& s) {
    generic::WriteOneBufferedBlock(s, 60);
    log_msg(" - Issue command to flush buffered write data to tape");
    s.options(kGood, 240);
    s.pass(loadUnload(s, 0x00));
    s.options(kGood);
    s.pass(s.ctx.utils->SleepWhileBusy());
    mediaBack(s);
    log_msg(" - Space to EOD; to verify flush of data");
    s.pass(cdb6(0x11, 0x03, 0, 0, 0, 0));
    log_msg(" - Verify that the data is NO longer buffered");
    if (s.bufferedBlocks() != 0) s.fail(" - Command did not flush buffer to tape");
}

void notReadyAfter(Steps& s, ui8 byte4) {
    s.options(kCheckCondition);
    s.pass(loadUnload(s, byte4));
    s.options(kGood);
    s.sense(0x02, 0x3A00);
}

void byte4Gen2Body(Steps& s) {
    s.options(kGood);
    log_msg(" - Verify the load bit is ignored");
    s.pass(loadUnload(s, 0x01), " - Load bit is not ignored");
    log_msg(" - Verify the retension bit is ignored");
    s.pass(loadUnload(s, 0x03), " - Retension bit is not ignored");
    s.options(kCheckCondition);
    log_msg(" - Verify error setting load & EOT bits");
    s.pass(loadUnload(s, 0x05));
    s.options(kGood);
    s.sense(0x05, 0x0000);
}

// HOLD without LOAD on a loaded cartridge must be accepted; TEST UNIT READY then reports the held
// cartridge with the family's sense (no medium, unless the form says otherwise).
void holdWhileLoaded(Steps& s, ui16 heldSense = load::Byte4Form{}.heldSense) {
    log_msg(" - HOLD bit while media loaded is executable");
    s.options(kGood, 240);
    s.pass(loadUnload(s, 0x08), " - HOLD bit ill-performed when media is already loaded");
    s.options(kCheckCondition);
    s.pass(cdb6(0x00, s.lun(), 0, 0, 0, 0));
    s.options(kGood);
    s.sense(0x02, heldSense);
}

}  // namespace

void load::Byte4Body(Steps& s, const Byte4Form& f) {
    log_msg(" - Verify the LOAD bit is ignored");
    s.options(kGood);
    s.pass(loadUnload(s, 0x01), " - Load bit is not ignored");
    log_msg(" - Verify the RETEN bit is ignored");
    s.pass(loadUnload(s, 0x03), " - RETEN bit is not ignored");
    log_msg(" - Verify the EOT bit is ignored");
    s.pass(loadUnload(s, 0x04), " - EOT bit is not ignored");
    mediaBack(s);
    log_msg(" - Verify error setting LOAD & EOT bits");
    s.options(kCheckCondition);
    s.pass(loadUnload(s, 0x05));
    s.options(kGood);
    s.sense(0x05, 0x2400);
    s.fieldPointer(4, 2);
    log_msg(" - Verify LOAD is ignored & HOLD bit is executed");
    s.options(kGood);
    s.pass(loadUnload(s, 0x09));
    log_msg(" - HOLD bit while media unloaded is an error");
    s.pass(loadUnload(s, 0x00), " - Media did not unload");
    s.options(kCheckCondition, 240);
    s.pass(loadUnload(s, 0x08), " - HOLD bit ill-performed when media is already unloaded");
    s.options(kGood);
    s.sense(0x02, 0x3A00);
    mediaBack(s);
    holdWhileLoaded(s, f.heldSense);
    log_msg(" - LOAD bit is executable while in a hold state");
    s.options(kGood, f.holdLoadTimeout);
    s.pass(loadUnload(s, 0x01), " - Media was not loaded, while in a HOLD state");
    log_msg(" - Wait for the load operation to cal to tape");
    mediaBack(s);
}

namespace {

// Steps 1 to 3 of the immediate bit test: the immediate unload and the busy drive after it.
void immediateUnload(Steps& s) {
    log_msg(" - Verify immediate bit set performs properly");
    s.options(kGood);
    set_fixed(0);
    prepare(s);
    log_msg(" - Issue cmd with immediate bit set");
    timed::ExpectImmediate(s, MakeCdb6(0x1B, s.lun(0x01), 0, 0, 0, 0));
    log_msg(" - Verify proper status with next cmd");
    log_msg(" - The drive is busy unloading, issue a test cmd");
    s.options(kBusy);
    s.pass(test_unit_ready());
    s.pass(s.ctx.utils->SleepWhileBusy());
    mediaBack(s);
}

// Steps 4 and 5: the unload without IMMED takes the tape's time.
void slowUnload(Steps& s, ui16 timeout) {
    log_msg(" - Verify immediate bit reset performs properly");
    prepare(s);
    log_msg(" - Issue cmd with immediate bit reset");
    s.options(kGood, timeout);
    timed::ExpectSlow(s, MakeCdb6(0x1B, s.lun(), 0, 0, 0, 0));
    mediaBack(s);
}

void immediateGen2Body(Steps& s) {
    immediateUnload(s);
    slowUnload(s, 60);
}

void immediateGen3Body(Steps& s) {
    immediateUnload(s);
    log_msg(" - Verify immediate bit set performs properly");
    holdWhileLoaded(s);
    log_msg(" - Issue cmd with immediate bit set");
    log_msg(" - LOAD bit is executable while in a hold state");
    timed::ExpectImmediate(s, MakeCdb6(0x1B, s.lun(0x01), 0, 0, 0x01, 0));
    log_msg(" - Wait for the load operation to cal to tape");
    mediaBack(s, 20000);
    slowUnload(s, 240);
}

void noTapeBody(Steps& s) {
    s.options(kGood, 240);
    log_msg(" - Unloading the tape...");
    s.pass(loadUnload(s, 0x00));
    log_msg(" - Verify check cond. on load command");
    notReadyAfter(s, 0x01);
    log_msg(" - Verify check cond. on load command");
    notReadyAfter(s, 0x00);
    mediaBack(s);
}

void atBot(Steps& s, const char* line) {
    ui32 p = 0;
    s.pass(s.ctx.utils->GetTapePosition(&p));
    if (p == 0) return;
    log_msg("%s", line);
    log_msg(" - Drive is reporting tape position: 0x%04X (%d)", p, p);
    s.fail();
}

void rewindBody(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    RewindToBot(s);
    log_msg(" - Verify tape position is at BOT");
    atBot(s, " - Rewind did not place at BOT");
    log_msg(" - Write data to tape, to position away from BOT");
    s.pass(write6(65536));
    log_msg(" - Load should cause a rewind function to occur");
    s.pass(loadUnload(s, 0x01));
    log_msg(" - Verify load cause a rewind to BOT");
    atBot(s, " - Load did not place at BOT");
}

const SubTestLines kFlush = VRK_SUB_TEST_LINES("flush data to tape");
const SubTestLines kByte4 = VRK_SUB_TEST_LINES("byte #4 bits");
const SubTestLines kImmediate = VRK_SUB_TEST_LINES("immediate bit");
const SubTestLines kNoTape = VRK_SUB_TEST_LINES("no tape loaded");
const SubTestLines kRewind{"Validating load causes rewind", " - Passed validation load causes rewind",
                           " - Failed validation load causes rewind"};

}  // namespace

const LoadVrk2Morvale::SubTest<LoadVrk2Morvale> LoadVrk2Morvale::kRunOrder[10] = {
    &LoadVrk2Morvale::ProperLun, &LoadVrk2Morvale::ReservedFields, &LoadVrk2Morvale::UnusedBits,
    &LoadVrk2Morvale::FlagLink,  &LoadVrk2Morvale::FlushData,      &LoadVrk2Morvale::HardReset,
    &LoadVrk2Morvale::Byte4Bits, &LoadVrk2Morvale::ImmediateBit,   &LoadVrk2Morvale::NoTapeLoaded,
    &LoadVrk2Morvale::LoadCausesRewind,
};

i16 LoadVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 LoadVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 LoadVrk2Morvale::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, kLoad2); }
i16 LoadVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kLoad2); }
i16 LoadVrk3Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kLoad3, Frame::Guarded); }
i16 LoadVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kLoad2); }
i16 LoadVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kLoad2); }
i16 LoadVrk2Morvale::HardReset(ui16 n) { return generic::HardResetTest(Context(), n, kLoad2); }
i16 LoadVrk2Morvale::FlushData(ui16 n) { return Chained(n, kFlush, flushBody); }
i16 LoadVrk2Morvale::Byte4Bits(ui16 n) { return Chained(n, kByte4, byte4Gen2Body); }
i16 LoadVrk3Morvale::Byte4Bits(ui16 n) { return Guarded(n, kByte4, [](Steps& s) { load::Byte4Body(s); }); }
i16 LoadVrk2Morvale::ImmediateBit(ui16 n) { return Chained(n, kImmediate, immediateGen2Body); }
i16 LoadVrk3Morvale::ImmediateBit(ui16 n) { return Guarded(n, kImmediate, immediateGen3Body); }
i16 LoadVrk2Morvale::NoTapeLoaded(ui16 n) { return Chained(n, kNoTape, noTapeBody); }
i16 LoadVrk2Morvale::LoadCausesRewind(ui16 n) { return Chained(n, kRewind, rewindBody); }
