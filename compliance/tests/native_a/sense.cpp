/*
 * Checks how a tape drive fills in and clears its sense data. Each sub-test method hands a text
 * triple and a body to a frame, Chained or Guarded, while the generic ones pass kRow to shared
 * code. A body sends commands through Steps, switching the expected status with s.options before a
 * command that must fail and back to kGood before sense is fetched. Fetched sense lands in the
 * tester buffer "S", which the flag and tape-remaining helpers read, so a fetch has to come before
 * each look at it. The tape bodies rewind first and so overwrite what an earlier sub-test left at
 * the start of the tape.
 */
#include "compliance/tests/native_a/sense.h"

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/tape_steps.h"

namespace sense {

// Byte 4 asks for 0x1E, that is 30 bytes. The reserved masks leave out bits with a meaning of
// their own: 0x1F in byte 1 spares the LUN bits 5 to 7, and 0x3C in byte 5 spares the flag and
// link bits 0 and 1 as well as bits 6 and 7.
const generic::Row kRow{
    .cdb = MakeCdb6(0x03, 0, 0, 0, 0x1E, 0),
    .improper = generic::ImproperLuns::SevenDown,
    .reserved = {{1, 0x1F}, {2, 0xFF}, {3, 0xFF}, {5, 0x3C}},
    .unusedChecksErrorCount = true,
    .linked = {generic::Stub::B, 1},
};

}  // namespace sense

namespace {

// 64 KB per block. With fixed mode off, the length given to write6 and read6 is a byte count, so
// one call moves one block of this size.
constexpr ui32 kBlock = 65536;
// This mask and the next two pick bits 7, 6 and 5 of sense byte 2; the low four bits of that byte
// hold the sense key.
constexpr ui8 kFilemarkBit = 0x80;
constexpr ui8 kEomBit = 0x40;
constexpr ui8 kIliBit = 0x20;

// Returns the whole byte, key included, so callers must mask it. It looks at the buffer as the
// last fetch left it and sends nothing to the drive.
ui8 senseFlags() { return get_byte("S", 2); }

void writeFilemarks(Steps& s, ui8 count) { s.pass(write_fm(0, 0, count)); }

// WRITE FILEMARKS with a count of 0 puts no mark on the tape, but the drive must write out its
// buffered blocks before it completes. The tape layout therefore stays as the caller built it.
void flush(Steps& s) {
    log_msg(" - Flush data to tape");
    writeFilemarks(s, 0);
}

// The tape-remaining count of the drive's sense data (bytes 25 to 28).
ui32 tapeRemaining(Steps& s) {
    // Fetched anew on each call, so two calls around a write or read give the counts before and
    // after it.
    s.pass(s.ctx.senseCheck->FetchSense());
    return get_long("S", 25);
}

}  // namespace

