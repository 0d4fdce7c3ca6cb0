// The tester at recording drives on the virtual clock: the ready loop with its unit attentions,
// conflicts, missing media and time-outs, the reprogram wait after a code download, the skip
// notices and the small helpers.
#include <gtest/gtest.h>

#include "compliance/framework/zedaz_interface.h"
#include "sim/firmware_image.h"
#include "sim/reservations.h"
#include "tests/zedaz/harness_drive_fixture.h"
#include "zedaz/CommonHBA/TesterHBA.h"
#include "zedaz/CommonVal/CdbIssuer.h"
#include "zedaz/CommonVal/DriveIdentity.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

namespace vrktest {
namespace {

// Every test runs the same way: start() connects a simulated drive and initializes the harness, a
// fault, an answer hook or a changed drive state sets the scene, and one of the tester's methods
// runs. The result is then read from its return value, the CDBs the drive received, the logs, the
// screen and the virtual clock.
class TesterTest : public HarnessDriveFixture {
protected:
    TesterTest() { keepDataOut_ = true; }  // the tests look at the data sent
    // The drive is connected before the harness initializes. ASSERT_EQ needs a void function and
    // returns only from this helper, so it does not end the calling test by itself.
    void start(const std::string& profile = "HVRK600", bool loaded = true, const std::string& ini = "") {
        connect(profile, {}, loaded);
        ASSERT_EQ(0, initialize(logsIni(ini)));
        SetCurrentTester(&tester);
    }

    // The opcodes the drive received, as two hex digits each.
    std::vector<std::string> opcodes() const {
        std::vector<std::string> out;
        for (const auto& c : cdbs()) out.push_back(c.substr(0, 2));
        return out;
    }
    size_t countOf(const std::string& cdb) const {
        size_t n = 0;
        // The comparison adds 0 or 1. The whole CDB text must match, so the same opcode with
        // another length or flag byte is not counted.
        for (const auto& c : cdbs()) n += c == cdb;
        return n;
    }

    // Another initiator's exclusive-access persistent reservation.
    void reserveForAnotherInitiator() {
        // The state is written straight into the drive's core, so no reservation command shows up
        // in cdbs(). Registration and reservation carry the same key 0x1234, which makes the
        // holder a registered initiator.
        drive_->withCore([](sim::DriveCore& core) {
            auto& s = static_cast<sim::ReservationState&>(*core.reservations);
            s.registrations[3] = 0x1234;
            s.reservation = sim::ReservationState::Persistent{3, 0x1234, 3, 0};
            return 0;
        });
    }
    bool reserved() {
        // Reading the core directly shows what the drive really holds without sending a command
        // that would disturb the recorded sequence.
        return drive_->withCore(
            [](sim::DriveCore& core) { return static_cast<sim::ReservationState&>(*core.reservations).reservation.has_value(); });
    }

