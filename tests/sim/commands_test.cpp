// CDB checks, sense formats by profile, unit attentions, the write buffer, loading and unloading,
// erase, write protection, early warning and the physical end.
#include <gtest/gtest.h>

#include "sim/bytes.h"
#include "tests/sim/sim_fixture.h"

namespace {

using namespace sim;
using simtest::IsCheck;
using simtest::IsGood;
using simtest::Layout;
using Sim = simtest::SimTest;

// ---- reserved bits, LUN, control byte, opcodes -----------------------------------------------

struct ReservedRow {
    std::vector<uint8_t> cdb;                            // the command with no reserved bit set
    // The LUN bits (top three of byte 1) and the control byte's top two bits stay out of the
    // masks, because the drive ignores them instead of refusing them.
    std::vector<std::pair<uint8_t, uint8_t>> reserved;   // (byte, mask) walked one bit at a time
};

// The reserved fields the compliance tests walk (every one must give 05/24/00 pointing at it).
const ReservedRow kReserved[] = {
    {{0x00, 0, 0, 0, 0, 0}, {{1, 0x1F}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0x3C}}},      // TEST UNIT READY
    {{0x01, 0, 0, 0, 0, 0}, {{1, 0x1E}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0x3C}}},      // REWIND
    {{0x03, 0, 0, 0, 0x1E, 0}, {{1, 0x1F}, {2, 0xFF}, {3, 0xFF}, {5, 0x3C}}},              // REQUEST SENSE
    {{0x05, 0, 0, 0, 0, 0}, {{1, 0x1F}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0x3C}}},      // READ BLOCK LIMITS
    {{0x08, 0, 0, 0, 0, 0}, {{1, 0x1C}, {5, 0x3C}}},                                        // READ(6)
    {{0x0A, 0, 0, 0, 0, 0}, {{1, 0x1E}, {5, 0x3C}}},                                        // WRITE(6)
    {{0x10, 0, 0, 0, 0, 0}, {{1, 0x1C}, {5, 0x3C}}},                                        // WRITE FILEMARKS
    {{0x11, 0, 0, 0, 0, 0}, {{1, 0x18}, {5, 0x3C}}},                                        // SPACE
    {{0x19, 0, 0, 0, 0, 0}, {{1, 0x1C}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0x3C}}},      // ERASE
    {{0x1B, 0, 0, 0, 1, 0}, {{1, 0x1E}, {2, 0xFF}, {3, 0xFF}, {4, 0xF0}, {5, 0x3C}}},      // LOAD UNLOAD
    {{0x1E, 0, 0, 0, 0, 0}, {{1, 0x1F}, {2, 0xFF}, {3, 0xFF}, {4, 0xFE}, {5, 0x3C}}},      // PREVENT ALLOW
    {{0x2B, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {{1, 0x18}, {2, 0xFF}, {7, 0xFF}, {9, 0x3C}}},     // LOCATE(10)
    {{0x34, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {{1, 0x18}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}, {7, 0xFF}, {8, 0xFF}, {9, 0x3C}}},  // READ POSITION
};

// VERIFY(6) exists on the harness's targets (VRK-M2 refuses the opcode).
const ReservedRow kVerifyReserved = {{0x13, 0, 0, 0, 0, 0}, {{1, 0x18}, {5, 0x3C}}};

TEST_F(Sim, EveryReservedBitIsRefusedWithAPointerToIt) {
    int checked = 0;
    // A failed ASSERT inside this lambda returns from the lambda alone, so it ends the current row
    // while the rows after it still run.
    auto walk = [&](const ReservedRow& row) {
        for (auto [byte, mask] : row.reserved)
            for (int bit = 0; bit < 8; ++bit) {
                // A mask of 0x3C sends four commands, with bits 2, 3, 4 and 5 set in turn.
                if (!(mask & (1 << bit))) continue;
                // A fresh copy for each bit keeps exactly one reserved bit set, so the pointer in
                // the sense data can mean only that one.
                std::vector<uint8_t> cdb = row.cdb;
                cdb[byte] |= uint8_t(1 << bit);
                ScsiResult r = send(cdb);
                // This has to be an ASSERT: the lines below read sense bytes 15 to 17, which are
                // meaningful only if the command was refused.
                ASSERT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInCdb))
                    << "opcode " << int(cdb[0]) << " byte " << int(byte) << " bit " << bit;
                // Byte 15 holds the valid flag 0x80, the "error in CDB" flag 0x40, the "bit
                // pointer valid" flag 0x08 and the bit number in the low three bits. Bit 4
                // therefore gives 0xCC.
                EXPECT_EQ(r.sense[15], 0xC8 | bit) << "opcode " << int(cdb[0]) << " byte " << int(byte);
                EXPECT_EQ(be::get16(&r.sense[16]), byte);
                ++checked;
            }
    };
    makeDrive();
    for (const auto& row : kReserved) walk(row);
    makeDrive("VRK-P3");
    walk(kVerifyReserved);
    // With every row walked to its end the tables give 332 bits. The looser bound catches walks
    // that stopped early or tables that lost most of their rows, without needing an update for
    // each small change.
    EXPECT_GT(checked, 200);
}

