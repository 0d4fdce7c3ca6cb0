// The drive-state waits and the busy sleeps against the virtual drive on the virtual clock: a drive
// that becomes ready, one that never does, one that holds or is offered a cleaning cartridge, with
// the scripted operator answering the media prompts.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "compliance/framework/utilities_family.h"
#include "tests/compliance/framework/scripted_operator.h"
#include "tests/compliance/framework/utilities_fixture.h"

namespace {

using namespace std::chrono_literals;
using vrktest::ScriptedOperator;
using vrktest::UtilitiesFixture;

// The waits take their limit in milliseconds while their messages show seconds, so this one is
// logged as "10 s."
constexpr ui32 kTenSeconds = 10000;
constexpr ui32 kFiveMinutes = 300000;

// Commands of 20 ms keep the polls without pause few.
void quickCommands(sim::Profile& p) { p.timing.commandOverhead = 20ms; }

// SetUp() attaches nothing here: a test calls start() first, which builds the drive with or
// without a cartridge and an operator that answers its prompts. Tests then judge a wait by its
// log, the opcodes received, the prompts and the virtual time.
class Waits : public UtilitiesFixture {
protected:
    // A tweak passed by a test replaces quickCommands rather than adding to it, which is why the
    // lambdas below that want short commands call it themselves.
    void start(bool loaded, const std::function<void(sim::Profile&)>& tweak = quickCommands,
               const std::string& profile = "VRK-M2") {
        connect(profile, tweak, loaded);
        // Made after connect(), because it works on the drive created there.
        operator_ = std::make_unique<ScriptedOperator>(drive_);
    }
    void TearDown() override {
        // The operator goes first, while the drive it works on still exists.
        operator_.reset();
        UtilitiesFixture::TearDown();
    }
    bool logged(const std::string& line) { return log().contains(line + "\n"); }
    sim::LoadState state() { return drive_->loadState(); }