    TesterHBA tester;
    ScsiCommands commands;
};

// The count of 1000000 is far beyond what these loops send, so the fault outlasts each of them.
// Callers keep the returned scope in a local variable while they need the fault.
sim::FaultScope alwaysCheck(sim::Drive& d, uint8_t opcode, sim::Sense sense) {
    return d.faults().failCommand(sim::status::kCheckCondition, sense, {.opcode = opcode, .times = 1000000});
}

// The whole command list is compared, so an extra, missing or reordered command fails the test.
// The order is PERSISTENT RESERVE IN, REQUEST SENSE, the A3/0C query with a four-byte allocation
// length, TEST UNIT READY, then REQUEST SENSE and TEST UNIT READY once more.
TEST_F(TesterTest, AReadyDriveEndsTheLoopAtOnceWithItsMedium) {
    start();
    ASSERT_TRUE(tester.LoopUntilGoodStatus(false, 1));
    EXPECT_EQ(1, MediumPresent);
    EXPECT_EQ((std::vector<std::string>{"5E 00 00 00 00 00 00 00 00 00", "03 00 00 00 30 00",
                                        "A3 0C 00 00 00 00 00 00 00 04 00 00", "00 00 00 00 00 00",
                                        "03 00 00 00 30 00", "00 00 00 00 00 00"}),
              cdbs());

    // With the block size: fixed blocks of DriveFixedBlockSize and a burst of 128.
    drive_->clear();
    ASSERT_TRUE(tester.LoopUntilGoodStatus(true, 1));
    EXPECT_EQ(512u, drive_->modeSettings().blockLength);
    // With the first argument true, a second argument of 0 selects variable blocks, which the
    // drive's mode settings show as block length 0.
    ASSERT_TRUE(tester.LoopUntilGoodStatus(true, 0));
    EXPECT_EQ(0u, drive_->modeSettings().blockLength);
}

TEST_F(TesterTest, WithoutAMediumAndNoneWantedTheLoopEndsAndTapeTestsAreSkipped) {
    start("HVRK600", false, "AskUserToLoadTape=F\r\n");
    // A known start value makes the sum visible: three skipped subtests add 3 to SkipTapeRequired
    // but only 3 - 1 = 2 to TestCount, so 10 becomes 12.
    TestCount = 10;
    ASSERT_TRUE(tester.LoopUntilGoodStatus(false, 1));
    EXPECT_EQ(0, MediumPresent);
    EXPECT_TRUE(tester.SkipIfNoTape(3));
    EXPECT_EQ(3u, SkipTapeRequired);
    EXPECT_EQ(12u, TestCount);
    EXPECT_TRUE(screenLog().contains("*****Test Requires a Tape ....Skipping for all Topologies!\r\n\r\n"));
}

TEST_F(TesterTest, WithoutAMediumTheOperatorIsAskedForOneUntilItArrives) {
    start("HVRK600", false);
    int turs = 0;
    // The hook only watches and returns false, so the drive still answers each command itself. The
    // cartridge goes in at the fifth TEST UNIT READY; other opcodes do not advance the count.
    drive_->setAnswer([&](const sim::ScsiRequest& r, sim::ScsiResult&) {
        if (r.cdb[0] == 0x00 && ++turs == 5) drive_->insertCartridge(drive_->newCartridge());
        return false;
    });
    ASSERT_TRUE(tester.LoopUntilGoodStatus(false, 1));
    EXPECT_EQ(1, MediumPresent);
    EXPECT_TRUE(screenLog().contains("No media present, please insert media.  Press Stop Test to Quit.\r\n\r\n"));
    // The new cartridge calibrated before the drive was ready.
    EXPECT_GE(elapsedSeconds(), 20.0);
}

// The drive answers every TEST UNIT READY with 2/04/01, so only the time-out can end the loop. The
// window of 240 to 250 s of virtual time proves that the loop waited the full limit and stopped
// soon after it.
TEST_F(TesterTest, ADriveThatStaysBecomingReadyEndsTheLoopWhenTheReadyTimeOutExpires) {
    start();
    auto calibrating = alwaysCheck(*drive_, 0x00, sim::Sense::fixed(sim::key::kNotReady, sim::asc::kBecomingReady));
    EXPECT_FALSE(tester.LoopUntilGoodStatus(false, 1));
    EXPECT_GE(elapsedSeconds(), 240.0);
    EXPECT_LT(elapsedSeconds(), 250.0);
    const std::string log = standardLog();
    EXPECT_NE(std::string::npos, log.find("Drive Ready Timeout Expired\r\n")) << log;
    EXPECT_NE(std::string::npos, log.find("    Actual Sense Data: SenseKey=0x2 ASC=0x04 and ASCQ=0x01\r\n"));
    EXPECT_NE(std::string::npos, log.find("*** ERROR: Failure at Line "));
    // One poll every MiscCmndFrequencyWaitingForReady (2 s).
    EXPECT_GE(countOf("00 00 00 00 00 00"), 120u);
    // This fails only if the timer is both above zero and still running, so the loop must not
    // leave a live timer behind for whoever uses it next.
    EXPECT_FALSE(read_timer() > 0 && sim_state().timer->isRunning());

}

// The fault sits on 5E, the first command of the loop, so no round gets past it. The first try and
// twenty repeats make the 21 commands counted below.
TEST_F(TesterTest, AUnitAttentionThatNeverClearsEndsTheLoopAfterTwentyRounds) {
    start();
    auto attention = alwaysCheck(*drive_, 0x5E, sim::Sense::fixed(sim::key::kUnitAttention, sim::asc::kPowerOnOrReset));
    EXPECT_FALSE(tester.LoopUntilGoodStatus(false, 1));
    EXPECT_EQ(21u, countOf("5E 00 00 00 00 00 00 00 00 00"));
    EXPECT_NE(std::string::npos,
              standardLog().find("*** ERROR: Can't Clear UA during LoopUntilGoodStatus (Sense Data Issue?)!\r\n"));
    EXPECT_NE(std::string::npos, standardLog().find("    Actual Sense Data: SenseKey=0x6 ASC=0x29 and ASCQ=0x00\r\n"));
}

TEST_F(TesterTest, AReservationOfAnotherInitiatorIsClearedOnceAndTheLoopGoesOn) {
    start();
    reserveForAnotherInitiator();
    // The fault makes A3 fail with the conflict status, whatever the drive itself would do with
    // that opcode under a foreign reservation. Without a times value it strikes once, so the
    // repeated A3 gets through.
    auto conflict = drive_->faults().failCommand(sim::status::kReservationConflict, std::nullopt, {.opcode = 0xA3});
    ASSERT_TRUE(tester.LoopUntilGoodStatus(false, 1));
    EXPECT_FALSE(reserved());
    EXPECT_EQ(1, MediumPresent);
    const std::vector<std::string> sent = cdbs();
    // The recovery sends three RELEASE commands, registers a key with 5F/06, clears all
    // registrations with 5F/03, reads keys and reservation back with 5E/00 and 5E/01, and then
    // repeats the A3 that met the conflict.
    const std::vector<std::string> clearing = {
        "17 00 00 00 00 00", "17 00 00 00 00 00", "17 00 00 00 00 00", "5F 06 00 00 00 00 00 00 18 00",
        "5F 03 00 00 00 00 00 00 18 00", "5E 00 00 00 00 00 00 00 FF 00", "5E 01 00 00 00 00 00 00 FF 00",
        "A3 0C 00 00 00 00 00 00 00 04 00 00"};
    // std::search wants one unbroken run: other commands may come before or after it, but none in
    // between.
    EXPECT_NE(sent.end(), std::search(sent.begin(), sent.end(), clearing.begin(), clearing.end()));
    // The host adapter keeps its initiator: every SetHost is refused on the screen.
    EXPECT_EQ(4, screenLog().count("SetHost(): Can't set host id on HBA!"));
    // Registration and clear carry the harness's own key in both key fields of the clear.
    for (const auto& r : drive_->received()) {
        if (r.cdb[0] == 0x5F && r.cdb[1] == 0x03) {
            // The first eight bytes of the parameter list are the reservation key and the next
            // eight the service action key; both must be equal. The data are there to compare
            // because the constructor sets keepDataOut_. The search above has already shown that
            // such a clear was sent.
            EXPECT_TRUE(std::equal(r.dataOut.begin(), r.dataOut.begin() + 8, r.dataOut.begin() + 8));
        }
    }
}

TEST_F(TesterTest, ASecondConflictEndsTheLoop) {
    start();
    reserveForAnotherInitiator();
    // Two conflicts are needed: the first is spent on the clearing sequence, the second hits the
    // repeated A3 and must end the loop instead of starting another clearing.
    auto conflict = drive_->faults().failCommand(sim::status::kReservationConflict, std::nullopt,
                                                 {.opcode = 0xA3, .times = 2});
    EXPECT_FALSE(tester.LoopUntilGoodStatus(false, 1));
    EXPECT_NE(std::string::npos, standardLog().find("*** ERROR: Reservation Conflict during LoopUntilGoodStatus!\r\n"));
}

TEST_F(TesterTest, TargetType8LoadsADriveThatWantsAnInitializingCommand) {
    start("HVRK600", true, "TargetType=8\r\n");
    bool loaded = false;
    // Until a LOAD arrives (opcode 1B with byte 4 equal to 01), TEST UNIT READY is answered here
    // with 2/04/02. Returning true makes this the answer; returning false leaves the command to
    // the drive, so the LOAD itself is really carried out.
    drive_->setAnswer([&](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] == 0x1B && r.cdb[4] == 0x01) loaded = true;
        if (r.cdb[0] != 0x00 || loaded) return false;
        res.status = sim::status::kCheckCondition;
        res.senseLength = static_cast<uint8_t>(sim::Sense::fixed(sim::key::kNotReady, sim::asc::kInitializingCommandRequired)
                                                   .encode(res.sense.data(), res.sense.size(), sim::SenseFormat{}));
        return true;
    });
    ASSERT_TRUE(tester.LoopUntilGoodStatus(false, 1));
    EXPECT_EQ(1u, countOf("1B 00 00 00 01 00"));