// Over SATA, REQUEST SENSE answers GOOD with its sense data whatever its reserved bits hold; the
// other commands keep refusing theirs there as over SCSI.
TEST_F(Sim, RequestSenseOverSataIgnoresItsReservedBits) {
    makeDrive("VRK-M2/MORVALE/SATA");
    int sent = 0;
    // Bytes 1 to 3 give 5 + 8 + 8 = 21 bits, the number checked after the loop. The control byte
    // is not part of this walk.
    for (auto [byte, mask] : std::vector<std::pair<uint8_t, uint8_t>>{{1, 0x1F}, {2, 0xFF}, {3, 0xFF}})
        for (int bit = 0; bit < 8; ++bit) {
            if (!(mask & (1 << bit))) continue;
            std::vector<uint8_t> cdb = {0x03, 0, 0, 0, 0x1E, 0};
            cdb[byte] |= uint8_t(1 << bit);
            std::vector<uint8_t> s;
            ScsiResult r = readData(cdb, s, 30);
            ASSERT_TRUE(IsGood(r)) << "byte " << int(byte) << " bit " << bit;
            // The size check comes before the indexed reads, which go up to byte 12.
            ASSERT_EQ(s.size(), 30u);
            EXPECT_EQ(s[0], 0x70);
            EXPECT_EQ(s[2], 0x00) << "byte " << int(byte) << " bit " << bit;
            EXPECT_EQ(s[12], 0x00);
            // A second, well-formed REQUEST SENSE shows that the ignored bit left no error behind
            // to be reported later.
            EXPECT_TRUE(IsGood(requestSense(s, 30)));
            EXPECT_EQ(s[2], 0x00);
            ++sent;
        }
    EXPECT_EQ(sent, 21);
    // A pending unit attention is still what it reports.
    drive().postUnitAttention(asc::kNotReadyToReady);
    std::vector<uint8_t> s;
    // The reserved bit is set here as well, so ignoring it must not cost the host the pending
    // condition.
    ASSERT_TRUE(IsGood(readData({0x03, 0x01, 0, 0, 0x1E, 0}, s, 30)));
    EXPECT_EQ(s[2] & 0x0F, key::kUnitAttention);
    EXPECT_EQ(s[12], 0x28);
    // The same bit in TEST UNIT READY is refused on this drive, which limits the exception to
    // REQUEST SENSE.
    EXPECT_TRUE(IsCheck(send({0x00, 0x01, 0, 0, 0, 0}), key::kIllegalRequest, asc::kInvalidFieldInCdb));
}

TEST_F(Sim, TheLunFieldAndTheVendorControlBitsAreIgnored) {
    makeDrive();
    for (uint8_t lun = 0; lun < 8; ++lun) {
        // The LUN sits in bits 5 to 7 of byte 1, so LUN 3 is sent as 0x60.
        EXPECT_TRUE(IsGood(send({0x00, uint8_t(lun << 5), 0, 0, 0, 0}))) << int(lun);
        // A transfer length of zero moves no tape, so the read is GOOD even though nothing has
        // been written yet.
        EXPECT_TRUE(IsGood(send({0x08, uint8_t(lun << 5), 0, 0, 0, 0}))) << "READ(6) of 0 bytes, LUN " << int(lun);
        EXPECT_TRUE(IsGood(send({0x34, uint8_t(lun << 5), 0, 0, 0, 0, 0, 0, 0, 0}))) << int(lun);
    }
    EXPECT_TRUE(IsGood(send({0x00, 0, 0, 0, 0, 0xC0})));
    EXPECT_TRUE(IsGood(send({0x2B, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0})));
}

TEST_F(Sim, UnknownAndDisabledOpcodesAreInvalid) {
    makeDrive();
    EXPECT_TRUE(IsCheck(send({0xFF, 0, 0, 0, 0, 0}), key::kIllegalRequest, asc::kInvalidOpcode));
    EXPECT_TRUE(IsCheck(send({0x07, 0x01, 0, 0, 0, 0}), key::kIllegalRequest, asc::kInvalidOpcode));
    // Profile data switches commands off and maps alternatives.
    Profile disk;
    ASSERT_TRUE(findProfile("VDISK", &disk));
    makeDrive(disk);
    // READ(6) is well formed here, so the refusal can come only from the profile, and it names the
    // opcode and not a field.
    EXPECT_TRUE(IsCheck(send({0x08, 0, 0, 0, 0, 0}), key::kIllegalRequest, asc::kInvalidOpcode));
    // (The harness sends 0x0B to its targets; the VRK-M2 drives refuse every opcode outside
    // their command set.)
    Profile p = profileByName("VRK-P3");
    // The handler is named by a string in this local copy of the profile. The entry must be in
    // place before makeDrive takes the profile.
    p.opcodeHandlers[0x0B] = "REWIND";
    makeDrive(p);
    // One block moves the tape off BOP. Without it, position 0 below would prove nothing about the
    // remapped opcode.
    ASSERT_TRUE(IsGood(writeVariable(512)));
    EXPECT_TRUE(IsGood(send({0x0B, 0, 0, 0, 0, 0})));
    EXPECT_EQ(pos(), 0u);
}

// ---- sense data by profile -------------------------------------------------------------------

TEST_F(Sim, SenseLengthAndRequestSenseAllocationFollowTheProfile) {
    struct Row {
        const char* profile;
        // The value of sense byte 7, which counts the bytes after it: 0x16 + 8 = 30 and 0x18 + 8 =
        // 32. The KRT row breaks this rule, with 0x16 in a 44-byte answer, so the full length
        // needs its own column.
        uint8_t additional;
        size_t full;
    } rows[] = {{"VRK-M2", 0x16, 30}, {"VRK-P3", 0x18, 32}, {"VRK-M2/KRT/SCSI", 0x16, 44}};
    for (const auto& row : rows) {
        makeDrive(row.profile);
        // The invalid opcode serves only to provoke a CHECK CONDITION, whose sense length is then
        // compared.
        ScsiResult r = send({0xFF, 0, 0, 0, 0, 0});
        ASSERT_EQ(r.senseLength, row.full) << row.profile;
        EXPECT_EQ(r.sense[0], 0x70);
        EXPECT_EQ(r.sense[7], row.additional) << row.profile;
        EXPECT_EQ(r.sense[14], 0);
        EXPECT_EQ(r.sense[29], 0);
        std::vector<uint8_t> s;
        for (unsigned n : {0u, 1u, 18u, 30u, 35u, 255u}) {
            ASSERT_TRUE(IsGood(requestSense(s, static_cast<uint8_t>(n))));
            // The shorter of the two lengths wins. An allocation of 35 returns 30, 32 and 35 bytes
            // for the three rows.
            EXPECT_EQ(s.size(), std::min<size_t>(n, row.full)) << row.profile << " allocation " << n;
        }
    }
    // Over SATA an odd allocation length short of the whole answer returns one byte less.
    makeDrive("VRK-M2/MORVALE/SATA");
    std::vector<uint8_t> s;
    ASSERT_TRUE(IsGood(requestSense(s, 29)));
    EXPECT_EQ(s.size(), 28u);
    // 31 is odd too, but it covers the whole 30-byte answer, so nothing is cut off.
    ASSERT_TRUE(IsGood(requestSense(s, 31)));
    EXPECT_EQ(s.size(), 30u);
}

