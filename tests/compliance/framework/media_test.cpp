// With the drive's mode and log pages: the medium check after the media waits (the operator
// loads what the prompt asks for, or a wrong medium), the cleaning cartridge's mode data, the PER
// bit and the informational-exceptions page, the log pages set to non-default values.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "compliance/framework/utilities_family.h"
#include "tests/compliance/framework/scripted_operator.h"
#include "tests/compliance/framework/utilities_fixture.h"

namespace {

using namespace std::chrono_literals;
using vrktest::ScriptedOperator;
using vrktest::UtilitiesFixture;

constexpr ui32 kFiveMinutes = 300000;

class Media : public UtilitiesFixture {
protected:
    void start(bool loaded, const std::string& profile = "VRK-M2") {
        connect(profile, [](sim::Profile& p) { p.timing.commandOverhead = 20ms; }, loaded);
        operator_ = std::make_unique<ScriptedOperator>(drive_);
    }
    void TearDown() override {
        operator_.reset();
        UtilitiesFixture::TearDown();
    }
    bool logged(const std::string& line) { return log().contains(line + "\n"); }

    std::unique_ptr<ScriptedOperator> operator_;
    utilities u_;
};

TEST_F(Media, MediumReadyAtOnceIsStillChecked) {
    start(true);
    EXPECT_EQ(0, u_.WaitMediaReady(kFiveMinutes, 1, 1)) << log().text();
    EXPECT_TRUE(operator_->prompts().empty());
    EXPECT_EQ(1u, countOf(0x1A));
    EXPECT_TRUE(logged(" - Dont' care about tape type and density format"));
    EXPECT_EQ(" - Succeeded waiting for media access ready state\n", log().lines().back());
}

TEST_F(Media, OperatorLoadsTheWriteProtectedMediumAskedFor) {
    start(false);
    EXPECT_EQ(0, u_.WaitMediaReady(kFiveMinutes, 1, 20003)) << log().text();
    ASSERT_EQ(1u, operator_->prompts().size());
    EXPECT_EQ("WRITE PROTECTED", operator_->prompts()[0].state);
    ASSERT_NE(nullptr, drive_->cartridge());
    EXPECT_TRUE(drive_->cartridge()->writeProtected());
    EXPECT_TRUE(logged(" - Verifying VRK-2 media/TQ-160 density"));
    EXPECT_TRUE(logged(" - Passed verifying proper media and media format"));
}

TEST_F(Media, WrongMediumFailsTheWait) {
    start(false);
    operator_->setPick([](sim::CartridgeSpec& s) { s.mediumType = 0x85, s.density = 0x40; });
    EXPECT_EQ(1, u_.WaitMediaReady(kFiveMinutes, 1, 20002));
    EXPECT_TRUE(logged(" - Incorrect type of media, cannot proceed"));
    EXPECT_TRUE(logged(" - Z-Edaz read buffer contains mode sense (CDB-6)"));
    EXPECT_EQ(" - Failed waiting for media access ready state\n", log().lines().back());

    operator_->setPick([](sim::CartridgeSpec& s) { s.density = 0x42; });
    drive_->removeCartridge();
    log().clear();
    EXPECT_EQ(1, u_.WaitMediaReady(kFiveMinutes, 1, 20002));
    EXPECT_TRUE(logged(" - Incorrect type of density, cannot proceed"));
}

TEST_F(Media, WormMediumIsCheckedByItsMediumTypeAttribute) {
    start(false);
    EXPECT_EQ(0, u_.WaitMediaReady(kFiveMinutes, 1, 20009)) << log().text();
    EXPECT_TRUE(logged(" - Verifying VRK-2 media/VRK3 density with WORM format"));
    EXPECT_EQ(1u, countOf(0xCC));
    // A cartridge of the right format that is not WORM.
    operator_->setPick([](sim::CartridgeSpec& s) { s.worm = false; });
    drive_->removeCartridge();
    log().clear();
    EXPECT_EQ(1, u_.WaitMediaReady(kFiveMinutes, 1, 20010));
    EXPECT_TRUE(logged(" - MEDIUM TYPE attribute reporting wrong media type"));
    EXPECT_TRUE(logged(" - Seeking media type 0x80, target reporting 0x00"));
}

// Selector 20000 shows no prompt: the ready poll waits for a cartridge loaded meanwhile.
TEST_F(Media, NoPromptSelectorWaitsForAMediumLoadedMeanwhile) {
    start(false);
    auto drive = drive_;
    std::thread loader = pf::startThread([&clock = clock(), drive] {
        clock.sleepFor(40s);
        drive->insertCartridge(drive->newCartridge(), true);
    });
    EXPECT_EQ(0, u_.WaitMediaReady(kFiveMinutes, 0, 20000)) << log().text();
    loader.join();
    EXPECT_TRUE(operator_->prompts().empty());
    EXPECT_GE(elapsedSeconds(), 40.0 + 25.0);
}

// Asked whether the front panel's eject fails, the operator presses the button: Yes while the
// drive holds on to its cartridge (removal prevented), No when the cartridge came out.
TEST_F(Media, OperatorTriesTheFrontPanelEjectBeforeAnsweringWhetherItFails) {
    start(true, "VRK-M2/KRT/SCSI");
    const CString box = "Attempts to UNLOAD a tape using the front panel should\nFAIL, please verify this action for "
                        "init. #1...\n\nclick YES if UNLOADs fail, otherwise click NO";
    u_.SetCmdOptions("LOGC", "LOGC", 1, 60, 0, 0);
    ASSERT_EQ(0, cdb6(0x1E, 0, 0, 0, 1, 0));  // prevent
    EXPECT_EQ(IDYES, u_.PromptOperator(box, MB_YESNO));
    EXPECT_NE(nullptr, drive_->cartridge());
    ASSERT_EQ(0, cdb6(0x1E, 0, 0, 0, 0, 0));  // allow
    EXPECT_EQ(IDNO, u_.PromptOperator(box, MB_YESNO));
    EXPECT_EQ(nullptr, drive_->cartridge());
    ASSERT_EQ(2u, operator_->prompts().size());
    EXPECT_EQ(IDYES, operator_->prompts()[0].answer);
    EXPECT_EQ(IDNO, operator_->prompts()[1].answer);
}

TEST_F(Media, AcceptedCleaningCartridgeIsDetectedAndItsModeDataChecked) {
    start(false);
    EXPECT_EQ(0, u_.WaitCleaningTapeReady(kFiveMinutes, 1, 20000)) << log().text();
    EXPECT_EQ("TQ1 Cleaning", operator_->prompts().at(0).medium);
    EXPECT_TRUE(logged(" - Verifying cleaning media/unknown density"));
    EXPECT_EQ(" - Succeeded waiting cleaning tape ready state\n", log().lines().back());
}

TEST_F(Media, DegaussedVrkP3MediumMustReadAsBlank) {
    start(false, "VRK-P3");
    utilitiesHvrk p3;
    EXPECT_EQ(0, p3.WaitMediaReady(kFiveMinutes, 1, 30001)) << log().text();
    EXPECT_EQ("Degaussed", operator_->prompts().at(0).state);
    EXPECT_TRUE(logged(" - Verifying HVRK3 degaussed media/HVRK3 density"));
    EXPECT_TRUE(logged(" - A degaussed tape should be blank; read EOD"));
    EXPECT_TRUE(logged(" - Verifing SC=0x08, ASC=0x00, ASCQ=0x05"));
    EXPECT_FALSE(logged(" - Sleeping while operation in progress"));
    // Any other selector reads the mode data and checks nothing more.
    log().clear();
    EXPECT_EQ(0, p3.VerifyMediaDensity(kFiveMinutes, 1));
    EXPECT_TRUE(logged(" - Dont' care about tape type and density format"));
}

TEST_F(Media, PerBitIsSetAndClearedUnderLunZero) {
    start(true);
    // SetPerBit is the same operation under the name the tests of some layers use.
    const std::vector<std::pair<bool, i16>> steps = {{false, 1}, {false, 0}, {true, 1}, {true, 0}};
    for (auto [viaSetPerBit, per] : steps) {
        SCOPED_TRACE(std::to_string(viaSetPerBit) + "/" + std::to_string(per));
        log().clear();
        EXPECT_EQ(0, viaSetPerBit ? u_.SetPerBit(per) : u_.ChangeLun(per)) << log().text();
        EXPECT_TRUE(logged(" - Changing the LUN from 0 to 0"));
        EXPECT_TRUE(logged(" - Changing the LUN from 0 back to 0"));
        ASSERT_EQ(0, u_.GetModePage6(0, 0x01, 24));
        EXPECT_EQ(per == 1, (get_byte("R", 14) & 0x04) != 0);
    }
}

// DExcpt and MRIE stay in the page; TEST is the drive's trigger (it reads back 0) and raises a test
// event that MRIE 4 reports at the next LOG SENSE of the TapeAlert page.
TEST_F(Media, TapeAlertSettingsAreWrittenToTheInformationalExceptionsPage) {
    start(true);
    EXPECT_EQ(0, u_.ChangeTapeAlertFlag(0, 1, 0, 3, 0, 0)) << log().text();
    EXPECT_TRUE(logged(" - PER=0, DExcpt=1, Test=0, MRIE=0x03"));
    ASSERT_EQ(0, u_.GetModePage6(0, 0x1C, 24));
    EXPECT_EQ(0x08, get_byte("R", 14) & 0x0C);
    EXPECT_EQ(3, get_byte("R", 15) & 0x0F);

    EXPECT_EQ(0, u_.ChangeTapeAlertFlag(0, 0, 1, 4, 0x7FFF, 0)) << log().text();
    EXPECT_TRUE(logged(" - Changing tape alert flag #32767(0x7FFF)"));
    ASSERT_EQ(0, u_.GetModePage6(0, 0x1C, 24));
    EXPECT_EQ(0x00, get_byte("R", 14) & 0x0C);
    EXPECT_EQ(4, get_byte("R", 15) & 0x0F);
    set_exp_status(2);
    dmarst("A");
    EXPECT_EQ(0, log_sense(0, 0, 1, 0x2E, 0, 255));
    EXPECT_EQ(0x01, get_byte("S", 2) & 0x0F);
    EXPECT_EQ(0x5D, get_byte("S", 12));
    set_exp_status(0);
}

TEST_F(Media, EveryPageControlOfTheCounterPagesIsWritten) {
    start(true);
    EXPECT_EQ(0, u_.SetAllPcsNonDefault()) << log().text();
    EXPECT_EQ(9u, countOf(0x4C));
    EXPECT_TRUE(logged(" - PC(0x32)'s def. cum param = thres. param."));
    drive_->clear();
    utilitiesHvrk p3;
    log().clear();
    EXPECT_EQ(0, p3.SetAllPcsNonDefault());
    EXPECT_EQ(8u, countOf(0x4C));
    EXPECT_FALSE(log().contains("0x32"));
}

// A device at another LUN: the medium is not checked at all.
class MediaAtLunOne : public UtilitiesFixture {};

TEST_F(MediaAtLunOne, MediumCheckPassesWithoutReading) {
    drive_ = makeDrive("VRK-M2");
    attach(addAdapter(), drive_, 0, 1);
    dev_ = open(0);
    ASSERT_TRUE(dev_);
    makeCurrent();
    drive_->clear();
    ASSERT_EQ(1u, get_g_info("lun"));
    utilities u;
    EXPECT_EQ(0, u.VerifyMediaDensity(kFiveMinutes, 20002));
    EXPECT_EQ(0u, drive_->count());
    EXPECT_TRUE(log().contains(" - Passed verifying proper media and media format\n"));
}

}  // namespace