    // A drive that never becomes ready gets ten loads at most.
    loaded = false;
    drive_->clear();
    // The hook gives up at the first LOAD, so it cannot keep the drive unready. The fault on TEST
    // UNIT READY does, and the loop runs into its limit of ten loads.
    auto wants = alwaysCheck(*drive_, 0x00, sim::Sense::fixed(sim::key::kNotReady, sim::asc::kInitializingCommandRequired));
    EXPECT_FALSE(tester.LoopUntilGoodStatus(false, 1));
    EXPECT_EQ(10u, countOf("1B 00 00 00 01 00"));
    EXPECT_NE(std::string::npos, standardLog().find("Unexpected Sense Data, Waiting for Ready\r\n"));
}

TEST_F(TesterTest, ADumpOnlyRunTakesADriveInAnOddStateAsReady) {
    start();
    // Sense 4/44/00 is neither a wait, a load nor a missing medium. The same fault is used for
    // both calls, so DumpOnly alone turns the failure into success.
    auto odd = alwaysCheck(*drive_, 0x00, sim::Sense::fixed(sim::key::kHardwareError, sim::AscQ{0x44, 0x00}));
    EXPECT_FALSE(tester.LoopUntilGoodStatus(false, 1));
    DumpOnly = 1;
    EXPECT_TRUE(tester.LoopUntilGoodStatus(false, 1));
}