TEST_F(Sim, ReportedSenseIsClearedAndTapeRemainingShrinks) {
    makeDrive();
    std::vector<uint8_t> s;
    // Over SCSI the reserved bits make REQUEST SENSE itself fail, which leaves an error that the
    // next request could wrongly repeat.
    ASSERT_TRUE(IsCheck(send({0x03, 0xFF, 0xFF, 0xFF, 0x1E, 0xC0}), key::kIllegalRequest, asc::kInvalidFieldInCdb));
    // Autosense counts as reported: REQUEST SENSE has nothing left to say.
    ASSERT_TRUE(IsGood(requestSense(s, 30)));
    EXPECT_EQ(s[2], 0);
    EXPECT_EQ(s[12], 0);
    // Bytes 25 to 28 are read as one big-endian number, which must be smaller once data has
    // reached the tape.
    uint32_t before = be::get32(&s[25]);
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(IsGood(writeVariable(65536)));
    // WRITE FILEMARKS with a count of 0 adds no mark but flushes the buffer, so the 16 blocks (1
    // MiB) are on the medium before the second reading.
    ASSERT_TRUE(IsGood(writeFilemarks(0)));
    ASSERT_TRUE(IsGood(requestSense(s, 30)));
    EXPECT_LT(be::get32(&s[25]), before);
}

TEST_F(Sim, KrtSenseCarriesTheCurrentTrack) {
    Profile p = profileByName("VRK-M2/KRT/SCSI");
    // Tracks of 1 MiB let 48 blocks of 64 KiB reach track 3. The size has to be set before the
    // drive is made from the profile.
    p.medium.trackBytes = 1 << 20;
    makeDrive(p);
    for (int i = 0; i < 48; ++i) ASSERT_TRUE(IsGood(writeVariable(65536)));
    std::vector<uint8_t> s;
    ASSERT_TRUE(IsGood(requestSense(s, 44)));
    ASSERT_EQ(s.size(), 44u);
    EXPECT_EQ(s[37], 3);  // 3 MiB written, 1 MiB per track
}

// ---- unit attentions -------------------------------------------------------------------------

TEST_F(Sim, UnitAttentionsArePerInitiator) {
    // The last argument leaves the power-on condition pending. Drives made without it answer their
    // first TEST UNIT READY with GOOD.
    makeDrive("VRK-M2", {}, true);
    EXPECT_TRUE(IsCheck(tur(0), key::kUnitAttention, asc::kPowerOnOrReset));
    // The first CHECK CONDITION cleared the condition for initiator 0 only.
    EXPECT_TRUE(IsGood(tur(0)));
    // Initiator 1 still has its own power-on condition; REQUEST SENSE reports and clears it.
    std::vector<uint8_t> s;
    ASSERT_TRUE(IsGood(requestSense(s, 30, 1)));
    EXPECT_EQ(s[2] & 0x0F, key::kUnitAttention);
    EXPECT_EQ(s[12], 0x29);
    EXPECT_TRUE(IsGood(tur(1)));

    // One post reaches both initiators, and each must collect it separately: initiator 0 clearing
    // its own does not clear the one for initiator 1.
    drive().postUnitAttention(asc::kMicrocodeChanged);
    EXPECT_TRUE(IsCheck(tur(0), key::kUnitAttention, asc::kMicrocodeChanged));
    EXPECT_TRUE(IsCheck(tur(1), key::kUnitAttention, asc::kMicrocodeChanged));
    EXPECT_TRUE(IsGood(tur(1)));
}

TEST_F(Sim, ResetAttentionDependsOnTheProfile) {
    for (auto [profile, ascq] : {std::pair{"VRK-M2", 0x02}, std::pair{"VRK-P3", 0x03}}) {
        makeDrive(profile);
        ASSERT_TRUE(IsGood(writeVariable(65536)));
        // The block is still in the write buffer at this point, so the reset has to save it before
        // it rewinds.
        drive().hardReset();
        EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, AscQ{0x29, uint8_t(ascq)})) << profile;
        // The buffered block was written before the reset rewound the tape.
        std::vector<uint8_t> b;
        // No REWIND is sent first. The read finds block 0 only because the reset left the tape at
        // BOP.
        ASSERT_TRUE(IsGood(readVariable(b, 65536)));
        EXPECT_EQ(b, simtest::patternBlock(65536, 0));
    }
}

// ---- the write buffer ------------------------------------------------------------------------

