// Fault injection, scoped, and the trace of CDBs.
#include <gtest/gtest.h>

#include "tests/sim/sim_fixture.h"

namespace {

using namespace sim;
using simtest::IsCheck;
using simtest::IsGood;
using Sim = simtest::SimTest;

TEST_F(Sim, FailTheNextOrTheKthCommandOfAnOpcode) {
    makeDrive();
    {
        // With no filter given the fault takes the next command and is then spent: the first TEST
        // UNIT READY fails, the second passes, and fired() stays at 1.
        auto f = drive().faults().failCommand(status::kCheckCondition,
                                              Sense::fixed(key::kHardwareError, AscQ{0x44, 0x00}));
        EXPECT_TRUE(IsCheck(tur(), key::kHardwareError, AscQ{0x44, 0x00}));
        EXPECT_TRUE(IsGood(tur()));
        EXPECT_EQ(f.fired(), 1u);
    }
    {
        // The filter {0x0A, 3} means the third WRITE(6). Only matching opcodes count: the TEST
        // UNIT READY between the writes does not, or the second write would be the one to fail.
        auto f = drive().faults().failCommand(status::kCheckCondition,
                                              Sense::fixed(key::kMediumError, asc::kWriteError), {0x0A, 3});
        EXPECT_TRUE(IsGood(writeVariable(512)));
        EXPECT_TRUE(IsGood(tur()));
        EXPECT_TRUE(IsGood(writeVariable(512)));
        EXPECT_TRUE(IsCheck(writeVariable(512), key::kMediumError, asc::kWriteError));
        EXPECT_TRUE(IsGood(writeVariable(512)));
    }
    // Four writes were sent and one was failed, so end of data is at 3.
    EXPECT_EQ(drive().position().eod, 3u) << "the failed write wrote nothing";
    // A status without sense (RESERVATION CONFLICT) for two commands; the scope ending removes it.
    {
        // The filter names no opcode, starts at the first command and lasts for two. Without sense
        // data the answer must report a sense length of 0, not a leftover from before.
        auto f = drive().faults().failCommand(status::kReservationConflict, std::nullopt, {std::nullopt, 1, 2});
        EXPECT_EQ(tur().status, status::kReservationConflict);
        EXPECT_EQ(tur().senseLength, 0);
    }
    EXPECT_TRUE(IsGood(tur()));
}

TEST_F(Sim, BusyForNCommands) {
    makeDrive();
    // The fault counts commands, not time: three are answered BUSY and the fourth goes through
    // while b is still in scope.
    auto b = drive().faults().busy(3);
    pf::Ns t0 = now();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tur().status, status::kBusy);
    EXPECT_GT(now(), t0) << "a BUSY answer takes time, so polling loops move a virtual clock";
    EXPECT_TRUE(IsGood(tur()));
}

TEST_F(Sim, MediumErrorAtAPosition) {
    makeDrive();
    simtest::Layout l("4*B512");
    writeLayout(l);
    ASSERT_TRUE(IsGood(rewind()));
    std::vector<uint8_t> b;
    {
        // The fault belongs to position 2 and not to a number of reads, so blocks 0 and 1 read
        // normally and the third read is the first to meet it.
        auto m = drive().faults().mediumError(2);
        ASSERT_TRUE(IsGood(readVariable(b, 512)));
        ASSERT_TRUE(IsGood(readVariable(b, 512)));
        ScsiResult r = readVariable(b, 512);
        EXPECT_TRUE(IsCheck(r, key::kMediumError, asc::kUnrecoveredReadError));
        // All 512 requested bytes are reported as not transferred.
        EXPECT_EQ(sense(r).information, 512);
        // Going back to the same block shows that this fault is not used up by firing.
        ASSERT_TRUE(IsGood(locate(2)));
        EXPECT_TRUE(IsCheck(readVariable(b, 512), key::kMediumError, asc::kUnrecoveredReadError));
    }
    // The LOCATE puts the drive on block 2 again, so the read that follows differs from the
    // failing ones only in the fault being gone.
    ASSERT_TRUE(IsGood(locate(2)));
    EXPECT_TRUE(IsGood(readVariable(b, 512)));
}

TEST_F(Sim, CorruptOneByteOfReturnedData) {
    makeDrive();
    // The second argument selects the pattern; patternBlock(1000, 5) below rebuilds the same bytes
    // for the comparison.
    ASSERT_TRUE(IsGood(writeVariable(1000, 5)));
    ASSERT_TRUE(IsGood(rewind()));
    std::vector<uint8_t> b;
    {
        // Byte 100 of what READ(6) returns is XORed with 0x01. The command still ends GOOD, so
        // only comparing the data reveals the damage.
        auto c = drive().faults().corruptData(100, 0x01, {0x08});
        ASSERT_TRUE(IsGood(readVariable(b, 1000)));
    }
    std::vector<uint8_t> want = simtest::patternBlock(1000, 5);
    EXPECT_NE(b, want);
    // Applying the same flip to the expected block proves that byte 100 changed and no other byte
    // did.
    want[100] ^= 0x01;
    EXPECT_EQ(b, want);
    ASSERT_TRUE(IsGood(rewind()));
    ASSERT_TRUE(IsGood(readVariable(b, 1000)));
    EXPECT_EQ(b, simtest::patternBlock(1000, 5)) << "the stored data is intact";
}