// ---- the reprogram wait ------------------------------------------------------------------------

class ReprogramWait : public TesterTest {
protected:
    // A code image for the drive, downloaded with WRITE BUFFER mode 5 through the command layer.
    void download() {
        sim::FirmwareImageSpec spec;
        spec.product = "HVRK600";
        spec.revision = "V570";
        spec.payload = sim::firmwarePayload(4096, 7);
        const std::vector<uint8_t> image = sim::makeFirmwareImage(spec);
        // The image must lie in block 0 of the buffer before WRITE BUFFER is issued. The length
        // passed both here and to the command is that of the whole built image, not of its
        // 4096-byte payload.
        ASSERT_TRUE(put_obb_block(0, static_cast<ui32>(image.size()), image.data()));
        dmarst("W");
        ASSERT_TRUE(commands.WriteBufferDataGood(5, 0, 0, static_cast<DWORD>(image.size())));
    }
};

TEST_F(ReprogramWait, AfterADownloadTheDriveComesBackWithTheMicrocodeChangedAttention) {
    start("HVRK600", false);
    download();
    // Start-up and download have already used virtual time, so the wait is measured from here and
    // not from zero.
    const double downloaded = elapsedSeconds();
    ASSERT_TRUE(tester.WaitForReprogram(true));
    EXPECT_GE(elapsedSeconds() - downloaded, 60.0);
    EXPECT_TRUE(screenLog().contains("Complete\r\n"));
    EXPECT_TRUE(screenLog().contains("    Verifying Microcode Changed UA ..."));
    EXPECT_TRUE(screenLog().contains("Passed\r\n"));
    // The attention alone would not prove the update; the revision in the drive's core shows that
    // the downloaded code is the active one.
    EXPECT_EQ("V570", drive_->withCore([](sim::DriveCore& core) { return core.identity.revision; }));
}