TEST_F(Sim, ReadPositionReportsWhatIsBuffered) {
    makeDrive();
    std::vector<uint8_t> rp;
    ASSERT_TRUE(IsGood(readPosition(rp)));
    EXPECT_EQ(rp[0], 0x80);
    // 512 blocks of 2 bytes make the two buffer counts differ: 0x200 blocks but 1024 bytes.
    for (int i = 0; i < 512; ++i) ASSERT_TRUE(IsGood(writeVariable(2, i)));
    ASSERT_TRUE(IsGood(readPosition(rp)));
    EXPECT_EQ(rp[0], 0x00);
    EXPECT_EQ(be::get32(&rp[4]), 0x200u);
    // Bytes 4 to 7 give the next block from the host and bytes 8 to 11 the next block to go to the
    // medium. Their difference is the number of blocks in the buffer: 0x200 - 0 before the flush,
    // 0 after it.
    EXPECT_EQ(be::get32(&rp[8]), 0u);
    EXPECT_EQ(be::get24(&rp[13]), 0x200u);
    EXPECT_EQ(be::get32(&rp[16]), 1024u);
    ASSERT_TRUE(IsGood(writeFilemarks(0)));
    ASSERT_TRUE(IsGood(readPosition(rp)));
    EXPECT_EQ(be::get32(&rp[8]), 0x200u);
    EXPECT_EQ(be::get24(&rp[13]), 0u);
    EXPECT_EQ(be::get32(&rp[16]), 0u);
    ASSERT_TRUE(IsGood(space(1, 0)));
    ASSERT_TRUE(IsGood(readPosition(rp, true)));
    // The long form carries the block number in eight bytes from byte 8, where the short form has
    // its second location.
    EXPECT_EQ(be::get64(&rp[8]), 0x200u);
    // The mask leaves out bits 7, 6 and 3, so this check says nothing about them.
    EXPECT_EQ(rp[0] & 0x37, 0);
    // Unbuffered mode writes straight to the medium.
    drive().setBufferedMode(0);
    ASSERT_TRUE(IsGood(rewind()));
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(IsGood(writeVariable(2, i)));
    ASSERT_TRUE(IsGood(readPosition(rp)));
    EXPECT_EQ(be::get32(&rp[4]), 10u);
    // Both locations agree without any flush, because each unbuffered write is on the medium when
    // it returns.
    EXPECT_EQ(be::get32(&rp[8]), 10u);
    EXPECT_EQ(be::get24(&rp[13]), 0u);
    // BT, TCLP/LONG combinations: only short (0, BT) and long (6) are valid.
    for (uint8_t b1 : {2, 3, 4, 5, 7}) {
        ScsiResult r = send({0x34, b1, 0, 0, 0, 0, 0, 0, 0, 0}, DataDirection::In, rp.data(), 20);
        EXPECT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInCdb)) << int(b1);
        // The pointer names bit 1 of byte 1 for all five values, even for 4 and 5, in which that
        // bit is clear.
        EXPECT_EQ(r.sense[15], 0xC9);
        EXPECT_EQ(r.sense[17], 1);
    }
}

TEST_F(Sim, WhichCommandsFlushTheBuffer) {
    struct Row {
        const char* what;
        std::vector<uint8_t> cdb;
        // Whether the command must empty the write buffer before it reports GOOD.
        bool flushes;
    } rows[] = {
        {"TEST UNIT READY", {0x00, 0, 0, 0, 0, 0}, false},
        {"REQUEST SENSE", {0x03, 0, 0, 0, 0, 0}, false},
        {"READ POSITION", {0x34, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"PREVENT ALLOW", {0x1E, 0, 0, 0, 0, 0}, false},
        {"READ BLOCK LIMITS", {0x05, 0, 0, 0, 0, 0}, false},
        {"WRITE FILEMARKS 0 IMMED", {0x10, 1, 0, 0, 0, 0}, false},
        {"WRITE FILEMARKS 0", {0x10, 0, 0, 0, 0, 0}, true},
        {"WRITE FILEMARKS 1", {0x10, 0, 0, 0, 1, 0}, true},
        {"REWIND", {0x01, 0, 0, 0, 0, 0}, true},
        {"SPACE to EOD", {0x11, 3, 0xFF, 0xFF, 0xFF, 0}, true},
        {"LOCATE 0", {0x2B, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
    };
    makeDrive();
    for (const auto& row : rows) {
        ASSERT_TRUE(IsGood(rewind()));
        ASSERT_TRUE(IsGood(writeVariable(65536)));
        // A row expecting no flush means something only if exactly one block is waiting
        // beforehand.
        ASSERT_EQ(drive().position().buffered, 1u) << row.what;
        std::vector<uint8_t> buf(64);
        // The same 64-byte input buffer goes with every command, including those that return no
        // data, so the rows need no transfer column.
        ScsiResult r = send(row.cdb, DataDirection::In, buf.data(), 64);
        ASSERT_TRUE(IsGood(r)) << row.what;
        EXPECT_EQ(drive().position().buffered, row.flushes ? 0u : 1u) << row.what;
        // Rows that leave the block in the buffer are cleaned up here, so each row starts from the
        // same state.
        ASSERT_TRUE(IsGood(writeFilemarks(0)));
    }
    // With IMMED, filemarks stay in the buffer with the data (block + mark = 2) on generation 3;
    // the generation-2 rule flushes.
    ASSERT_TRUE(IsGood(rewind()));
    ASSERT_TRUE(IsGood(writeVariable(65536)));
    ASSERT_TRUE(IsGood(writeFilemarks(1, true)));
    EXPECT_EQ(drive().position().buffered, 2u);
    Profile g2 = profileByName("VRK-M2");
    g2.quirks.immediateFilemarksFlush = true;
    makeDrive(g2);
    ASSERT_TRUE(IsGood(writeVariable(65536)));
    // The generation-2 rule flushes even for a count of 0 with IMMED, the very command that leaves
    // the buffer alone in the table above.
    ASSERT_TRUE(IsGood(writeFilemarks(0, true)));
    ASSERT_TRUE(IsGood(tur()));
    EXPECT_EQ(drive().position().buffered, 0u);
}

TEST_F(Sim, BufferedDataIsFlushedAfterTheWriteDelay) {
    makeDrive();
    for (uint16_t seconds : {20, 40, 60}) {
        // The delay is set in units of 100 ms, so 20 seconds become 200.
        drive().setWriteDelay(static_cast<uint16_t>(seconds * 10));
        ASSERT_TRUE(IsGood(rewind()));
        ASSERT_TRUE(IsGood(writeVariable(2)));
        // The first check falls 1.5 s before the delay ends and the second 8.5 s after it: 18.5 s
        // and 28.5 s for a delay of 20 s. No command is sent in between, so only the passing of
        // time can cause the flush.
        clock().sleepFor(std::chrono::milliseconds(seconds * 1000 - 1500));
        EXPECT_EQ(drive().position().buffered, 1u) << seconds;
        clock().sleepFor(std::chrono::seconds(10));
        EXPECT_EQ(drive().position().buffered, 0u) << seconds;
    }
}

// ---- loading, unloading, cartridges ----------------------------------------------------------

TEST_F(Sim, UnloadHoldAndLoad) {
    makeDrive();
    ASSERT_TRUE(IsGood(writeVariable(65536)));
    ASSERT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0x08, 0})));  // unload with HOLD
    EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kMediumNotPresent));
    // HOLD kept the cartridge in the drive, so a LOAD can bring it back. With IMMED the command
    // returns before the load is done, which the next TEST UNIT READY sees.
    ASSERT_TRUE(IsGood(send({0x1B, 1, 0, 0, 0x01, 0})));  // load, IMMED
    EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kBecomingReady));
    clock().sleepFor(std::chrono::seconds(60));
    EXPECT_TRUE(IsGood(tur())) << "the initiator that loaded sees no 6/28/00";
    // The buffered block went to the medium before the unload.
    std::vector<uint8_t> b;
    EXPECT_TRUE(IsGood(readVariable(b, 65536)));

    ASSERT_TRUE(IsGood(send({0x1E, 0, 0, 0, 1, 0})));  // prevent
    // The refusal must come before any movement. The prevention is then lifted so that the unload
    // further down can succeed.
    EXPECT_TRUE(IsCheck(send({0x1B, 0, 0, 0, 0, 0}), key::kIllegalRequest, asc::kMediumRemovalPrevented));
    ASSERT_TRUE(IsGood(send({0x1E, 0, 0, 0, 0, 0})));
    ScsiResult loadEot = send({0x1B, 0, 0, 0, 0x05, 0});
    EXPECT_TRUE(IsCheck(loadEot, key::kIllegalRequest, asc::kInvalidFieldInCdb));
    // Byte 4 is 0x05, LOAD together with EOT. The pointer names the EOT bit: 0xC8 | 2 = 0xCA, in
    // byte 4.
    EXPECT_EQ(loadEot.sense[15], 0xCA);
    EXPECT_EQ(loadEot.sense[17], 4);

    ASSERT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0, 0})));
    EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kMediumNotPresent));
    // After an unload without HOLD the cartridge is out of the drive, so a LOAD finds nothing to
    // load.
    EXPECT_TRUE(IsCheck(send({0x1B, 0, 0, 0, 1, 0}), key::kNotReady, asc::kMediumNotPresent));
    EXPECT_TRUE(IsCheck(send({0x08, 0, 0, 2, 0, 0}), key::kNotReady, asc::kMediumNotPresent));
    EXPECT_TRUE(IsCheck(send({0x34, 0, 0, 0, 0, 0, 0, 0, 0, 0}), key::kNotReady, asc::kMediumNotPresent));
}