namespace sense {

const SubTestLines kAllocationLength{"Validating allocation length test",
                                     " - Passed validation of allocation length test",
                                     " - Failed validation of allocation length test"};
const SubTestLines kDataPreservation{"Validating data preservation test",
                                     " - Passed validation of data preservation test",
                                     " - Failed validation of data preservation test"};
const SubTestLines kFilemark{"Validating filemark bit test", " - Passed validation of filemark bit test",
                             " - Failed validation of filemark bit test"};
const SubTestLines kIli{"Validating ILI bit test", " - Passed validation of ILI bit test",
                        " - Failed validation of ILI bit test"};
const SubTestLines kFlush{"Validating flush data to tape test", " - Passed validation of flush data to tape test",
                          " - Failed validation of flush data to tape test"};
const SubTestLines kTapeRemaining{"Validating tape remaining test", " - Passed validation of tape remaining test",
                                  " - Failed validation of tape remaining test"};
const SubTestLines kEom{"Validating EOM bit test", " - Passed validation of EOM bit test",
                        " - Failed validation of EOM bit test"};
const SubTestLines kAwayFromBot{"Validating issuing away from BOT test",
                                " - Passed validation of issuing away from BOT test",
                                " - Failed validation of issuing away from BOT test"};
const SubTestLines kExtended{"Validating extended sense info test", " - Passed validation of extended sense info test",
                             " - Failed validation of extended sense info test"};
const SubTestLines kDeferred{"Validating of deferred error test", " - Passed validation of deferred error test",
                             " - Failed validation of deferred error test"};

// Asks for 0 to `last` bytes and compares the tester's count of bytes received with the request,
// capped at `full`. A length of 0 is valid and must move nothing without an error. The counter is
// wider than `last`, so even a limit of 255 would end the loop.
void AllocationLengthBody(Steps& s, ui8 last, ui32 full) {
    s.options(kGood);
    for (ui32 n = 0; n <= last; ++n) {
        s.pass(cdb6(0x03, s.lun(), 0, 0, static_cast<ui8>(n), 0));
        const ui32 got = get_f_stats("BR");
        // A request longer than the sense data is no error: the drive sends what it has and stops.
        const ui32 expected = n <= full ? n : full;
        if (got != expected) {
            log_msg(" - Receive %d bytes, and expected %d bytes", got, expected);
            s.fail();
        }
    }
}

// The sense of a check condition is reported once; generation 3 makes it with an unsupported
// operation code and shows that a following command other than REQUEST SENSE discards it.
void DataPreservationBody(Steps& s, bool gen3) {
    // Generation 2 provokes the error with a REQUEST SENSE whose reserved bits are set, generation
    // 3 with operation code 0xFF. The first is an invalid field in the CDB (0x2400), the second an
    // invalid operation code (0x2000), which is why the expected sense below depends on gen3 too.
    auto illegal = [&] {
        log_msg(" - Create a check condition by illegal action");
        s.pass(gen3 ? cdb6(0xFF, 0, 0, 0, 0, 0) : cdb6(0x03, 0xFF, 0xFF, 0xFF, 0x1E, 0xC0));
    };
    log_msg(" - Verify sense data is removed after requesting it");
    s.options(kGood);
    log_msg(" - Clear out any present check conditions");
    // A condition left pending by an earlier step would be reported here in place of the one the
    // test is about to create.
    s.pass(test_unit_ready());
    s.options(kCheckCondition);
    illegal();
    s.options(kGood);
    log_msg(" - Must see a check condition present");
    // The first request returns the error and clears it, so the second, sent with nothing in
    // between, must report no sense.
    s.sense(0x05, gen3 ? 0x2000 : 0x2400);
    log_msg(" - Must see the check condition removed");
    s.sense(0x00, 0x0000);
    if (!gen3) return;
    log_msg(" - Verify sense data is lost when issue command other than req. sense");
    s.options(kGood);
    log_msg(" - Clear out any present check conditions");
    s.pass(test_unit_ready());
    s.options(kCheckCondition);
    illegal();
    s.options(kGood);
    // The rewind is the command that discards the pending sense. It has to complete with good
    // status itself, since the error belonged to the command before it.
    RewindToBot(s);
    log_msg(" - Must see the check condition removed");
    s.sense(0x00, 0x0000);
}

// Reads back a filemark followed by a block and checks the bit at three points: clear after the
// rewind, set after the read that meets the mark, and clear again after the read of the block. The
// last check shows that the bit does not stick once it has been reported.
void FilemarkBitBody(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    RewindToBot(s);
    log_msg(" - Write 1 filemark, then 1 block");
    writeFilemarks(s, 1);
    s.pass(write6(kBlock));
    flush(s);
    RewindToBot(s);
    log_msg(" - Verify the sense data is not setting filemark bit");
    s.pass(s.ctx.senseCheck->FetchSense());
    if (senseFlags() & kFilemarkBit) s.fail(" - Filemark bit is set when not suppose to be");
    s.options(kCheckCondition);
    log_msg(" - Read the previously written filemark");
    // The read stops at the mark and returns no data, which a drive reports as a check condition.
    // The tape is then positioned behind the mark, so the next read6 gets the block.
    s.pass(read6(kBlock));
    s.options(kGood);
    log_msg(" - Verify the sense data is setting filemark bit");
    s.pass(s.ctx.senseCheck->FetchSense());
    if (!(senseFlags() & kFilemarkBit)) s.fail(" - Filemark bit is NOT set when it is suppose to be");
    // Sense key 0 with code 0x0001 is "filemark detected": meeting a mark is reported without
    // counting as an error.
    s.pass(s.ctx.senseCheck->CheckSenseFields(0x00, 0x0001, 0));
    log_msg(" - Read the previously written block of data");
    s.pass(read6(kBlock));
    log_msg(" - Verify the sense data is not setting filemark bit");
    s.pass(s.ctx.senseCheck->FetchSense());
    if (senseFlags() & kFilemarkBit) s.fail(" - Filemark bit is set when not suppose to be");
}

// Reads a block with a length that does not match it. The first fetch shows that the bit is clear
// beforehand, so the later one can be put down to the read.
void IliBitBody(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    RewindToBot(s);
    log_msg(" - Write one block of data to tape");
    s.pass(write6(kBlock));
    flush(s);
    RewindToBot(s);
    log_msg(" - Verify the sense data is not setting ILI bit");
    s.pass(s.ctx.senseCheck->FetchSense());
    if (senseFlags() & kIliBit) s.fail(" - ILI bit is set when not suppose to be");
    s.options(kCheckCondition);
    log_msg(" - Attempt a block size greater than was written");
    // SILI must be off, because when set it tells the drive not to report a block shorter than
    // requested. The read then asks for 65,538 bytes, finds a block of 65,536 and ends in a check
    // condition.
    set_sili(0);
    s.pass(read6(kBlock + 2));
    s.options(kGood);
    log_msg(" - Verify the sense data is setting ILI bit");
    s.pass(s.ctx.senseCheck->FetchSense());
    if (!(senseFlags() & kIliBit)) s.fail(" - ILI bit is NOT set it is suppose to be");
}

// The generic flush kind with REQUEST SENSE as the command that must not flush.
void FlushDataBody(Steps& s) {
    generic::WriteOneBufferedBlock(s, 60);
    log_msg(" - Issue cmd to verify it does NOT flush buffered data");
    s.pass(s.ctx.senseCheck->FetchSense());
    log_msg(" - Verify that the data is still buffered");
    // The count must still be exactly 1: 0 would mean that REQUEST SENSE had pushed the block to
    // tape. The flush that follows keeps the block from staying in the buffer for the next
    // sub-test.
    if (s.bufferedBlocks() != 1) s.fail(" - Data was improperly flushed from the buffer");
    flush(s);
}

// Compares the remaining count before and after moving tape, four times for writing and once for
// reading. The write passes do not rewind in between, so each starts where the last one ended, and
// the final read goes over the first pass's blocks again.
void TapeRemainingBody(Steps& s) {
    auto notUpdated = [&](ui32 before, ui32 after, int iteration, bool values) {
        log_msg(" - Tape remaining field was not updated correctly");
        if (values) {
            log_msg(" - Before writing = %ld(0x%08X)", before, before);
            log_msg(" - After writing = %ld(0x%08X)", after, after);
        }
        // Iterations 1 to 4 are the write passes and 5 is the read pass, which logs no before and
        // after values here since `values` is false.
        log_msg(" - Failed on test iteration #%d", iteration);
        s.fail();
    };
    s.options(kGood);
    set_fixed(0);
    RewindToBot(s);
    for (int t = 1; t <= 4; ++t) {
        log_msg(" - Retrieve amount of tape remaining before writing");
        const ui32 r0 = tapeRemaining(s);
        log_msg(" - Tape remaining in 8K chunks = %ld(0x%08X)", r0, r0);
        log_msg(" - Write %d-8Kb blocks to tape", 128);
        // 16 blocks of 65,536 bytes are 1,048,576 bytes, the same amount as the 128 blocks of 8 KB
        // named in the log. The flush comes before the second count so that the data are on tape
        // when it is taken.
        for (int i = 0; i < 16; ++i) s.pass(write6(kBlock));
        flush(s);
        log_msg(" - Retrieve amount of tape remaining after writing");
        const ui32 r1 = tapeRemaining(s);
        log_msg(" - Tape remaining in 8K chunks = %ld(0x%08X)", r1, r1);
        // The count must fall strictly; an unchanged value fails as well.
        if (!(r1 < r0)) notUpdated(r0, r1, t, true);
    }
    RewindToBot(s);
    log_msg(" - Retrieve amount of tape remaining before reading");
    const ui32 r0 = tapeRemaining(s);
    log_msg(" - Tape remaining in 4K chunks = %ld(0x%08X)", r0, r0);
    for (int i = 0; i < 16; ++i) s.pass(read6(kBlock));
    const ui32 r1 = tapeRemaining(s);
    log_msg(" - Tape remaining in 4K chunks = %ld(0x%08X)", r1, r1);
    if (!(r1 < r0)) notUpdated(r0, r1, 5, false);
}

void EomBitBody(Steps& s) {
    s.options(kGood);
    log_msg(" - Verify EOM at the BOT boundary");
    set_fixed(0);
    RewindToBot(s);
    s.options(kCheckCondition);
    log_msg(" - Attempt to space before the BOT");
    // SPACE over blocks with the 24-bit count 0xFFFFFF, which is -1 in two's complement: one block
    // backwards. At the beginning of the tape there is none, so the command must end in a check
    // condition.
    s.pass(cdb6(0x11, 0x00, 0xFF, 0xFF, 0xFF, 0x00));
    s.options(kGood);
    log_msg(" - Verify the sense data is setting EOM bit");
    s.pass(s.ctx.senseCheck->FetchSense());
    s.hold(senseFlags() & kEomBit);
    // Code 0x0004 is "beginning of partition detected" under sense key 0. The EOM bit serves for
    // both ends of the tape, and this code tells which one was met.
    s.pass(s.ctx.senseCheck->CheckSenseFields(0x00, 0x0004, 0));
}

void AwayFromBotBody(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    RewindToBot(s);
    log_msg(" - Write data to tape to force away from BOT");
    // 200 blocks of 64 KB are 13,107,200 bytes, which gives the drive some distance to rewind
    // after the reset.
    for (int i = 0; i < 200; ++i) s.pass(write6(kBlock));
    log_msg(" - Reset to force a rewind to BOT");
    bus_reset();
    log_msg(" - Verify no BUSY status occurs while rewinding to BOT");
    // The expected status is still kGood, so a single BUSY among the 50 requests fails the
    // sub-test. The wait after it fails on a result of 1.
    for (int i = 0; i < 50; ++i) s.pass(s.ctx.senseCheck->FetchSense());
    // Media kind 20000: no operator prompt.
    s.hold(s.ctx.utils->WaitMediaReady(NativeTest::kMediaWaitMs, 0, 20000) != 1);
}

// A write fault forced through the console fails the flush of a buffered block: generation 3
// reports it deferred, the KRT drive as a current error, after which it waits for the medium.
void DeferredErrorBody(Steps& s, bool current) {
    utilities* u = s.ctx.utils;
    s.options(kGood);
    set_fixed(0);
    RewindToBot(s);
    log_msg(" - Write data to tape, but it will be bufferred");
    s.pass(write6(kBlock));
    log_msg(" - Force a write perm error when data is flushed");
    s.pass(u->SendSosCommand("wrtfault 10000 10000 10000 10000"));
    try {
        s.options(kCheckCondition);
        log_msg(" - Force data to flush and thus a write perm error");
        s.pass(rewind_tape(0));
        log_msg(" - Retrieve the expected sense data");
        s.options(kGood);
        s.pass(s.ctx.senseCheck->FetchSense(), " - Medium error sense data not returned");
        // Sense key 3 with code 0x0C00 is a medium error, "write error".
        s.pass(s.ctx.senseCheck->CheckSenseFields(0x03, 0x0C00, current ? 0 : 1), " - Medium error sense data not returned");
        if (current) s.hold(u->WaitMediaReady(NativeTest::kMediaWaitMs, 1, 1) != 1);
    } catch (...) {
        // The forced fault goes with the failure too: left set, it would fail every later flush.
        try {
            // The result is not checked here, since a failure is already on its way out.
            u->SendSosCommand("wrtfault 0 0 0 0");
        } catch (CUserException* e) {
            // MFC exceptions are thrown by pointer and must be released with Delete. Ending this
            // one here lets the `throw` below pass on the first failure instead of the one from
            // the cleanup.
            e->Delete();
        }
        throw;
    }
    log_msg(" - Restore system back to the default");
    s.pass(u->SendSosCommand("wrtfault 0 0 0 0"));
}

}  // namespace sense