// The wait must end by itself when nothing answers. It shows sixteen dots for fifteen TEST UNIT
// READY commands, and 160 s over sixteen dots works out at 10 s for each.
TEST_F(ReprogramWait, ADriveThatStaysAwayGetsFifteenTestUnitReadysAndATimeOut) {
    start("HVRK600", false);
    auto gone = drive_->faults().dropOffBus();
    EXPECT_FALSE(tester.WaitForReprogram(true));
    EXPECT_EQ(15u, countOf("00 00 00 00 00 00"));
    const auto shown = screenLog().lines();
    EXPECT_EQ(16, std::count(shown.begin(), shown.end(), "."));
    EXPECT_TRUE(screenLog().contains("\r\nTimeout, Waiting for Drive to reprogram\r\n"));
    EXPECT_GE(elapsedSeconds(), 160.0);
    EXPECT_LT(elapsedSeconds(), 161.0);
}

// No download took place, so no attention is pending. With true the missing attention makes the
// result false; with false the same ready drive passes at its first TEST UNIT READY.
TEST_F(ReprogramWait, ADriveWithoutTheAttentionFailsTheCheckButNotTheWait) {
    start();
    EXPECT_FALSE(tester.WaitForReprogram(true));
    EXPECT_NE(std::string::npos, standardLog().find("Drive did not return UA for Microcode Changed!\r\n"));
    EXPECT_TRUE(screenLog().contains("Failed\r\n"));
    drive_->clear();
    EXPECT_TRUE(tester.WaitForReprogram(false));
    EXPECT_EQ(1u, countOf("00 00 00 00 00 00"));
}

// ---- notices and helpers -------------------------------------------------------------------------