TEST_F(Sim, PreventedRemovalAndTheUnloadCommandByPersonality) {
    for (const char* profile : {"VRK-M2", "VRK-M2/VQ/SCSI", "VRK-M2/KRT/SCSI", "VRK-M2/KRT/SATA"}) {
        SCOPED_TRACE(profile);
        makeDrive(profile);
        // The expected outcome is chosen from the profile's name, so a new KRT profile in the list
        // needs "KRT" in its name.
        const bool krt = std::string(profile).find("KRT") != std::string::npos;
        ASSERT_TRUE(IsGood(send({0x1E, 0, 0, 0, 1, 0})));  // prevent
        ScsiResult r = send({0x1B, 0, 0, 0, 0, 0});
        if (krt) {
            // The KRT prevent locks the front panel's eject button only.
            EXPECT_TRUE(IsGood(r));
            EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kMediumNotPresent));
        } else {
            EXPECT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kMediumRemovalPrevented));
            // The refused unload must leave the cartridge loaded and ready.
            EXPECT_TRUE(IsGood(tur()));
        }
    }
}

TEST_F(Sim, VrkP3UnloadHoldAndControlByte) {
    makeDrive("VRK-P3");
    // WRITE FILEMARKS and LOAD UNLOAD refuse the vendor bits of the control byte; the others take them.
    EXPECT_TRUE(IsCheck(send({0x10, 0, 0, 0, 0, 0xC0}), key::kIllegalRequest, asc::kInvalidFieldInCdb));
    EXPECT_TRUE(IsCheck(send({0x1B, 0, 0, 0, 0, 0xC0}), key::kIllegalRequest, asc::kInvalidFieldInCdb));
    EXPECT_TRUE(IsGood(tur())) << "the refused unload did nothing";
    EXPECT_TRUE(IsGood(send({0x00, 0, 0, 0, 0, 0xC0})));
    EXPECT_TRUE(IsGood(send({0x0A, 0, 0, 0, 0, 0xC0})));
    // While an immediate unload runs, TEST UNIT READY reports the removal, then no medium.
    ASSERT_TRUE(IsGood(send({0x1B, 1, 0, 0, 0, 0})));
    // IMMED returns while the unload is still running, which is the only time this sense code can
    // be seen.
    EXPECT_TRUE(IsCheck(tur(), key::kNotReady, AscQ{0x5A, 0x01}));
    clock().sleepFor(std::chrono::seconds(60));
    EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kMediumNotPresent));
    // A held cartridge waits for an initializing command.
    drive().insertCartridge(drive().newCartridge(drive().defaultCartridgeSpec()), false);
    ASSERT_TRUE(IsGood(tur()));
    ASSERT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0x08, 0})));
    // The same HOLD unload reports "medium not present" on the VRK-M2 below, so host code cannot
    // rely on one code for a held cartridge.
    EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kInitializingCommandRequired));
    ASSERT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0x01, 0})));
    EXPECT_TRUE(IsGood(tur()));
    // The other drives answer BUSY during the unload and report a held cartridge as not present.
    makeDrive("VRK-M2");
    EXPECT_TRUE(IsGood(send({0x10, 0, 0, 0, 0, 0xC0})));
    ASSERT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0x08, 0})));
    EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kMediumNotPresent));
    ASSERT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0x01, 0})));
    clock().sleepFor(std::chrono::seconds(60));
    ASSERT_TRUE(IsGood(tur()));
    ASSERT_TRUE(IsGood(send({0x1B, 1, 0, 0, 0, 0})));
    // BUSY is a status of its own and not a CHECK CONDITION, so the status byte is compared
    // directly.
    EXPECT_EQ(status::kBusy, tur().status);
}