// The position gives the run number: DataPreservation at index 5 is run number 6. Moving an entry
// renumbers the sub-tests.
const SenseVrk2Morvale::SubTest<SenseVrk2Morvale> SenseVrk2Morvale::kRunOrder[12] = {
    &SenseVrk2Morvale::ProperLun,   &SenseVrk2Morvale::ReservedFields,   &SenseVrk2Morvale::AllocationLength,
    &SenseVrk2Morvale::UnusedBits,  &SenseVrk2Morvale::FlagLink,         &SenseVrk2Morvale::DataPreservation,
    &SenseVrk2Morvale::FilemarkBit, &SenseVrk2Morvale::IliBit,           &SenseVrk2Morvale::FlushData,
    &SenseVrk2Morvale::TapeRemaining, &SenseVrk2Morvale::EomBit,         &SenseVrk2Morvale::AwayFromBot,
};

// The first twelve slots match generation 2, so run numbers mean the same in both. Entries not
// overridden here are the inherited methods, and the two new ones come at the end.
const SenseVrk3Morvale::SubTest<SenseVrk3Morvale> SenseVrk3Morvale::kRunOrder3[14] = {
    &SenseVrk3Morvale::ProperLun,     &SenseVrk3Morvale::ReservedFields,   &SenseVrk3Morvale::AllocationLength,
    &SenseVrk3Morvale::UnusedBits,    &SenseVrk3Morvale::FlagLink,         &SenseVrk3Morvale::DataPreservation,
    &SenseVrk3Morvale::FilemarkBit,   &SenseVrk3Morvale::IliBit,           &SenseVrk3Morvale::FlushData,
    &SenseVrk3Morvale::TapeRemaining, &SenseVrk3Morvale::EomBit,           &SenseVrk3Morvale::AwayFromBot,
    &SenseVrk3Morvale::ExtendedSenseInfo, &SenseVrk3Morvale::DeferredError,
};

