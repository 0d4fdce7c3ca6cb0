#include "compliance/tests/native_b/locate.h"

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/tape_steps.h"
#include "compliance/tests/native_b/timed_command.h"
#include "platform/crt/rand.h"

namespace {

constexpr ui16 kTimeout = 400;  // every SetCmdOptions of a LOCATE sub-test
constexpr ui8 kBusy = 0x08;
constexpr ui32 kBlock = 65536;

// LOCATE(10) to a block: byte 1 the LUN bits with BT (0x04), CP (0x02) and IMMED (0x01).
Cdb locateCdb(const Steps& s, ui32 block, ui8 bits = 0, ui8 partition = 0) {
    return Cdb{10, {0x2B, s.lun(bits), 0, static_cast<ui8>(block >> 24), static_cast<ui8>(block >> 16),
                    static_cast<ui8>(block >> 8), static_cast<ui8>(block), 0, partition, 0}};
}

const generic::Row kLocate{
    .cdb = Cdb{10, {0x2B}},
    .timeout = kTimeout,
    .reserved = {{1, 0x18}, {2, 0xFF}, {7, 0xFF}, {9, 0x3C}},
    .linked = {generic::Stub::C, 5},
    .flush = {generic::Flush::Must, std::nullopt, " - Issue command to flush buffered write data to tape"},
    .reset = {generic::HardReset::RewindWriteAndFlush, Cdb{10, {0x2B, 0x01}}},
    .reservedTexts = {.fail = " - Failed validation of reserved fields test"},
};

const SubTestLines kImmediate = VRK_SUB_TEST_LINES("immediate bit");
const SubTestLines kBt = VRK_SUB_TEST_LINES("BT bit");
const SubTestLines kPartition = VRK_SUB_TEST_LINES("partition");
const SubTestLines kBlockAddress = VRK_SUB_TEST_LINES("block address");
const SubTestLines kPastEod = VRK_SUB_TEST_LINES("past EOD");

void rewindWriteFlush(Steps& s) {
    RewindToBot(s);
    log_msg(" - Write data to tape, but it will be buffered");
    s.pass(write6(kBlock));
    log_msg(" - Flush data to tape");
    s.pass(write_fm(0, 0, 0));
}

void immediateBody(Steps& s) {
    log_msg(" - Verify immediate bit set performs properly");
    s.options(kGood, kTimeout);
    set_fixed(0);
    rewindWriteFlush(s);
    log_msg(" - Issue cmd with immediate bit set");
    timed::ExpectImmediate(s, locateCdb(s, 0, 0x01));
    log_msg(" - Verify proper status with next cmd");
    log_msg(" - The drive is busy locating, issue a test cmd");
    s.options(kBusy, kTimeout);
    s.pass(test_unit_ready());
    s.pass(s.ctx.utils->SleepWhileBusy());
    log_msg(" - Verify immediate bit reset performs properly");
    rewindWriteFlush(s);
    log_msg(" - Issue cmd with immediate bit reset");
    timed::ExpectSlow(s, locateCdb(s, 0));
}

// Rewinds, locates to the block with or without BT and reads the position back (under the options
// the position query left, when keepOptions).
void locateBack(Steps& s, ui32 target, ui8 bt, bool keepOptions) {
    log_msg(bt ? " - Test locate operation with BT bit set" : " - Test locate operation with BT bit reset");
    log_msg(" - Rewind to BOT");
    if (!keepOptions) s.options(kGood, kTimeout);
    s.pass(rewind_tape(0));
    log_msg(" - Try to locate to the end-of-data just written");
    s.pass(SendCdb(locateCdb(s, target, bt)));
    log_msg(" - Retrieve the present position on tape");
    const ui32 q = s.position();
    if (q == target) return;
    log_msg(bt ? " - Locate did not return us to orig. pos. with BT=1" : " - Locate did not return us to orig. pos. with BT=0");
    log_msg(" - Location after writing = %d", target);
    log_msg(" - Location after locating = %d", q);
    s.fail();
}

void btBody(Steps& s) { BtBitBody(s, false); }

void partitionBody(Steps& s) {
    s.options(kCheckCondition, kTimeout);
    log_msg(" - Verify the CP bit must be zero");
    s.pass(SendCdb(locateCdb(s, 0, 0x02)));
    log_msg(" - Is the drive reporting the proper error codes?");
    s.options(kGood, kTimeout);
    s.sense(0x05, 0x2400);
    s.fieldPointer(1, 1);
    s.options(kCheckCondition, kTimeout);
    log_msg(" - Verify the Partition byte must be zero");
    for (ui8 bit = 0; bit < 8; ++bit) {
        log_msg(" - Issue cmd; set byte #%d, partition bit pos. #%d", 8, bit);
        s.options(kCheckCondition, kTimeout);
        s.pass(SendCdb(locateCdb(s, 0, 0, static_cast<ui8>(1u << bit))));
        s.options(kGood, kTimeout);
        s.pass(s.ctx.senseCheck->FetchSense());
        // A wrong answer here logs the failure line before the dump as well.
        if (s.ctx.senseCheck->CheckSenseFields(0x05, 0x2400, 0) != 0 ||
            s.ctx.senseCheck->ValidateKeySpecific(1, 1, bit, 8) != 0) {
            log_msg("%s", kPartition.fail);
            s.fail();
        }
    }
}

void blockAddressBody(Steps& s) {
    constexpr ui32 kObjects = 400;
    constexpr int kLocates = 20;
    s.options(kGood, kTimeout);
    crt::srand(1);
    set_fixed(0);
    RewindToBot(s);
    log_msg(" - Write blks and flmrks with inc. pattern");
    setfill_buf("W");
    fill_const(0, 0, kBlock);
    for (ui32 i = 0; i < kObjects; ++i) {
        for (ui32 b = 0; b < 4; ++b) put_byte("W", b, (i >> (24 - 8 * b)) & 0xFF);
        dmarst("A");
        if (i % 5 == 0) {
            log_msg(" - Every fifth block is a filemark");
            s.pass(write_fm(0, 0, 1));
        } else {
            log_msg(" - This block is logical data");
            s.pass(write6(kBlock));
        }
    }
    log_msg(" - Flush data to tape");
    s.pass(write_fm(0, 0, 0));
    log_msg(" - locate blks and flmrks with inc. pattern");
    for (int j = 1; j <= kLocates; ++j) {
        ui32 c = 0;
        do c = static_cast<ui32>(crt::rand());
        while (c >= kObjects);
        s.options(kGood, kTimeout);
        log_msg(" - This is locate %d out of %d", j, kLocates);
        log_msg(" - Locate to logical blk %d", c);
        s.pass(SendCdb(locateCdb(s, c)));
        if (c % 5 != 0) {
            dmarst("A");
            log_msg(" - Read the next logical block of data");
            s.pass(read6(kBlock));
            const ui32 found = get_long("R", 0);
            if (found != c) {
                log_msg(" - Locate didn't find correct logical block");
                log_msg(" - Present position = %d", found);
                s.fail();
            }
        } else {
            log_msg(" - This logical. block is a filemark, however...");
            log_msg(" ...Z-Edaz bugs prevent us from reading");
        }
    }
}

void pastEodBody(Steps& s) {
    s.options(kGood, kTimeout);
    set_fixed(0);
    RewindToBot(s);
    log_msg(" - Write DEFAULT_BLOCK_SIZE to tape");
    s.pass(write6(kBlock));
    log_msg(" - Flush data to tape");
    s.pass(write_fm(0, 0, 0));
    s.options(kCheckCondition, kTimeout);
    log_msg(" - Attempt to locate past the only block on tape");
    s.pass(SendCdb(locateCdb(s, 2)));
    s.options(kGood, kTimeout);
    s.sense(0x08, 0x0005);
    if (get_byte("S", 2) & 0x40) s.fail(" - EOM bit within sense data is set; it shouldn't be");
}

}  // namespace