TEST_F(Sim, AnUnloadedCartridgeComesBackWhenAsked) {
    DriveOptions o;
    o.autoReload = true;
    makeDrive("VRK-M2", o);
    ASSERT_TRUE(IsGood(writeVariable(65536, 7)));
    ASSERT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0, 0})));
    EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kMediumNotPresent));
    // The start time bounds the polling loop: if the cartridge does not come back within five
    // minutes, the loop ends and the check after it fails.
    pf::Ns unloaded = now();
    // Back after the reload delay, calibrating, then ready with 6/28/00.
    ScsiResult r;
    do {
        clock().sleepFor(std::chrono::milliseconds(500));
        r = tur();
    } while (r.status == status::kCheckCondition && sense(r).senseKey == key::kNotReady &&
             now() - unloaded < std::chrono::minutes(5));
    // This cartridge was put back without a LOAD from the host, so the host does get the attention
    // that a host-requested load leaves out.
    EXPECT_TRUE(IsCheck(r, key::kUnitAttention, asc::kNotReadyToReady));
    EXPECT_TRUE(IsGood(tur()));
    std::vector<uint8_t> b;
    ASSERT_TRUE(IsGood(readVariable(b, 65536)));
    // Seed 7 marks the data, which shows that the same cartridge came back with its contents.
    EXPECT_EQ(b, simtest::patternBlock(65536, 7));
}

// The loader puts the cartridge back the reload delay after the unload while a program polls for
// it; left alone for longer, it waits for the host's next command and puts it back the reload
// delay after that.
TEST_F(Sim, AnUnloadedCartridgeWaitsInTheLoaderWhileTheDriveIsLeftAlone) {
    struct Case {
        const char* name;
        pf::Ns firstPoll;  // after the unload
    } cases[] = {{"polled at once", pf::Ns(0)},
                 {"polled within the delay", std::chrono::seconds(4)},
                 {"left alone for a minute", std::chrono::minutes(1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriveOptions o;
        o.autoReload = true;
        makeDrive("VRK-M2", o);
        // The reference points into the current drive's profile, so it is taken anew after each
        // makeDrive.
        const Timing& t = drive().profile().timing;
        ASSERT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0, 0})));
        const pf::Ns unloaded = now();
        clock().sleepFor(c.firstPoll);
        const pf::Ns polled = now();
        ScsiResult r = tur();
        EXPECT_TRUE(IsCheck(r, key::kNotReady, asc::kMediumNotPresent));
        while (r.status == status::kCheckCondition && sense(r).senseKey == key::kNotReady &&
               now() - unloaded < std::chrono::minutes(5)) {
            clock().sleepFor(std::chrono::milliseconds(500));
            r = tur();
        }
        EXPECT_TRUE(IsCheck(r, key::kUnitAttention, asc::kNotReadyToReady));
        // The reload delay counts from the unload if the first poll came within it, otherwise from
        // that first poll. The one-minute case therefore starts its count a minute later than the
        // other two.
        const pf::Ns from = c.firstPoll > t.reloadDelay ? polled : unloaded;
        const pf::Ns ready = from + t.reloadDelay + t.load + t.calibration;
        EXPECT_GE(now(), ready);
        // Polling every 500 ms notices readiness up to half a second late, so one second is
        // allowed.
        EXPECT_LT(now(), ready + std::chrono::seconds(1));
    }
}

TEST_F(Sim, CleaningAndUnusableCartridges) {
    Drive& d = makeDrive();
    CartridgeSpec cleaning = d.defaultCartridgeSpec(MediumKind::Cleaning);
    EXPECT_EQ(cleaning.mediumType, 0x81);
    // Without the second argument the insertion takes its normal loading time, so the drive first
    // reports that it is becoming ready.
    d.insertCartridge(d.newCartridge(cleaning));
    EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kBecomingReady));
    clock().sleepFor(std::chrono::seconds(60));
    EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kCleaningCartridgeInstalled));

    CartridgeSpec foreign = d.defaultCartridgeSpec(MediumKind::Incompatible);
    d.insertCartridge(d.newCartridge(foreign));
    clock().sleepFor(std::chrono::seconds(26));
    EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kIncompatibleMedium));
    clock().sleepFor(std::chrono::seconds(10));
    // Ten seconds later the drive has let go of the unusable cartridge without any unload from the
    // host.
    EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kMediumNotPresent));
}

TEST_F(Sim, WriteProtectedCartridge) {
    Drive& d = makeDrive();
    CartridgeSpec wp = d.defaultCartridgeSpec();
    wp.writeProtected = true;
    // Passing false makes the cartridge ready at once, so the first command below meets the write
    // protection and no loading state or attention.
    d.insertCartridge(d.newCartridge(wp), false);
    EXPECT_TRUE(IsCheck(writeVariable(512), key::kDataProtect, AscQ{0x27, 0x80}));
    EXPECT_TRUE(IsCheck(writeFilemarks(1), key::kDataProtect, AscQ{0x27, 0x80}));
    // IMMED must not let the marks into the buffer with a GOOD status, since they could not be
    // written later.
    EXPECT_TRUE(IsCheck(writeFilemarks(1, true), key::kDataProtect, AscQ{0x27, 0x80}));
    // A count of 0 puts nothing on the tape, so write protection does not stop it.
    EXPECT_TRUE(IsGood(writeFilemarks(0)));
    EXPECT_TRUE(IsCheck(send({0x19, 1, 0, 0, 0, 0}), key::kDataProtect, AscQ{0x27, 0x80}));
}

TEST_F(Sim, EraseLongAndShort) {
    makeDrive();
    writeLayout(Layout("3*B512"));
    // Long erase away from BOP: ILLEGAL REQUEST with the vendor code, sense byte 2 exactly 0x05.
    ScsiResult r = send({0x19, 1, 0, 0, 0, 0});
    EXPECT_TRUE(IsCheck(r, key::kIllegalRequest, AscQ{0x82, 0x00}));
    // The whole byte is compared: sense key 5 with the filemark, EOM and ILI flags all clear.
    EXPECT_EQ(r.sense[2], 0x05);
    // A short erase at BOP leaves the data readable; a long one erases everything.
    ASSERT_TRUE(IsGood(rewind()));
    ASSERT_TRUE(IsGood(send({0x19, 0, 0, 0, 0, 0})));
    ASSERT_TRUE(IsGood(rewind()));
    std::vector<uint8_t> b;
    EXPECT_TRUE(IsGood(readVariable(b, 512)));
    ASSERT_TRUE(IsGood(rewind()));
    ASSERT_TRUE(IsGood(send({0x19, 1, 0, 0, 0, 0})));
    ASSERT_TRUE(IsGood(rewind()));
    EXPECT_TRUE(IsCheck(readVariable(b, 512), key::kBlankCheck, asc::kEndOfData));
}

