// The serial-over-SCSI console command and the repair-code removal. A small drive side answers those
// requests in front of the model, so that each test shapes the answer it needs: buffer 0x11 takes
// the command, 0x36 describes the answer, 0x37 streams it until a read ends in CHECK CONDITION;
// page 0x99 is accepted or refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compliance/framework/utilities.h"
#include "tests/compliance/framework/utilities_fixture.h"

namespace {

using vrktest::UtilitiesFixture;

struct ConsoleSide {
    uint32_t capacity = 0;  // what the descriptor of 0x36 reports
    int streamReads = 2;    // good reads of 0x37 before the one that ends the answer; -1 never ends
    int reads = 0;
    bool acceptPage99 = true;

    bool operator()(const sim::ScsiRequest& r, sim::ScsiResult& res) {
        const uint8_t* c = r.cdb;
        if (c[0] == 0x3B && c[2] == 0x11) {
            res.transferred = r.transferLength;
            return true;
        }
        if (c[0] == 0x3C && c[2] == 0x36) {
            const uint8_t d[4] = {0, uint8_t(capacity >> 16), uint8_t(capacity >> 8), uint8_t(capacity)};
            res.transferred = std::min<uint32_t>(4, r.transferLength);
            std::memcpy(r.data, d, res.transferred);
            return true;
        }
        if (c[0] == 0x3C && c[2] == 0x37) {
            if (streamReads >= 0 && reads++ >= streamReads) {
                res.status = sim::status::kCheckCondition;
                res.senseLength = 18;
                res.sense[0] = 0x70;
                res.sense[7] = 10;
                res.sense[13] = 0x05;
                return true;
            }
            std::memset(r.data, 'x', r.transferLength);
            res.transferred = r.transferLength;
            return true;
        }
        if (c[0] == 0x1D && (c[1] & 0x10) && r.data && r.data[0] == 0x99) {
            if (!acceptPage99) {
                res.status = sim::status::kCheckCondition;
                res.senseLength = 18;
                res.sense[0] = 0x70;
                res.sense[2] = 0x05;
                res.sense[7] = 10;
                res.sense[12] = 0x26;
                return true;
            }
            res.transferred = r.transferLength;
            return true;
        }
        return false;
    }
};

class Console : public UtilitiesFixture {
protected:
    void SetUp() override {
        UtilitiesFixture::SetUp();
        connect();
        drive_->setAnswer([this](const sim::ScsiRequest& r, sim::ScsiResult& res) { return side_(r, res); });
    }
    bool logged(const std::string& line) { return log().contains(line + "\n"); }
    std::vector<devicetest::Received> ofOpcode(uint8_t op) {
        std::vector<devicetest::Received> out;
        for (const auto& r : drive_->received())
            if (r.cdb[0] == op) out.push_back(r);
        return out;
    }
    ConsoleSide side_;
    utilities u_;
};

TEST_F(Console, CommandIsTrimmedPaddedAndItsAnswerReadUntilTheDriveEndsIt) {
    EXPECT_EQ(0, u_.SendSosCommand("  help", 1));
    EXPECT_TRUE(logged(" - Sending SOS command: \"  help\""));
    EXPECT_TRUE(logged(" - Command issued after processing: \"help\""));
    const auto writes = ofOpcode(0x3B);
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ((std::vector<uint8_t>{0x3B, 0x02, 0x11, 0, 0, 0, 0, 0, 8, 0}), writes[0].cdb);
    EXPECT_EQ((std::vector<uint8_t>{'h', 'e', 'l', 'p', 0, 0, 0, 0}), writes[0].dataOut);
    const auto reads = ofOpcode(0x3C);
    ASSERT_EQ(4u, reads.size());  // the descriptor, two parts of the answer, the end
    EXPECT_EQ((std::vector<uint8_t>{0x3C, 0x03, 0x36, 0, 0, 0, 0, 0x20, 0, 0}), reads[0].cdb);
    EXPECT_EQ((std::vector<uint8_t>{0x3C, 0x02, 0x37, 0, 0, 0, 0, 0x20, 0, 0}), reads[3].cdb);
    EXPECT_EQ(" - Passed sending Serial-Over-SCSI (SOS)\n", log().lines().back());
}

TEST_F(Console, PaddingAlwaysEndsTheTextWithAZero) {
    EXPECT_EQ(0, u_.SendSosCommand("   ", 1));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0}), ofOpcode(0x3B).at(0).dataOut);
    drive_->clear();
    EXPECT_EQ(0, u_.SendSosCommand("ver", 1));
    EXPECT_EQ((std::vector<uint8_t>{'v', 'e', 'r', 0}), ofOpcode(0x3B).at(0).dataOut);
}

TEST_F(Console, AnswerWithACapacityIsNotStreamed) {
    side_.capacity = 0x40;
    EXPECT_EQ(0, u_.SendSosCommand("help", 1));
    EXPECT_EQ(1u, ofOpcode(0x3C).size());
}

// A console that never ends its answer is given up after a bounded number of reads.
TEST_F(Console, EndlessAnswerFailsTheCommand) {
    side_.streamReads = -1;
    EXPECT_EQ(1, u_.SendSosCommand("dump", 1));
    EXPECT_TRUE(logged(" - The console answer did not end after 512 reads"));
    EXPECT_EQ(" - Failed sending Serial-Over-SCSI (SOS)\n", log().lines().back());
    EXPECT_EQ(513u, ofOpcode(0x3C).size());
}

TEST_F(Console, DriveWithoutTheConsoleFailsTheCommandWithoutADump) {
    // A drive without the console refuses the command buffer.
    drive_->setAnswer([](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] != 0x3B || r.cdb[2] != 0x11) return false;
        res.status = sim::status::kCheckCondition;
        res.senseLength = 18;
        res.sense[0] = 0x70;
        res.sense[2] = 0x05;
        res.sense[7] = 10;
        res.sense[12] = 0x24;
        return true;
    });
    EXPECT_EQ(1, u_.SendSosCommand("help", 1));
    EXPECT_FALSE(log().contains("Processing Failed Test"));
    EXPECT_EQ(" - Failed sending Serial-Over-SCSI (SOS)\n", log().lines().back());
}

TEST_F(Console, RepairCodeRemovalSendsPage99ThenTheSelfTest) {
    EXPECT_EQ(0, u_.RemoveRepairCode());
    const auto diags = ofOpcode(0x1D);
    ASSERT_EQ(2u, diags.size());
    EXPECT_EQ((std::vector<uint8_t>{0x1D, 0x10, 0, 0, 22, 0}), diags[0].cdb);
    std::vector<uint8_t> page(22, 0);
    page[0] = 0x99, page[3] = 0x12, page[4] = 0x08;
    EXPECT_EQ(page, diags[0].dataOut);
    EXPECT_EQ((std::vector<uint8_t>{0x1D, 0x04, 0, 0, 0, 0}), diags[1].cdb);
    EXPECT_TRUE(logged(" - Verify the repair code was removed"));

    drive_->clear();
    side_.acceptPage99 = false;
    log().clear();
    EXPECT_EQ(1, u_.RemoveRepairCode());
    EXPECT_EQ(1u, ofOpcode(0x1D).size());
    EXPECT_FALSE(log().contains("Processing Failed Test"));
}

}  // namespace