void BtBitBody(Steps& s, bool equalBlocks) {
    s.options(kGood, kTimeout);
    set_fixed(0);
    log_msg(" - Write various sized logical blocks to tape");
    RewindToBot(s);
    log_msg(" - Write DEFAULT_BLOCK_SIZE to tape");
    s.pass(write6(kBlock));
    log_msg(" - Write a filemark to tape");
    s.pass(write_fm(0, 0, 1));
    log_msg(equalBlocks ? " - Write (DEFAULT_BLOCK_SIZE) to tape" : " - Write (2 * DEFAULT_BLOCK_SIZE) to tape");
    s.pass(write6((equalBlocks ? 1 : 2) * kBlock));
    log_msg(" - Write a filemark to tape");
    s.pass(write_fm(0, 0, 1));
    log_msg(equalBlocks ? " - Write (DEFAULT_BLOCK_SIZE) to tape" : " - Write (3 * DEFAULT_BLOCK_SIZE) to tape");
    s.pass(write6((equalBlocks ? 1 : 3) * kBlock));
    log_msg(" - Flush data to tape");
    s.pass(write_fm(0, 0, 0));
    log_msg(" - Retrieve the present position on tape");
    const ui32 p = s.position();
    locateBack(s, p - 1, 0, equalBlocks);
    locateBack(s, p - 1, 0x04, equalBlocks);
}

const LocateVrk2Morvale::SubTest<LocateVrk2Morvale> LocateVrk2Morvale::kRunOrder[11] = {
    &LocateVrk2Morvale::ProperLun, &LocateVrk2Morvale::ReservedFields, &LocateVrk2Morvale::UnusedBits,
    &LocateVrk2Morvale::FlagLink,  &LocateVrk2Morvale::FlushData,      &LocateVrk2Morvale::HardReset,
    &LocateVrk2Morvale::BtBit,     &LocateVrk2Morvale::Partition,      &LocateVrk2Morvale::PastEod,
    &LocateVrk2Morvale::ImmediateBit, &LocateVrk2Morvale::BlockAddress,
};

i16 LocateVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 LocateVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 LocateVrk2Morvale::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, kLocate); }
i16 LocateVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kLocate); }
i16 LocateVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kLocate); }
i16 LocateVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kLocate); }
i16 LocateVrk2Morvale::FlushData(ui16 n) { return generic::FlushData(Context(), n, kLocate); }
i16 LocateVrk2Morvale::HardReset(ui16 n) { return generic::HardResetTest(Context(), n, kLocate); }

i16 LocateVrk2Morvale::ImmediateBit(ui16 n) { return Chained(n, kImmediate, immediateBody); }
i16 LocateVrk2Morvale::BtBit(ui16 n) { return Chained(n, kBt, btBody); }
i16 LocateVrk2Morvale::Partition(ui16 n) { return Chained(n, kPartition, partitionBody); }
i16 LocateVrk2Morvale::BlockAddress(ui16 n) { return Chained(n, kBlockAddress, blockAddressBody); }
i16 LocateVrk2Morvale::PastEod(ui16 n) { return Chained(n, kPastEod, pastEodBody); }
