// Time on the platform clock: immediate forms return at once and finish later, non-immediate
// forms take their time, time-outs, calibration, one command at a time per drive.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/base/context.h"
#include "tests/sim/sim_fixture.h"

namespace {

using namespace sim;
using namespace std::chrono_literals;
using simtest::IsCheck;
using simtest::IsGood;
using Sim = simtest::SimTest;

// Polling loops give up after this many answers: a drive that never finishes fails the test
// instead of hanging it.
constexpr int kMaxPolls = 100000;

TEST_F(Sim, ImmediateRewindReturnsAtOnceAndTestUnitReadySeesItFinish) {
    makeDrive();
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(IsGood(writeVariable(65536)));
    pf::Ns t0 = now();
    ASSERT_TRUE(IsGood(rewind(true)));
    EXPECT_LT(now() - t0, 1250ms);
    EXPECT_EQ(send({0x00, 0, 0, 0, 0, 0}).status, status::kBusy);
    int busy = 0;
    ScsiResult r;
    while ((r = tur()).status == status::kBusy && busy < kMaxPolls) ++busy;  // every answer takes a little time
    ASSERT_LT(busy, kMaxPolls);
    EXPECT_TRUE(IsGood(r));
    EXPECT_GT(busy, 0);
    EXPECT_GE(now() - t0, 1250ms);
    EXPECT_EQ(pos(), 0u);

    // Without IMMED, away from BOP, the rewind itself takes longer than 1.25 s.
    ASSERT_TRUE(IsGood(writeVariable(65536)));
    pf::Ns t1 = now();
    ASSERT_TRUE(IsGood(rewind()));
    EXPECT_GT(now() - t1, 1250ms);
}

TEST_F(Sim, SataAnswersOperationInProgress) {
    makeDrive("VRK-M2/MORVALE/SATA");
    ASSERT_TRUE(IsGood(writeVariable(65536)));
    ASSERT_TRUE(IsGood(rewind(true)));
    EXPECT_TRUE(IsCheck(tur(), key::kNoSense, asc::kOperationInProgress));
    std::vector<uint8_t> s;
    ASSERT_TRUE(IsGood(requestSense(s, 30)));
    EXPECT_EQ(s[12], 0x00);
    EXPECT_EQ(s[13], 0x16);
    int polls = 0;
    while (!IsGood(tur()) && polls < kMaxPolls) ++polls;
    ASSERT_LT(polls, kMaxPolls);
    ASSERT_TRUE(IsGood(requestSense(s, 30)));
    EXPECT_EQ(s[13], 0x00);
}

TEST_F(Sim, ImmediateFilemarksAndLocate) {
    makeDrive();
    for (uint32_t marks : {255u, 4096u, 204800u}) {
        ASSERT_TRUE(IsGood(rewind()));
        pf::Ns t0 = now();
        ASSERT_TRUE(IsGood(writeFilemarks(marks, true)));
        EXPECT_LT(now() - t0, 1250ms) << marks;
        // The next command waits for the marks: TEST UNIT READY is GOOD, within its 60 s.
        ScsiResult r = send({0x00, 0, 0, 0, 0, 0}, DataDirection::None, nullptr, 0, 60);
        EXPECT_TRUE(IsGood(r)) << marks;
    }
    ASSERT_TRUE(IsGood(rewind()));
    pf::Ns t1 = now();
    ASSERT_TRUE(IsGood(writeFilemarks(255)));
    EXPECT_GT(now() - t1, 1250ms);

    ASSERT_TRUE(IsGood(rewind()));
    ASSERT_TRUE(IsGood(writeVariable(65536)));
    ASSERT_TRUE(IsGood(writeFilemarks(0)));
    pf::Ns t2 = now();
    ASSERT_TRUE(IsGood(send({0x2B, 1, 0, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_LT(now() - t2, 1250ms);
    EXPECT_EQ(tur().status, status::kBusy);
    int polls = 0;
    while (tur().status == status::kBusy && polls < kMaxPolls) ++polls;
    ASSERT_LT(polls, kMaxPolls);
    ASSERT_TRUE(IsGood(space(3, 0)));
    pf::Ns t3 = now();
    ASSERT_TRUE(IsGood(locate(0)));
    EXPECT_GE(now() - t3, 1250ms);
}

TEST_F(Sim, RewindWaitsForAnImmediateErase) {
    makeDrive();
    ASSERT_TRUE(IsGood(writeVariable(512)));
    ASSERT_TRUE(IsGood(rewind()));
    pf::Ns t0 = now();
    ASSERT_TRUE(IsGood(send({0x19, 3, 0, 0, 0, 0})));  // long erase, IMMED
    EXPECT_LT(now() - t0, 1250ms);
    EXPECT_EQ(tur().status, status::kBusy);
    ASSERT_TRUE(IsGood(rewind()));
    EXPECT_GE(now() - t0, std::chrono::seconds(10)) << "the rewind came after the erase";
    std::vector<uint8_t> b;
    EXPECT_TRUE(IsCheck(readVariable(b, 512), key::kBlankCheck, asc::kEndOfData));
}

TEST_F(Sim, ACommandThatOutlivesItsTimeOutReportsTheTimeOut) {
    makeDrive();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(IsGood(writeVariable(65536)));
    pf::Ns t0 = now();
    ScsiResult r = send({0x01, 0, 0, 0, 0, 0}, DataDirection::None, nullptr, 0, 1);
    EXPECT_EQ(r.transport, Transport::TimedOut);
    EXPECT_EQ(now() - t0, 1s);
    // The drive finishes the rewind; the next command waits for it.
    ASSERT_TRUE(IsGood(tur()));
    EXPECT_GE(now() - t0, 2s);
    EXPECT_EQ(pos(), 0u);
}

TEST_F(Sim, CalibrationIsNotReadyForItsTime) {
    Drive& d = makeDrive();
    d.insertCartridge(d.newCartridge());
    pf::Ns t0 = now();
    ScsiResult r;
    int polls = 0;
    while (IsCheck(r = tur(), key::kNotReady, asc::kBecomingReady) && polls < kMaxPolls) {
        clock().sleepFor(500ms);
        ++polls;
    }
    ASSERT_LT(polls, kMaxPolls);
    pf::Ns took = now() - t0;
    EXPECT_GE(took, profileByName("VRK-M2").timing.calibration);
    EXPECT_TRUE(IsCheck(r, key::kUnitAttention, asc::kNotReadyToReady));
    EXPECT_TRUE(IsGood(tur()));
}

// The KRT drive answers TEST UNIT READY BUSY for the whole of the load and calibration, then with
// the unit attention of the medium that became ready; other commands still see it not ready.
TEST_F(Sim, AKrtDriveIsBusyWhileItLoadsAndCalibrates) {
    Drive& d = makeDrive("VRK-M2/KRT/SCSI");
    d.insertCartridge(d.newCartridge());
    pf::Ns t0 = now();
    ScsiResult r;
    int polls = 0;
    while ((r = tur()).status == status::kBusy && polls < kMaxPolls) {
        std::vector<uint8_t> b;
        EXPECT_TRUE(IsCheck(readVariable(b, 512), key::kNotReady, asc::kBecomingReady));
        clock().sleepFor(500ms);
        ++polls;
    }
    ASSERT_GT(polls, 0) << "BUSY from the first poll";
    ASSERT_LT(polls, kMaxPolls);
    const Profile krt = profileByName("VRK-M2/KRT/SCSI");
    EXPECT_GE(now() - t0, krt.timing.load + krt.timing.calibration);
    EXPECT_TRUE(IsCheck(r, key::kUnitAttention, asc::kNotReadyToReady));
    EXPECT_TRUE(IsGood(tur()));
}

TEST_F(Sim, PowerCycleGoesAwayThenRecalibrates) {
    makeDrive();
    ASSERT_TRUE(IsGood(writeVariable(512)));
    drive().powerCycle();
    EXPECT_EQ(tur().transport, Transport::Away);
    clock().sleepFor(5s);
    EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, asc::kPowerOnOccurred));
    ScsiResult r;
    int polls = 0;
    while (IsCheck(r = tur(), key::kNotReady, asc::kBecomingReady) && polls < kMaxPolls) {
        clock().sleepFor(1s);
        ++polls;
    }
    ASSERT_LT(polls, kMaxPolls);
    EXPECT_TRUE(IsGood(r));
    EXPECT_EQ(pos(), 0u);
    std::vector<uint8_t> b;
    EXPECT_TRUE(IsGood(readVariable(b, 512)));
}

// The VRK-P3 is ready again within 15 s of a power cycle: its tests wait 15 s after the reset
// and then expect media access ready from a wait that knows no calibration phase.
TEST_F(Sim, VrkP3IsReadyWithinFifteenSecondsOfAPowerCycle) {
    for (const char* profile : {"VRK-P3", "VRK-P3/VQ/SCSI"}) {
        makeDrive(profile);
        ASSERT_TRUE(IsGood(writeVariable(512)));
        drive().powerCycle();
        clock().sleepFor(15s);
        const ScsiResult attention = tur();
        ASSERT_EQ(attention.status, status::kCheckCondition) << profile;
        EXPECT_EQ(attention.sense[2] & 0x0F, key::kUnitAttention) << profile;
        EXPECT_TRUE(IsGood(tur())) << profile;
        EXPECT_EQ(pos(), 0u);
    }
    // The VRK-M2 still calibrates for longer.
    makeDrive("VRK-M2");
    drive().powerCycle();
    clock().sleepFor(15s);
    tur();
    EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kBecomingReady));
}

// The rewind timing of the VRK-P3 writes 31,000 blocks of 64 KiB of whatever the tester's buffer
// holds, with the drive's power-on compression: even blocks of zeros take half their length of
// tape, so the rewind from after them takes over 6.2 s.
TEST_F(Sim, VrkP3RewindAfterCompressibleDataTakesOverTheImmediateLimit) {
    makeDrive("VRK-P3");
    const std::vector<uint8_t> zeros(65536, 0);
    for (int i = 0; i < 31000; ++i) ASSERT_TRUE(IsGood(writeVariable(zeros))) << i;
    ASSERT_TRUE(IsGood(writeFilemarks(1)));
    const pf::Ns t0 = now();
    ASSERT_TRUE(IsGood(rewind()));
    EXPECT_GT(now() - t0, 6200ms);
}

TEST_F(Sim, CommandsFromSeveralInitiatorsRunOneAtATime) {
    makeDrive();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(IsGood(writeVariable(65536)));
    std::atomic<int64_t> turStart{0}, turEnd{0};
    std::atomic<bool> go{false};
    pf::Ns t0 = now();
    std::thread other = pf::startThread([&] {
        while (!go) std::this_thread::yield();
        clock().sleepFor(1ms);  // lets the rewind start first
        turStart = now().count();
        ScsiResult r = tur(3);
        turEnd = now().count();
        EXPECT_TRUE(IsGood(r));
    });
    go = true;
    ASSERT_TRUE(IsGood(rewind()));  // about 2 s
    pf::Ns rewound = now();
    clock().unregisterCurrentThread();
    other.join();
    clock().registerCurrentThread();
    EXPECT_LT(pf::Ns(turStart.load()) - t0, 1s);
    EXPECT_GE(pf::Ns(turEnd.load()), rewound) << "the TEST UNIT READY waited for the rewind";
}

TEST_F(Sim, DrivesRunOnTheClockTheyAreGiven) {
    auto other = pf::Clock::makeVirtual();
    DriveOptions o;
    o.clock = other;
    o.powerOnAttention = false;
    o.storeOptions.spillFolder = tmp().path();
    Drive second(profileByName("VRK-M2"), o);
    Drive& first = makeDrive();  // on the fixture context's clock
    EXPECT_EQ(&first.clock(), &clock());
    EXPECT_EQ(&second.clock(), other.get());
    pf::ClockThreadScope reg(other);
    std::vector<uint8_t> b = simtest::patternBlock(512, 1);
    ASSERT_TRUE(IsGood(sendTo(second, {0x0A, 0, 0, 2, 0, 0}, DataDirection::Out, b.data(), 512)));
    pf::Ns before = clock().now();
    ASSERT_TRUE(IsGood(sendTo(second, {0x01, 0, 0, 0, 0, 0}, DataDirection::None, nullptr, 0)));
    EXPECT_EQ(clock().now(), before) << "the other drive's rewind did not move this clock";
    EXPECT_GT(other->now(), 1s);
    EXPECT_EQ(first.position().eod, 0u);
}

}  // namespace