TEST_F(TesterTest, SkipNoticesCountTheSkippedSubtestsOnlyWhenTheyApply) {
    start();
    ASSERT_TRUE(tester.LoopUntilGoodStatus(false, 1));
    // start() connected an HVRK600, so the family flags are cleared by hand to make those notices
    // not apply. The loop before has already set MediumPresent, which the first case relies on.
    IsHvrk600 = 0;
    IsHvrk320 = 0;
    IsUltraVrk1 = 0;
    TransportSas = 0;
    struct Case {
        const char* name;
        std::function<bool()> notice;
        bool applies;
    };
    const Case cases[] = {
        {"tape present", [&] { return tester.SkipIfNoTape(3); }, false},
        {"not a 600", [&] { return tester.SkipFor600Products(2); }, false},
        {"not a 320", [&] { return tester.SkipFor220Or320Products(2); }, false},
        {"not SAS", [&] { return tester.SkipForSasPerIni(2); }, false},
        {"no information units", [&] { return tester.SkipForInformationUnits(2); }, false},
        {"host adapter", [&] { return tester.SkipForHostAdapter(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both counters are taken anew for each case, so a case is judged by its own change alone.
        // Only the host adapter notice adds one to TestCount, and even that one leaves
        // SkippedCount() as it was.
        const DWORD tests = TestCount, skipped = SkippedCount();
        EXPECT_EQ(c.applies, c.notice());
        EXPECT_EQ(tests + (c.applies ? 1 : 0), TestCount);
        EXPECT_EQ(skipped, SkippedCount());
    }
    EXPECT_TRUE(screenLog().contains("*****Skipping Test Not Applicable to Kestrelix!\r\n\r\n"));

    IsHvrk320 = 1;
    const DWORD tests = TestCount;
    EXPECT_TRUE(tester.SkipFor220Or320Products(4));
    EXPECT_EQ(4u, SkipOlderDrive);
    // As with the missing tape, TestCount grows by one less than the number passed: 4 subtests add
    // 3, while SkipOlderDrive takes all 4.
    EXPECT_EQ(tests + 3, TestCount);

    SasNoDataCompare = 1;
    // The switch alone is not enough here: TransportSas is still 0 from above, and the comparison
    // is not skipped.
    EXPECT_FALSE(tester.SkipSasDataCompare());
    EXPECT_EQ(0u, Tester::RoundUpToMultipleOf4(0));
    EXPECT_EQ(8u, Tester::RoundUpToMultipleOf4(5));
    EXPECT_EQ(8u, Tester::RoundUpToMultipleOf4(8));
    // Key 2 stands twice to show that the first match wins, giving 20 and not 30. A key that is
    // not in the table gives 0, so a caller cannot tell it from a stored 0.
    const DWORD pairs[][2] = {{1, 10}, {2, 20}, {2, 30}};
    EXPECT_EQ(20u, Tester::LookupPair(2, pairs, 3));
    EXPECT_EQ(0u, Tester::LookupPair(9, pairs, 3));
}

TEST_F(TesterTest, TheHostAdaptersBufferSpaceIsResetOnlyWhenTheBytesDoNotFit) {
    start();
    const DWORD most = GetMaxTransferLength();
    tester.ResetBufferOffset();
    EXPECT_EQ(100u, tester.AdvanceBufferOffset(100));
    // The write pointer gets a value other than zero so that a reset can be seen. With the offset
    // at 100, most - 100 bytes fill the space exactly and leave both alone; one byte more sets
    // both to 0.
    dmaset("W", 64);
    tester.ReserveBufferSpace(most - 100);  // exactly fits
    EXPECT_EQ(100u, BufferOffset);
    EXPECT_EQ(64u, get_g_info("wrt_ptr"));
    tester.ReserveBufferSpace(most - 99);
    EXPECT_EQ(0u, BufferOffset);
    EXPECT_EQ(0u, get_g_info("wrt_ptr"));
}

TEST_F(TesterTest, ALunProbeOnTheHostAdapterEndsAfterItsBound) {
    start();
    // The host adapter addresses LUN 0 whatever the probe asks, and LUN 0 is always there.
    EXPECT_EQ(0u, tester.FindUnsupportedLun(0));
    // Each probe is an INQUIRY for eight bytes. After 256 of them without an unsupported LUN the
    // search gives up and returns 0, which here means none was found.
    EXPECT_EQ(256u, countOf("12 00 00 00 08 00"));
    EXPECT_EQ(8u, tester.FirstUnsupportedLun());
}

TEST_F(TesterTest, VariableBlocksGrowByOneOrByFourOnSasWithItsIniSwitch) {
    struct Case {
        const char* profile;
        BYTE multipleOf4;
        std::vector<std::string> writes;
    };
    // VRK-P3 takes block lengths of any granularity.
    const Case cases[] = {
        {"VRK-P3", 1, {"0A 00 00 00 05 00", "0A 00 00 00 06 00", "0A 00 00 00 07 00", "0A 00 00 00 08 00"}},
        {"VRK-P3/MORVALE/SAS", 0, {"0A 00 00 00 05 00", "0A 00 00 00 06 00", "0A 00 00 00 07 00", "0A 00 00 00 08 00"}},
        {"VRK-P3/MORVALE/SAS", 1, {"0A 00 00 00 08 00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile + std::string(c.multipleOf4 ? " multiple of 4" : ""));
        // Each case needs a drive of another profile, so the fixture is taken down and set up
        // again by hand within the one test.
        HarnessDriveFixture::TearDown();
        HarnessDriveFixture::SetUp();
        start(c.profile, true, c.multipleOf4 ? "SasVarWriteBlockSizeOnlyMultiple4=T\r\n" : "");
        ASSERT_TRUE(tester.SetEepromDefaults());
        ASSERT_TRUE(tester.LoopUntilGoodStatus(true, 0));  // variable blocks
        drive_->clear();
        // The upper bound is left out: 5 to 9 writes 5, 6, 7 and 8. On SAS with the switch, 5 is
        // rounded up to 8 and the next length, 12, is past the bound, so one write remains. The
        // first case has the switch set without SAS and still grows by one.
        ASSERT_TRUE(tester.WriteVariableBlocks(5, 9, true)) << standardLog();
        std::vector<std::string> writes;
        for (const auto& cdb : cdbs())
            if (cdb.substr(0, 2) == "0A") writes.push_back(cdb);
        EXPECT_EQ(c.writes, writes);
        // The start asked for must be the one really written, 8 after rounding and otherwise 5.
        // The next call differs in its end and its flag and must not be taken for the same blocks.
        EXPECT_TRUE(tester.WroteVariableBlocksPreviously(c.multipleOf4 && TransportSas ? 8 : 5, 9, true));
        EXPECT_FALSE(tester.WroteVariableBlocksPreviously(5, 10, false));
    }
}

TEST_F(TesterTest, TheTestPartitionsFollowTheModulesList) {
    start();
    // The entries are lower bounds: 3 is below 4 and gives 1, 4 gives 2, and 19 lies between 16
    // and 20 and gives 4. A value of 20 reaches the end of the list, which returns 255 and logs
    // 0x14.
    const BYTE list[6] = {0, 4, 10, 16, 20, 20};
    EXPECT_EQ(1, tester.CountTestPartitions(0, list));
    EXPECT_EQ(1, tester.CountTestPartitions(3, list));
    EXPECT_EQ(2, tester.CountTestPartitions(4, list));
    EXPECT_EQ(4, tester.CountTestPartitions(19, list));
    EXPECT_EQ(255, tester.CountTestPartitions(20, list));
    EXPECT_NE(std::string::npos, standardLog().find("Unexpected AdditionalPartitionsDefined 0x14 \r\n"));
    EXPECT_EQ(0, tester.GetNumberOfAdditionalPartitions());
    // GetNumberOfAdditionalPartitions() asks with a MODE SENSE for page 11h, and that must be the
    // last command sent.
    EXPECT_EQ("1A 08 11 00 FF 00", cdbs().back());
}

TEST_F(TesterTest, InformationUnitsCountUpToThreePadBytesAsTheExpectedLength) {
    start();
    ASSERT_TRUE(commands.ReadBlockLimitsGood());  // six bytes read
    // Without information units the count is returned as it is, even when it differs from the
    // expected length.
    EXPECT_EQ(6u, ScsiCommands::GetBytesRead(2));
    TransportParallel = 1;
    SupportsInformationUnits = 1;
    // Six bytes were read, so expecting 4 means two pad bytes and expecting 3 means three; both
    // return the expected length. Expecting 2 would need four, so the real 6 comes back and is
    // logged.
    EXPECT_EQ(4u, ScsiCommands::GetBytesRead(4));
    EXPECT_EQ(3u, ScsiCommands::GetBytesRead(3));
    EXPECT_EQ(6u, ScsiCommands::GetBytesRead(2));
    EXPECT_EQ(6u, ScsiCommands::GetBytesRead(0));
    EXPECT_NE(std::string::npos,
              standardLog().find("IU Mode: Too Many Pad Bytes Returned. PadBytes=4, BytesRead=6, Expected=2\r\n"));
    // One pad byte (6 - 5) passes and four (6 - 2) fail. The second argument is the block number
    // shown on the screen.
    EXPECT_TRUE(ScsiCommands::CheckBytesRead(5, 1));
    EXPECT_FALSE(ScsiCommands::CheckBytesRead(2, 9));
    EXPECT_TRUE(screenLog().contains("Block 9: Bytes Read=6, Expected=2"));
    // The checks since these were set are EXPECTs, which do not leave the test, so both are put
    // back even after a failed one.
    TransportParallel = 0;
    SupportsInformationUnits = 0;
}

TEST_F(TesterTest, AFailureNamesItsLineAndSource) {
    start();
    // ReportFailure returns false with either flag, so a caller can report and fail in one return
    // statement.
    EXPECT_FALSE(tester.ReportFailure("CommonZedaz\\TestLocateRead", 321, true));
    EXPECT_FALSE(tester.ReportFailure("CommonVal\\Tester", 45, false));
    EXPECT_FALSE(ReportFailureAt("CommonVal\\Dump", 7, true));
    const std::string log = standardLog();
    EXPECT_NE(std::string::npos, log.find("*** ERROR: Failure at Line 321 in CommonZedaz\\TestLocateRead\r\n"));
    EXPECT_NE(std::string::npos, log.find("Failure at Line 45 in CommonVal\\Tester\r\n"));
    EXPECT_NE(std::string::npos, log.find("*** ERROR: Failure at Line 7 in CommonVal\\Dump\r\n"));
    // The failure goes to the CDB log as well, where it can be read next to the commands that led
    // to it.
    EXPECT_NE(std::string::npos, cdbLog().find("*** ERROR: Failure at Line 321 in CommonZedaz\\TestLocateRead\r\n"));
}

}  // namespace
}  // namespace vrktest
