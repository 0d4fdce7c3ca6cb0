// The serial-over-SCSI console command and the repair-code removal, against the virtual drive's own
// console: buffer 0x11 takes the command, 0x36 describes the answer, and on the VRK-M2 the answer
// streams from 0x37 until a read ends in CHECK CONDITION; other drives keep it in 0x36. Refusals
// come from the drive's fault injection.
#include <gtest/gtest.h>

#include <string>

#include "compliance/framework/utilities.h"
#include "sim/asc.h"
#include "sim/sense.h"
#include "tests/compliance/framework/utilities_fixture.h"

namespace {

using vrktest::UtilitiesFixture;

// Each test connects to the drive of its profile first.
class Console : public UtilitiesFixture {
protected:
    Console() { keepDataOut_ = true; }  // the tests look at the data sent
    bool logged(const std::string& line) { return log().contains(line + "\n"); }
    std::vector<devicetest::Received> ofOpcode(uint8_t op) {
        std::vector<devicetest::Received> out;
        for (const auto& r : drive_->received())
            if (r.cdb[0] == op) out.push_back(r);
        return out;
    }
    utilities u_;
};

TEST_F(Console, CommandIsTrimmedPaddedAndItsAnswerReadUntilTheDriveEndsIt) {
    connect();
    // 0x3000 bytes of the drive's test pattern: one full read of 0x2000, then the end.
    EXPECT_EQ(0, u_.SendSosCommand("  xfertest 3000", 1));
    EXPECT_TRUE(logged(" - Sending SOS command: \"  xfertest 3000\""));
    EXPECT_TRUE(logged(" - Command issued after processing: \"xfertest 3000\""));
    const auto writes = ofOpcode(0x3B);
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ((std::vector<uint8_t>{0x3B, 0x02, 0x11, 0, 0, 0, 0, 0, 16, 0}), writes[0].cdb);
    const std::string text = "xfertest 3000";
    std::vector<uint8_t> payload(text.begin(), text.end());
    payload.resize(16, 0);
    EXPECT_EQ(payload, writes[0].dataOut);
    const auto reads = ofOpcode(0x3C);
    ASSERT_EQ(3u, reads.size());  // the descriptor, the first part, the rest that ends the answer
    EXPECT_EQ((std::vector<uint8_t>{0x3C, 0x03, 0x36, 0, 0, 0, 0, 0x20, 0, 0}), reads[0].cdb);
    EXPECT_EQ((std::vector<uint8_t>{0x3C, 0x02, 0x37, 0, 0, 0, 0, 0x20, 0, 0}), reads[1].cdb);
    EXPECT_EQ(reads[1].cdb, reads[2].cdb);
    EXPECT_EQ(" - Passed sending Serial-Over-SCSI (SOS)\n", log().lines().back());
}

TEST_F(Console, PaddingAlwaysEndsTheTextWithAZero) {
    connect();
    EXPECT_EQ(0, u_.SendSosCommand("   ", 1));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0}), ofOpcode(0x3B).at(0).dataOut);
    drive_->clear();
    EXPECT_EQ(0, u_.SendSosCommand("ver", 1));
    EXPECT_EQ((std::vector<uint8_t>{'v', 'e', 'r', 0}), ofOpcode(0x3B).at(0).dataOut);
}

// A drive that keeps the answer in 0x36 reports its length there: nothing is streamed.
TEST_F(Console, AnswerWithACapacityIsNotStreamed) {
    connect("VRK-P3");
    EXPECT_EQ(0, u_.SendSosCommand("help", 1));
    const auto reads = ofOpcode(0x3C);
    ASSERT_EQ(1u, reads.size());
    EXPECT_EQ(0x36, reads[0].cdb[2]);
}

// A console that does not end its answer is given up after a bounded number of reads: the drive's
// longest test pattern takes 2,048 reads of 0x2000.
TEST_F(Console, EndlessAnswerFailsTheCommand) {
    connect();
    EXPECT_EQ(1, u_.SendSosCommand("xfertest FFFFFF", 1));
    EXPECT_TRUE(logged(" - The console answer did not end after 512 reads"));
    EXPECT_EQ(" - Failed sending Serial-Over-SCSI (SOS)\n", log().lines().back());
    EXPECT_EQ(513u, ofOpcode(0x3C).size());
}

TEST_F(Console, DriveWithoutTheConsoleFailsTheCommandWithoutADump) {
    connect("VRK-M2", [](sim::Profile& p) { p.hasConsole = false; });
    EXPECT_EQ(1, u_.SendSosCommand("help", 1));
    EXPECT_EQ(1u, ofOpcode(0x3B).size());
    EXPECT_TRUE(ofOpcode(0x3C).empty());
    EXPECT_FALSE(log().contains("Processing Failed Test"));
    EXPECT_EQ(" - Failed sending Serial-Over-SCSI (SOS)\n", log().lines().back());
}

TEST_F(Console, RepairCodeRemovalSendsPage99ThenTheSelfTest) {
    connect();
    EXPECT_EQ(0, u_.RemoveRepairCode());
    const auto diags = ofOpcode(0x1D);
    ASSERT_EQ(2u, diags.size());
    EXPECT_EQ((std::vector<uint8_t>{0x1D, 0x10, 0, 0, 22, 0}), diags[0].cdb);
    std::vector<uint8_t> page(22, 0);
    page[0] = 0x99, page[3] = 0x12, page[4] = 0x08;
    EXPECT_EQ(page, diags[0].dataOut);
    EXPECT_EQ((std::vector<uint8_t>{0x1D, 0x04, 0, 0, 0, 0}), diags[1].cdb);
    EXPECT_TRUE(logged(" - Verify the repair code was removed"));

    // A drive that refuses the page: no self-test follows and nothing is dumped.
    drive_->clear();
    log().clear();
    auto refused = drive_->faults().failCommand(
        sim::status::kCheckCondition,
        sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInParameterList), {.opcode = 0x1D});
    EXPECT_EQ(1, u_.RemoveRepairCode());
    EXPECT_EQ(1u, refused.fired());
    EXPECT_EQ(1u, ofOpcode(0x1D).size());
    EXPECT_FALSE(log().contains("Processing Failed Test"));
}

}  // namespace