i16 SenseVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 SenseVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder3, index, true); }

i16 SenseVrk2Morvale::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, sense::kRow); }
i16 SenseVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, sense::kRow); }
i16 SenseVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, sense::kRow); }
i16 SenseVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, sense::kRow); }

i16 SenseVrk2Morvale::AllocationLength(ui16 n) {
    // With 35 and 30, a request for 12 bytes must return 12, while requests for 31 to 35 must all
    // return 30.
    return Chained(n, sense::kAllocationLength, [](Steps& s) { sense::AllocationLengthBody(s, 35, 30); });
}

i16 SenseVrk2Morvale::DataPreservation(ui16 n) {
    return Chained(n, sense::kDataPreservation, [](Steps& s) { sense::DataPreservationBody(s, false); });
}
i16 SenseVrk3Morvale::DataPreservation(ui16 n) {
    return Guarded(n, sense::kDataPreservation, [](Steps& s) { sense::DataPreservationBody(s, true); });
}

i16 SenseVrk2Morvale::FilemarkBit(ui16 n) { return Chained(n, sense::kFilemark, sense::FilemarkBitBody); }

i16 SenseVrk2Morvale::IliBit(ui16 n) { return Chained(n, sense::kIli, sense::IliBitBody); }

i16 SenseVrk2Morvale::FlushData(ui16 n) { return Chained(n, sense::kFlush, sense::FlushDataBody); }

i16 SenseVrk2Morvale::TapeRemaining(ui16 n) { return Chained(n, sense::kTapeRemaining, sense::TapeRemainingBody); }

i16 SenseVrk2Morvale::EomBit(ui16 n) { return Chained(n, sense::kEom, sense::EomBitBody); }

i16 SenseVrk2Morvale::AwayFromBot(ui16 n) { return Chained(n, sense::kAwayFromBot, sense::AwayFromBotBody); }

i16 SenseVrk3Morvale::ExtendedSenseInfo(ui16 n) {
    return Guarded(n, sense::kExtended, [](Steps& s) {
        s.options(kGood);
        // Sends no command to the drive; the slot logs this line under the usual sub-test texts.
        log_msg(" - Feature not supported for present personality");
    });
}

i16 SenseVrk3Morvale::DeferredError(ui16 n) {
    // `false` asks for the deferred form of the error.
    return Guarded(n, sense::kDeferred, [](Steps& s) { sense::DeferredErrorBody(s, false); });
}