    std::unique_ptr<ScriptedOperator> operator_;
    utilities u_;
};

// ---------------------------------------------------------------------------------------------
// Ready without a medium.

TEST_F(Waits, NonMediaReadyWithoutMediumSucceedsWithoutUnloading) {
    start(false);
    // The last argument chooses the heading: 1 logs it as a title after an empty line, 0 as a step
    // with " - " in front.
    EXPECT_EQ(0, u_.WaitNonMediaReady(kTenSeconds, 1));
    EXPECT_EQ("\nWaiting for non-media access ready state\n", log().lines().at(0));
    EXPECT_TRUE(logged(" - Succeeded waiting for non-media access ready state"));
    // 0x1B is LOAD/UNLOAD: an empty drive has nothing to eject, so none may be sent.
    EXPECT_EQ(0u, countOf(0x1B));
    EXPECT_TRUE(operator_->prompts().empty());
}

TEST_F(Waits, NonMediaReadyUnloadsADataCartridge) {
    start(true);
    EXPECT_EQ(0, u_.WaitNonMediaReady(kTenSeconds, 0));
    EXPECT_EQ(" - Waiting for non-media access ready state\n", log().lines().at(0));
    ASSERT_EQ(1u, countOf(0x1B));
    EXPECT_EQ(sim::LoadState::Empty, state());
    EXPECT_TRUE(logged(" - Setup default xfers for for initiator #1"));
    EXPECT_TRUE(logged(" - Succeeded waiting for non-media access ready state"));
    // The options are the log settings afterwards.
    EXPECT_EQ(60, sim_state().ioto);
    EXPECT_FALSE(sim_state().arm_always);
}

TEST_F(Waits, NonMediaReadyWaitsForACalibratingCartridgeThenUnloadsIt) {
    start(false);
    drive_->insertCartridge(drive_->newCartridge(), true);  // 25 s of threading and calibration
    // The caller's 10 s do not bound calibration: the cartridge needs 25 s and the wait still
    // succeeds.
    EXPECT_EQ(0, u_.WaitNonMediaReady(kTenSeconds, 1)) << log().text();
    // A poll checks for 02/04/01, becoming ready, so more than ten of these lines show repeated
    // polling and not one long sleep.
    EXPECT_GT(log().count(" - Verifing SC=0x02, ASC=0x04, ASCQ=0x01"), 10);
    EXPECT_TRUE(logged(" - No tape is being calibrated"));
    EXPECT_GE(elapsedSeconds(), 25.0);
    EXPECT_EQ(1u, countOf(0x1B));
    EXPECT_EQ(sim::LoadState::Empty, state());
}

// A cleaning cartridge is left in the drive: the wait fails and sends no unload, unlike the two
// tests above.
TEST_F(Waits, NonMediaReadyRefusesACleaningCartridge) {
    start(false);
    drive_->insertCartridge(drive_->newCartridge(drive_->defaultCartridgeSpec(sim::MediumKind::Cleaning)), false);
    EXPECT_EQ(1, u_.WaitNonMediaReady(kTenSeconds, 1));
    EXPECT_TRUE(logged(" - Cannot eject cleaning media. "));
    EXPECT_TRUE(logged(" ---------------- Processing Failed Test --------------------"));
    EXPECT_EQ(" - Failed waiting for non-media access ready state\n", log().lines().back());
    EXPECT_EQ(0u, countOf(0x1B));
}

// The calibration poll is bounded by 300 s; the message shows the caller's time-out.
TEST_F(Waits, NonMediaReadyGivesUpOnACartridgeThatNeverFinishesCalibrating) {
    start(false, [](sim::Profile& p) {
        quickCommands(p);
        // 4000 s lies far beyond the 300 s bound, so the poll ends by the bound and not by the
        // cartridge.
        p.timing.calibration = std::chrono::seconds(4000);
    });
    drive_->insertCartridge(drive_->newCartridge(), true);
    EXPECT_EQ(1, u_.WaitNonMediaReady(kTenSeconds, 1));
    EXPECT_TRUE(logged(" - Drive is calibrating for longer than: 10 s."));
    EXPECT_GE(elapsedSeconds(), 300.0);
    // Two seconds of slack cover the commands before and after the poll.
    EXPECT_LT(elapsedSeconds(), 302.0);
    EXPECT_EQ(0u, countOf(0x1B));
}

TEST_F(Waits, BusyDriveEndsTheWaitWithTheBusyMessage) {
    start(false);
    // At 20 ms a command, 10 s take at most about 500 answers, so a million BUSY answers cannot
    // run out.
    auto busy = drive_->faults().busy(1000000);
    EXPECT_EQ(1, u_.WaitNonMediaReady(kTenSeconds, 1));
    EXPECT_TRUE(logged(" - Drive is busy for longer than: 10 s."));
    EXPECT_GE(elapsedSeconds(), 10.0);
    // 0.2 s of slack is ten commands of 20 ms; a larger excess would mean that the limit is
    // checked too late.
    EXPECT_LT(elapsedSeconds(), 10.2);
}

// A drive busy for more than five minutes fails a media wait; the message shows 300.
TEST_F(Waits, MediaWaitOnADriveBusyForMoreThanFiveMinutes) {
    // One-second commands keep five minutes of polling to about 300 polls; with 20 ms there could
    // be up to 15000.
    start(true, [](sim::Profile& p) { p.timing.commandOverhead = 1s; });
    auto busy = drive_->faults().busy(1000000);
    EXPECT_EQ(1, u_.WaitMediaReady(kFiveMinutes, 1, 1));
    EXPECT_TRUE(logged(" - Drive is busy for longer than: 300 s."));
    EXPECT_EQ(" - Failed waiting for media access ready state\n", log().lines().back());
    // Busy is settled before a medium is asked for, so the operator sees nothing.
    EXPECT_TRUE(operator_->prompts().empty());
}

// An immediate rewind answered with OPERATION IN PROGRESS: the wait sleeps through it; the VRK-P3
// waits have no such phase.
TEST_F(Waits, OperationInProgressIsSleptThrough) {
    start(true, [](sim::Profile& p) {
        quickCommands(p);
        p.busyAnswer = sim::BusyAnswer::OperationInProgress;
    });
    set_fixed(0);
    // Ten blocks move the tape away from its beginning, which gives the rewind below something to
    // do.
    for (int i = 0; i < 10; ++i) ASSERT_EQ(0, write6(0x1000));
    // With a count of 0 no filemark is written, but the command makes the drive flush its buffer,
    // so the rewind has no data left to write first.
    ASSERT_EQ(0, write_fm(0, 0, 0));
    // The argument 1 asks for the immediate form, which returns while the tape is still moving;
    // the wait has to meet the drive in that state.
    ASSERT_EQ(0, rewind_tape(1));
    EXPECT_EQ(0, u_.WaitNonMediaReady(kTenSeconds, 1)) << log().text();
    EXPECT_TRUE(logged(" - Sleeping while operation in progress"));
    // A passed sense check is logged as the wait polls; more than five show that it kept asking.
    EXPECT_GT(log().count(" - Passed validation of general request sense data fields"), 5);
    EXPECT_TRUE(logged(" - OPERATION_IN_PROGRESS no longer being reported"));
    EXPECT_GE(elapsedSeconds(), 2.0);

    log().clear();
    // The same drive, idle by now, is given to the VRK-P3 utilities.
    utilitiesHvrk p3;
    EXPECT_EQ(0, p3.WaitNonMediaReady(kTenSeconds, 1));
    EXPECT_FALSE(logged(" - Sleeping while operation in progress"));
    EXPECT_TRUE(logged(" - Setup default xfers for for initiator #1"));
}

// ---------------------------------------------------------------------------------------------
// Ready with a medium.

TEST_F(Waits, FirstGenerationMediumLoadedByTheOperator) {
    start(false);
    EXPECT_EQ(0, u_.WaitVrk1MediaReady(kFiveMinutes, 0)) << log().text();
    ASSERT_EQ(1u, operator_->prompts().size());
    EXPECT_EQ(
        "This portion of the test requires the following media...\nMedia:\tVRKtape IV\nFormat:\tVRK1/TQ-80\n"
        "State:\tn/a\nLabeled:\t\"VRKtape IV\"\n\nPlease insert now, then proceed by clicking OK...waiting",
        operator_->prompts()[0].text);
    EXPECT_EQ(0u, operator_->prompts()[0].type);
    // Logged without the step prefix.
    EXPECT_TRUE(logged("This portion of the test requires the following media..."));
    EXPECT_TRUE(logged("Media:\tVRKtape IV"));
    EXPECT_TRUE(logged(" - Succeeded waiting for VRK1 media access ready state"));
    ASSERT_EQ(1u, operator_->inserted().size());
    EXPECT_EQ(0x85, operator_->inserted()[0].mediumType);
    EXPECT_EQ(0u, countOf(0x1A));  // no medium check
}

TEST_F(Waits, FirstGenerationMediumReadyAtOnceNeedsNoPrompt) {
    // The cartridge already in the drive ends the wait at once: its type is not asked for, as no
    // MODE SENSE (0x1A) goes out.
    start(true);
    EXPECT_EQ(0, u_.WaitVrk1MediaReady(kFiveMinutes, 1));
    EXPECT_TRUE(operator_->prompts().empty());
    EXPECT_EQ(0u, countOf(0x1A));
}

TEST_F(Waits, MediumNeverLoadedTimesOut) {
    start(false);
    // The operator inserts nothing after the prompt, so only the time-out can end the wait.
    operator_->setAction(ScriptedOperator::Action::Ignore);
    EXPECT_EQ(1, u_.WaitVrk1MediaReady(kTenSeconds, 1));
    EXPECT_TRUE(logged(" - Timed out waiting for drive: 10 s."));
    EXPECT_EQ(" - Failed waiting for VRK1 media access ready state\n", log().lines().back());
    // The medium is asked for once, however long the wait goes on.
    EXPECT_EQ(1u, operator_->prompts().size());
    EXPECT_GE(elapsedSeconds(), 10.0);
    EXPECT_LT(elapsedSeconds(), 12.0);
}

// media selects the prompt and hvrk the class that shows it. A null box means that the wait runs
// into its time-out without asking.
struct PromptCase {
    ui32 media;
    bool hvrk;
    const char* box;                 // nullptr: no prompt
    std::vector<std::string> lines;  // the prompt's log lines
};

// What each media selector asks the operator for (the operator loads nothing, so the wait ends by
// its time-out right after the prompt).
TEST_F(Waits, MediaSelectorsPromptForTheirMedium) {
    start(false);
    operator_->setAction(ScriptedOperator::Action::Ignore);
    // box and lines are separate because the two texts can differ: the box for 30001 has one tab
    // after "Media:" while the log has two. A row need not list every line its prompt logs.
    const std::vector<PromptCase> cases = {
        {0, false,
         "This portion of the test requires media appropriate\n for the drive with the proper format\n\n"
         "Please insert now, then proceed by clicking OK...waiting",
         {}},
        {10001, false,
         "This portion of the test requires the following media...\nMedia:\tVRKtape IV\nFormat:\tVRK1/TQ-80\n"
         "State:\tWRITE PROTECTED\nLabeled:\t\"VRKtape IV\"\n\nPlease insert now, then proceed by clicking OK...waiting",
         {" - This portion of the test requires the following media...\n", " - Media:\tVRKtape IV\n",
          " - Format:\tVRK1/TQ-80\n", " - State:\tWRITE PROTECTED\n", " - Labeled:\t\"VRKtape IV\"\n"}},
        {20001, false,
         "This portion of the test requires re-inserting the same media...\nMedia:\tDon't Care\nFormat:\tDon't Care\n"
         "State:\tn/a\nLabeled:\tn/a\n\nPlease insert now, then proceed by clicking OK...waiting",
         {" - This portion of the test requires re-inserting the same media...\n"}},
        {20008, false,
         "This portion of the test requires the following media...\nMedia:\tTQ1\nFormat:\tVRK-M2\n"
         "State:\tDegaused and WRITE PROTECTED\nLabeled:\t\"Degausable\"\n\nPlease insert now, then proceed by clicking "
         "OK...waiting",
         {" - State:\tDegaused and WRITE PROTECTED\n"}},
        {1, false,
         "This portion of the test requires the following media...\nMedia:\tTQ1\nFormat:\tTQ-160/VRK-M2\nState:\tn/a\n"
         "Labeled:\t\"TQ160 Written\" if testing a TQ-160, or\nLabeled:\t\"VRK-M2 Written\" if testing a VRK-M2\n\n"
         "Please insert now, then proceed by clicking OK...waiting",
         {" - Labeled:\t\"TQ160 Written\" if testing a TQ-160, or\n",
          " - Labeled:\t\"VRK-M2 Written\" if testing a VRK-M2\n"}},
        {20000, false, nullptr, {}},
        {20004, false, nullptr, {}},
        {30001, true,
         "This portion of the test requires the following media...\nMedia:\tHVRK3\nFormat:\tVRK-P3\nState:\tDegaussed\n"
         "Labeled:\t\"Degaussable\"\n\nPlease insert now, then proceed by clicking OK...waiting",
         {" - Media:\t\tHVRK3\n", " - Format:\tVRK-P3\n", " - State:\t\tDegaussed\n", " - Labeled:\t\"Degaussable\"\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.media);
        log().clear();
        // Prompts pile up over the rows, so each row is compared with the number before it.
        const size_t before = operator_->prompts().size();
        utilitiesHvrk p3;
        utilities& u = c.hvrk ? static_cast<utilities&>(p3) : u_;
        EXPECT_EQ(1, u.WaitMediaReady(2000, 1, c.media));
        EXPECT_TRUE(logged(" - Timed out waiting for drive: 2 s."));
        const auto prompts = operator_->prompts();
        if (!c.box) {
            EXPECT_EQ(before, prompts.size());
            continue;
        }
        ASSERT_EQ(before + 1, prompts.size());
        EXPECT_EQ(c.box, prompts.back().text);
        // Exactly one: the log was cleared for this row, so a second hit would be a repeated line.
        for (const auto& line : c.lines) EXPECT_EQ(1, log().count(line)) << line;
    }
}

// A drive gone from the bus ends a media wait at the busy poll: nobody is asked for a medium.
class MediaWaitsOnAGoneTarget : public Waits, public ::testing::WithParamInterface<bool> {};

TEST_P(MediaWaitsOnAGoneTarget, FailAtTheBusyPoll) {
    const bool hvrk = GetParam();
    // The drive starts loaded, so nothing but its absence from the bus can fail the wait.
    start(true, quickCommands, hvrk ? "VRK-P3" : "VRK-M2");
    utilitiesHvrk p3;
    utilities& u = hvrk ? static_cast<utilities&>(p3) : u_;
    {
        auto gone = drive_->faults().dropOffBus();
        EXPECT_EQ(1, u.WaitMediaReady(kFiveMinutes, 1, 1));
        EXPECT_TRUE(logged(" - The target is not responding on the bus"));
        // These two lines belong to later phases; their absence shows that the wait stopped at the
        // busy poll.
        EXPECT_FALSE(logged(" - Sleeping while operation in progress"));
        EXPECT_FALSE(logged(" - Clear out any Unit Attentions"));
        EXPECT_EQ(" - Failed waiting for media access ready state\n", log().lines().back());
        EXPECT_EQ(1, u.WaitVrk1MediaReady(kFiveMinutes, 0));
        // The log is not cleared between the two waits, so each contributes one line.
        EXPECT_EQ(2, log().count(" - The target is not responding on the bus"));
        EXPECT_TRUE(operator_->prompts().empty());
        // Both together take under 5 s although the limit is 300 s: an absent target is not polled
        // until the time-out.
        EXPECT_LT(elapsedSeconds(), 5.0);
    }
    // Back on the bus: the wait goes on as usual.
    log().clear();
    // The fault object ended with the block; the same utilities object must work again, with
    // nothing left over from the failure.
    EXPECT_EQ(0, u.WaitMediaReady(kFiveMinutes, 1, 1)) << log().text();
    EXPECT_FALSE(logged(" - The target is not responding on the bus"));
}

INSTANTIATE_TEST_SUITE_P(Families, MediaWaitsOnAGoneTarget, ::testing::Values(false, true));

// The VRK-P3 wait knows its own media only; another selector is named to the operator and fails.
TEST_F(Waits, VrkP3WaitRejectsASelectorItDoesNotKnow) {
    start(false, quickCommands, "VRK-P3");
    utilitiesHvrk p3;
    // The base class takes 20000 without a prompt, as the selector table shows, but the VRK-P3
    // class has no entry for it.
    EXPECT_EQ(1, p3.WaitMediaReady(kFiveMinutes, 1, 20000));
    ASSERT_EQ(1u, operator_->prompts().size());
    EXPECT_EQ("Did you add a new media type?  Include it in utilitiesHvrk\n", operator_->prompts()[0].text);
    EXPECT_TRUE(logged(" - Did you add a new media type? Include it in utilitiesHvrk"));
    EXPECT_TRUE(logged(" - Setup default xfers for initiator #1"));
    EXPECT_EQ(" - Failed waiting for media access ready state\n", log().lines().back());
    EXPECT_LT(elapsedSeconds(), 5.0);  // no ready poll
}

// ---------------------------------------------------------------------------------------------
// Cleaning cartridges.

TEST_F(Waits, RefusedCleaningCartridgeIsDetectedThenEjected) {
    start(false);
    // The cartridge the operator inserts will be refused: the wait must first see it arrive and
    // then see it go.
    operator_->setCleaningAccepted(false);
    EXPECT_EQ(0, u_.WaitCleaningTapeRejected(kFiveMinutes, 1, 20000)) << log().text();
    ASSERT_EQ(1u, operator_->prompts().size());
    EXPECT_EQ(
        "This portion of the test requires re-inserting the following media...\nMedia:\tTQ1 Cleaning\nFormat:\tn/a\n"
        "State:\tn/a\nLabeled:\t\"Abrasive Clean\"\n\nPlease insert now, then proceed by clicking OK...waiting",
        operator_->prompts()[0].text);
    EXPECT_TRUE(logged(" - Wait for target to detect any type of media"));
    EXPECT_TRUE(logged(" - Wait for target to reject this cleaning media"));
    EXPECT_EQ(" - Succeeded waiting cleaning tape rejected state\n", log().lines().back());
    // Empty and a null cartridge together mean that it was ejected and taken out, not just
    // unthreaded.
    EXPECT_EQ(sim::LoadState::Empty, state());
    EXPECT_EQ(nullptr, drive_->cartridge());
}

TEST_F(Waits, CleaningPromptNamesTheClothCartridgeForOtherSelectors) {
    start(false);
    operator_->setAction(ScriptedOperator::Action::Ignore);
    // Selector 20000 in the test above names the abrasive cartridge; 10000 gets the cloth one.
    // With no cartridge inserted the wait fails while it is still looking for a medium.
    EXPECT_EQ(1, u_.WaitCleaningTapeRejected(kTenSeconds, 0, 10000));
    ASSERT_EQ(1u, operator_->prompts().size());
    EXPECT_EQ("Cloth Cleaning", operator_->prompts()[0].medium);
    EXPECT_EQ("\"Cloth Clean\"", operator_->prompts()[0].labeled);
    EXPECT_TRUE(logged(" - Drive never detected cleaning media: 10 s."));
    EXPECT_EQ(" - Failed waiting for cleaning tape rejected state\n", log().lines().back());
}

TEST_F(Waits, CleaningWaitsFailOnADataCartridge) {
    start(true);
    EXPECT_EQ(1, u_.WaitCleaningTapeReady(kFiveMinutes, 1, 20000));
    EXPECT_TRUE(logged(" - The drive calibrated to a non-cleaning tape"));
    EXPECT_EQ(" - Failed waiting for cleaning tape ready state\n", log().lines().back());
    log().clear();
    // The data cartridge is still loaded from the first wait, so the second one meets the same
    // condition.
    EXPECT_EQ(1, u_.WaitCleaningTapeRejected(kFiveMinutes, 1, 20000));
    EXPECT_TRUE(logged(" - The drive calibrated to a non-cleaning tape"));
    // Covers both waits: clearing the log does not clear the operator's list.
    EXPECT_TRUE(operator_->prompts().empty());
}

// An empty drive keeps the ready wait in detection until the caller's 10 s are over, after one
// prompt.
TEST_F(Waits, CleaningCartridgeNeverInsertedIsNeverDetected) {
    start(false);
    operator_->setAction(ScriptedOperator::Action::Ignore);
    EXPECT_EQ(1, u_.WaitCleaningTapeReady(kTenSeconds, 1, 20000));
    EXPECT_EQ(1u, operator_->prompts().size());
    EXPECT_TRUE(logged(" - Drive never detected cleaning media: 10 s."));
    EXPECT_GE(elapsedSeconds(), 10.0);
}

// ---------------------------------------------------------------------------------------------
// Sleeping while busy.

TEST_F(Waits, SleepWhileBusyPollsUntilTheDriveStopsAnsweringBusy) {
    start(true);
    auto busy = drive_->faults().busy(5);
    EXPECT_EQ(0, u_.SleepWhileBusy());
    EXPECT_EQ(6u, countOf(0x00));  // five BUSY answers, then GOOD
    EXPECT_EQ(" - Passed sleeping while target is busy\n", log().lines().back());
    // The sleep leaves GOOD expected, so the next command is judged normally.
    EXPECT_EQ(0, sim_state().exp_status);
}

TEST_F(Waits, SleepWhileBusyOutlastsAnImmediateRewind) {
    start(true);
    set_fixed(0);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(0, write6(0x1000));
    ASSERT_EQ(0, write_fm(0, 0, 0));
    // Taken after the writes, whose time would otherwise count as sleep.
    const double before = elapsedSeconds();
    ASSERT_EQ(0, rewind_tape(1));
    EXPECT_EQ(0, u_.SleepWhileBusy());
    EXPECT_GE(elapsedSeconds() - before, 2.0);
    // Ready and at object 0: the sleep ended with the rewind finished, not merely with a drive
    // that accepts commands.
    EXPECT_EQ(0, test_unit_ready());
    EXPECT_EQ(0u, drive_->position().object);
}

// A LUN that is resetting answers with the system's not-ready error: still busy, not a pass.
TEST_F(Waits, SleepWhileBusyWaitsForALunThatIsAway) {
    start(true);
    drive_->goAway(3s);
    EXPECT_EQ(0, u_.SleepWhileBusy());
    EXPECT_GE(elapsedSeconds(), 3.0);
    EXPECT_NE(8u, get_f_status("TE"));
}

TEST_F(Waits, SleepWhileBusyIsBoundedAndFailsOnADeviceThatIsGone) {
    // Slow commands again keep the five minutes down to about 300 polls.
    start(true, [](sim::Profile& p) { p.timing.commandOverhead = 1s; });
    {
        auto busy = drive_->faults().busy(1000000);
        EXPECT_EQ(1, u_.SleepWhileBusy());
        EXPECT_TRUE(logged(" - Drive is busy for longer than: 300 s."));
        EXPECT_EQ(" - Failed sleeping while target is busy\n", log().lines().back());
    }
    log().clear();
    // Clears the polls of the first part, so the count below belongs to the second call.
    drive_->clear();
    auto gone = drive_->faults().dropOffBus();
    EXPECT_EQ(1, u_.SleepWhileBusy());
    EXPECT_TRUE(logged(" - Failed sleeping while target is busy"));
    EXPECT_EQ(1u, countOf(0x00));  // the first system failure ends it
}

TEST_F(Waits, SataSleepLastsWhileOperationInProgressIsReported) {
    start(true, [](sim::Profile& p) {
        quickCommands(p);
        p.busyAnswer = sim::BusyAnswer::OperationInProgress;
    });
    EXPECT_EQ(0, u_.SleepWhileBusySata());
    EXPECT_FALSE(logged(" - Validating general request sense data fields"));  // the first poll was GOOD

    set_fixed(0);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(0, write6(0x1000));
    ASSERT_EQ(0, write_fm(0, 0, 0));
    const double before = elapsedSeconds();
    ASSERT_EQ(0, rewind_tape(1));
    // The writes and the rewind are dropped from the record, and their lines from the log, so the
    // counts below belong to the sleep alone.
    drive_->clear();
    log().clear();
    EXPECT_EQ(0, u_.SleepWhileBusySata());
    EXPECT_GE(elapsedSeconds() - before, 2.0);
    EXPECT_EQ(0u, countOf(0x03));  // the sense came with each TEST UNIT READY
    EXPECT_GT(log().count(" - Passed validation of general request sense data fields"), 5);
    EXPECT_EQ(" - Passed sleeping while target is busy in SATA environment\n", log().lines().back());
}

// CHECK CONDITION is the wanted outcome here: the loaded drive answers GOOD, which makes the
// validation fail with 1, and the empty one passes with 0.
TEST_F(Waits, MediaUnloadedMeansTestUnitReadyEndsInCheckCondition) {
    start(true);
    EXPECT_EQ(1, u_.ValidateMediaUnloaded());
    EXPECT_TRUE(logged(" - Failed validation of media unloaded"));
    drive_->removeCartridge();
    log().clear();
    EXPECT_EQ(0, u_.ValidateMediaUnloaded());
    EXPECT_TRUE(logged(" - Passed validation of media unloaded"));
    // The validation leaves a time-out of 120 s behind, where the sense checks leave 60.
    EXPECT_EQ(120, sim_state().ioto);
}

}  // namespace