// ---- early warning and the physical end --------------------------------------------------------

class EndOfTape : public Sim {
protected:
    void SetUp() override {
        Sim::SetUp();
        DriveOptions o;
        CartridgeSpec c;
        c.capacityBytes = 8u << 20;
        // The warning comes 2 MiB before the end of an 8 MiB tape. That is 128 blocks of 64 KiB at
        // most if they do not compress, so the tests reach the end quickly.
        c.earlyWarningMargin = 2u << 20;
        o.cartridge = c;
        makeDrive("VRK-M2", o);
    }
    // Writes 64 KiB blocks until the first one that is not GOOD.
    ScsiResult writeToEarlyWarning(uint32_t* count) {
        ScsiResult r;
        *count = 0;
        do {
            r = writeVariable(65536, *count);
            // The count includes the block that got the warning, since that block is on the tape.
            // If no warning comes, the loop gives up after 1000 blocks and returns a GOOD result,
            // which the caller's check rejects.
            ++*count;
        } while (IsGood(r) && *count < 1000);
        return r;
    }
};

TEST_F(EndOfTape, EarlyWarningThenPhysicalEnd) {
    uint32_t n = 0;
    ScsiResult r = writeToEarlyWarning(&n);
    ASSERT_TRUE(IsCheck(r, key::kNoSense, asc::kEndOfPartition));
    EXPECT_EQ(r.sense[2], 0x40);
    EXPECT_EQ(sense(r).information, 0);
    EXPECT_EQ(pos(), n) << "the block at early warning is written";
    uint64_t atWarning = drive().counters().tapeBytesWritten;

    // Two fixed blocks in the early-warning zone: one is written.
    drive().setFixedBlockLength(65536);
    std::vector<uint8_t> two(2 * 65536, 0x11);
    r = send({0x0A, 1, 0, 0, 2, 0}, DataDirection::Out, two.data(), 2 * 65536);
    EXPECT_TRUE(IsCheck(r, key::kNoSense, asc::kEndOfPartition));
    // INFORMATION holds the blocks not written: 2 requested - 1 written = 1.
    EXPECT_EQ(sense(r).information, 1);
    drive().setFixedBlockLength(0);
    // Filemarks in the zone: written, byte 2 exactly 0x40.
    r = writeFilemarks(1);
    EXPECT_TRUE(IsCheck(r, key::kNoSense, asc::kEndOfPartition));
    EXPECT_EQ(r.sense[2], 0x40);
    // Backspacing over that filemark reports the filemark, not the zone.
    r = space(0, -1);
    EXPECT_TRUE(IsCheck(r, key::kNoSense, asc::kFilemarkDetected));
    EXPECT_EQ(r.sense[2], 0x80);
    // The backspace left the tape in front of the filemark. Going to the end of data makes the
    // next writes append and not overwrite the mark.
    ASSERT_TRUE(IsGood(space(3, 0)));

    // Each block written in the zone still returns CHECK CONDITION with no sense key, so the loop
    // runs until the answer is something else.
    do {
        r = writeVariable(65536);
    } while (IsCheck(r, key::kNoSense, asc::kEndOfPartition));
    EXPECT_TRUE(IsCheck(r, key::kVolumeOverflow, asc::kEndOfPartition));
    // 0x4D is EOM (0x40) together with sense key 0x0D, VOLUME OVERFLOW.
    EXPECT_EQ(r.sense[2], 0x4D);
    // The whole length comes back as the residue, so nothing of the refused block was written.
    EXPECT_EQ(sense(r).information, 65536);
    EXPECT_GE(drive().counters().tapeBytesWritten - atWarning, uint64_t(1) << 20)
        << "at least 1 MB between early warning and the physical end";
    EXPECT_TRUE(IsGood(writeFilemarks(0)));
    // Filling the last bytes with filemarks, then refusing them with the count not written.
    while (IsCheck(r = writeFilemarks(1), key::kNoSense, asc::kEndOfPartition)) {
    }
    EXPECT_TRUE(IsCheck(r = writeFilemarks(5), key::kVolumeOverflow, asc::kEndOfPartition));
    // The loop above used up the room for marks, so all five are counted as not written.
    EXPECT_EQ(sense(r).information, 5);

    // On the full tape: READ POSITION shows EOP at EOD, moving past EOD sets EOM.
    std::vector<uint8_t> rp;
    ASSERT_TRUE(IsGood(readPosition(rp)));
    EXPECT_EQ(rp[0], 0x40);
    r = space(0, 0x0FFFFF);
    EXPECT_TRUE(IsCheck(r, key::kBlankCheck, asc::kEndOfData));
    EXPECT_EQ(r.sense[2], 0x48);
    // The tape already stands at the end of data, so no block is passed and the residue is the
    // full count.
    EXPECT_EQ(sense(r).information, 0x0FFFFF);
    r = space(2, 0x0FFFFF);
    EXPECT_TRUE(sense(r).valid);
    EXPECT_EQ(sense(r).information, 0x0FFFFF);
    // The end of data itself is a valid target for LOCATE; one block further is the first that
    // fails.
    r = locate(static_cast<uint32_t>(drive().position().eod + 1));
    EXPECT_TRUE(IsCheck(r, key::kBlankCheck, asc::kEndOfData));
    EXPECT_EQ(r.sense[2], 0x48);
    std::vector<uint8_t> b;
    r = readVariable(b, 65536);
    EXPECT_EQ(r.sense[2], 0x48);
    EXPECT_EQ(sense(r).information, 65536);
    // REQUEST SENSE at BOP: no EOM.
    ASSERT_TRUE(IsGood(rewind()));
    std::vector<uint8_t> s;
    ASSERT_TRUE(IsGood(requestSense(s, 30)));
    EXPECT_EQ(s[2] & 0x40, 0);
}

}  // namespace