TEST_F(Sim, DropOffTheBusAndComeBack) {
    makeDrive();
    {
        auto gone = drive().faults().dropOffBus();
        EXPECT_EQ(tur().transport, Transport::Gone);
        EXPECT_EQ(rewind().transport, Transport::Gone);
    }
    EXPECT_TRUE(IsGood(tur()));
    {
        // This fault matches REWIND only. The 30 in the send below is the command timeout in
        // seconds, and a timed out command must use up exactly that much of the clock.
        auto t = drive().faults().transport(Transport::TimedOut, {0x01});
        pf::Ns t0 = now();
        EXPECT_EQ(send({0x01, 0, 0, 0, 0, 0}, DataDirection::None, nullptr, 0, 30).transport, Transport::TimedOut);
        EXPECT_EQ(now() - t0, std::chrono::seconds(30));
        // Both faults are in force here. TEST UNIT READY does not match the REWIND filter of t, so
        // it gets the answer of a.
        auto a = drive().faults().transport(Transport::Away);
        EXPECT_EQ(tur().transport, Transport::Away);
    }
    // Unlike the faults above, this absence has no handle and ends by the clock. Once 10 seconds
    // have passed the first command is GOOD, with no unit attention to clear.
    drive().goAway(std::chrono::seconds(10));
    EXPECT_EQ(tur().transport, Transport::Away);
    clock().sleepFor(std::chrono::seconds(10));
    EXPECT_TRUE(IsGood(tur()));
}

TEST_F(Sim, TheTraceRecordsWhatWasReceived) {
    makeDrive();
    // Starting from an empty trace makes the three commands below entries 0 to 2.
    drive().clearTrace();
    tur();
    send({0xFF, 0, 0, 0, 0, 0});
    writeVariable(16, 1);
    auto t = drive().trace();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].opcode(), 0x00);
    EXPECT_EQ(t[0].status, status::kGood);
    // An opcode the drive does not know is recorded too, together with the sense it was answered
    // with.
    EXPECT_EQ(t[1].opcode(), 0xFF);
    EXPECT_EQ(t[1].senseKey, key::kIllegalRequest);
    EXPECT_EQ(t[1].code, asc::kInvalidOpcode);
    EXPECT_EQ(t[2].cdbLength, 6);
    // WRITE(6) carries its length in bytes 2 to 4, high byte first, so 16 is found in byte 4
    // alone.
    EXPECT_EQ(t[2].cdb[4], 16);
    EXPECT_EQ(t[2].transferred, 16u);
    EXPECT_LE(t[0].time, t[2].time);
}

TEST_F(Sim, ARefusedRequestNeverReachesTheDrive) {
    makeDrive();
    // The one request is built up in steps, and each is refused for a different reason: no CDB
    // set, a CDB of 17 bytes, then a valid length but a 10-byte data-in transfer with no buffer.
    ScsiRequest r;
    EXPECT_EQ(drive().execute(r).transport, Transport::Refused);
    uint8_t cdb[17] = {};
    r.cdb = cdb;
    r.cdbLength = 17;
    EXPECT_EQ(drive().execute(r).transport, Transport::Refused);
    r.cdbLength = 6;
    r.direction = DataDirection::In;
    r.transferLength = 10;
    EXPECT_EQ(drive().execute(r).transport, Transport::Refused);
    // A data-out WRITE that brings less data than its CDB names is a data phase error.
    std::vector<uint8_t> half(256);
    // CDB bytes 2 to 4 are 00 02 00, which is 512 bytes, while the host brings only 256. This
    // request does reach the drive, so the answer is sense data and not a transport code.
    EXPECT_TRUE(IsCheck(send({0x0A, 0, 0, 2, 0, 0}, DataDirection::Out, half.data(), 256), key::kAbortedCommand,
                        asc::kDataPhaseError));
    // More data than the CDB names: the drive takes what the CDB says.
    std::vector<uint8_t> big(65536, 3);
    ScsiResult w = send({0x0A, 0, 0, 0, 100, 0}, DataDirection::Out, big.data(), 65536);
    EXPECT_TRUE(IsGood(w));
    EXPECT_EQ(w.transferred, 100u);
}

TEST(AtaTwin, AbortsEveryTaskFileForNow) {
    sim::DriveOptions o;
    o.clock = pf::Clock::makeVirtual();
    sim::Drive d(sim::profileByName("VRK-M2/MORVALE/SATA"), o);
    pf::ClockThreadScope reg(o.clock);
    sim::AtaRequest r;
    // 0xEC is IDENTIFY DEVICE, and even that is aborted. The abort is the device's own answer, so
    // the transport still says Delivered, and the refusal shows as ERR in the status register and
    // ABRT in the error register.
    r.taskFile.current[sim::AtaTaskFile::kCommand] = 0xEC;
    sim::AtaResult a = d.executeAta(r);
    EXPECT_EQ(a.transport, sim::Transport::Delivered);
    EXPECT_EQ(a.taskFile.current[sim::AtaTaskFile::kStatus] & sim::ata::kStatusErr, sim::ata::kStatusErr);
    EXPECT_EQ(a.taskFile.current[sim::AtaTaskFile::kError], sim::ata::kErrorAbrt);
    EXPECT_EQ(d.busType(), sim::BusType::Sata);
}

}  // namespace