namespace {

using namespace sim;
using simtest::IsCheck;
using simtest::IsGood;
using Sim = simtest::SimTest;

TEST_F(Sim, AFailingFlushIsReportedAsADeferredError) {
    makeDrive();
    ASSERT_TRUE(IsGood(writeVariable(65536)));
    ASSERT_TRUE(IsGood(writeFilemarks(0)));
    ASSERT_TRUE(IsGood(writeVariable(65536, 1)));
    // The fault is set after the WRITE has reported GOOD, so the error can surface only when
    // REWIND flushes the buffered second block.
    drive().setWriteFault(Sense::fixed(key::kMediumError, asc::kWriteError));
    ScsiResult r = rewind();
    ASSERT_TRUE(IsCheck(r, key::kMediumError, asc::kWriteError));
    // The mask drops the valid bit. Response code 0x71 tells the host that an earlier command
    // failed, not the REWIND that reports it.
    EXPECT_EQ(r.sense[0] & 0x7F, 0x71) << "deferred";
    drive().setWriteFault(std::nullopt);
    // The lost block is not tried again: with the fault gone, the next REWIND has nothing to write
    // and succeeds.
    EXPECT_TRUE(IsGood(rewind()));
    EXPECT_EQ(drive().position().eod, 1u) << "the block that could not be written is lost";
    EXPECT_EQ(drive().counters().writeErrorsUncorrected, 1u);
}

TEST_F(Sim, CompressionCountersFollowTheData) {
    makeDrive();
    drive().setCompression(true);
    std::vector<uint8_t> zeros(65536, 0);
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(IsGood(writeVariable(zeros)));
    LogCounters c = drive().counters();
    EXPECT_EQ(c.hostBytesWritten, 8u * 65536);
    // Eight blocks are 524288 bytes from the host, so fewer than 52429 may count as written to
    // tape.
    EXPECT_LT(c.tapeBytesWritten * 10, c.hostBytesWritten) << "constant data packs well";
    drive().setCompression(false);
    ASSERT_TRUE(IsGood(writeVariable(65536)));
    c = drive().counters();
    EXPECT_EQ(c.blocksWritten, 9u);
    ASSERT_TRUE(IsGood(rewind()));
    std::vector<uint8_t> b;
    ASSERT_TRUE(IsGood(readVariable(b, 65536)));
    // Compression is off by now, yet the block written with it on reads back in full: the setting
    // governs writing and not reading.
    EXPECT_EQ(b, zeros);
    EXPECT_EQ(drive().counters().hostBytesRead, 65536u);
    ASSERT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0x08, 0})));
    EXPECT_EQ(drive().counters().hostBytesWritten, 0u) << "an unload resets the counters";
}

TEST_F(Sim, PartitionsOfTheMedium) {
    Drive& d = makeDrive();
    // The partitions are numbered from 0, so formatting three makes 2 the last valid number and 3
    // the first refused one.
    d.withCore([](DriveCore& c) { c.formatMedium(3); });
    ScsiResult r = send({0x2B, 0x02, 0, 0, 0, 0, 0, 0, 2, 0});  // LOCATE, CP, partition 2
    ASSERT_TRUE(IsGood(r));
    ASSERT_TRUE(IsGood(writeVariable(512, 22)));
    ASSERT_TRUE(IsGood(rewind()));
    std::vector<uint8_t> rp;
    ASSERT_TRUE(IsGood(readPosition(rp)));
    EXPECT_EQ(rp[1], 2) << "REWIND stays in the current partition";
    EXPECT_EQ(rp[0], 0x80);
    ASSERT_TRUE(IsGood(send({0x2B, 0x02, 0, 0, 0, 0, 0, 0, 0, 0})));
    std::vector<uint8_t> b;
    // Partition 0 is still empty. Finding the end of data here shows that the block went to
    // partition 2 alone.
    EXPECT_TRUE(IsCheck(readVariable(b, 512), key::kBlankCheck, asc::kEndOfData));
    ASSERT_TRUE(IsGood(send({0x2B, 0x02, 0, 0, 0, 0, 0, 0, 2, 0})));
    ASSERT_TRUE(IsGood(readVariable(b, 512)));
    EXPECT_EQ(b, simtest::patternBlock(512, 22));
    r = send({0x2B, 0x02, 0, 0, 0, 0, 0, 0, 3, 0});
    EXPECT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInCdb));
    // The low byte of the field pointer names CDB byte 8, which holds the partition number.
    EXPECT_EQ(r.sense[17], 8);
}

}  // namespace

namespace {

using namespace sim;
using simtest::IsGood;
using Sim = simtest::SimTest;

TEST_F(Sim, ReadsStopAtTheEndOfTheHostBuffer) {
    makeDrive();
    for (uint32_t i = 0; i < 3; ++i) ASSERT_TRUE(IsGood(writeVariable(1000, i)));
    ASSERT_TRUE(IsGood(rewind()));
    drive().setFixedBlockLength(1000);
    // The 16 extra bytes filled with 0xEE lie behind the 1500 the drive is told about and would
    // show an overrun.
    std::vector<uint8_t> b(1500 + 16, 0xEE);
    // Three fixed blocks of 1000 bytes are requested, twice what the host buffer can take.
    ScsiResult r = send({0x08, 1, 0, 0, 3, 0}, DataDirection::In, b.data(), 1500);
    ASSERT_TRUE(IsGood(r));
    EXPECT_EQ(r.transferred, 1500u);
    std::vector<uint8_t> second = simtest::patternBlock(1000, 1);
    // The second block is cut in the middle: its first 500 bytes fill the buffer from 1000 to
    // 1499.
    EXPECT_TRUE(std::equal(b.begin() + 1000, b.begin() + 1500, second.begin()));
    EXPECT_EQ(b[1500], 0xEE) << "nothing written past the host buffer";
    // The tape passes all three requested blocks, although only one and a half reached the host.
    EXPECT_EQ(pos(), 3u);
}

}  // namespace
