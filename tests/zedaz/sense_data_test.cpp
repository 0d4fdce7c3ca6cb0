// The harness's sense data: the REQUEST SENSE fetch at a virtual VRK-P3 (its time-out, the caller's
// expected status), the expected-sense table and checks, the accessors and the printed dump.
#include <gtest/gtest.h>

#include <cstring>

#include "compliance/framework/zedaz_interface.h"
#include "platform/afx/core/afxexcept.h"
#include "tests/zedaz/harness_drive_fixture.h"
#include "zedaz/CommonVal/CdbIssuer.h"
#include "zedaz/CommonVal/SenseData.h"
#include "zedaz/ScsiCommands.h"

namespace vrktest {
namespace {

class SenseData : public HarnessDriveFixture {
protected:
    void SetUp() override {
        HarnessDriveFixture::SetUp();
        connect("VRK-P3");
        ASSERT_EQ(0, initialize(logsIni()));
        drive_->clear();
    }

    // SenseCopy made of the bytes given from offset 0, the rest zero.
    static void setSense(std::initializer_list<uint8_t> bytes) {
        std::memset(SenseCopy, 0, sizeof SenseCopy);
        size_t i = 0;
        for (uint8_t b : bytes) SenseCopy[i++] = b;
    }
    // Fixed-format sense of key, ASC and ASCQ, with the bits of byte 2 above the key.
    static void setSense(uint8_t key, uint8_t asc, uint8_t ascq, uint8_t bits = 0) {
        setSense({0x70, 0, static_cast<uint8_t>(bits | key), 0, 0, 0, 0, 0x16, 0, 0, 0, 0, asc, ascq});
    }

    // The standard log, the CDB log and the screen, as they stand now.
    struct Outputs {
        std::string standard, cdb, screen;
    };
    Outputs outputs() { return {standardLog(), cdbLog(), screen()}; }
    // What each output gained since `before`.
    Outputs gained(const Outputs& before) {
        const Outputs now = outputs();
        return {now.standard.substr(before.standard.size()), now.cdb.substr(before.cdb.size()),
                now.screen.substr(before.screen.size())};
    }
};

TEST_F(SenseData, TheTableHas58RowsAndItsFirstThreeShareNoSense) {
    ASSERT_EQ(58, ExpectedSenseCount);
    struct Row {
        int row;
        DWORD key;
        BYTE asc, ascq;
        const char* name;
    };
    const Row rows[] = {
        {0, 0, 0x00, 0x00, "No Sense"},
        {1, 0, 0x00, 0x00, "ILI -- Overrun"},
        {2, 0, 0x00, 0x00, "ILI -- Underrun"},
        {5, 0, 0x00, 0x03, "SetMark Ecountered"},
        {10, 0, 0x5D, 0xFF, "False Exception Condition"},
        {20, 2, 0x3A, 0x00, "Medium Not Present"},
        {28, 5, 0x26, 0x8D, "Invalid Code Image"},
        {33, 6, 0x29, 0x00, "Reset Occurred"},
        {34, 6, 0x29, 0x01, "Power On Occurred"},
        {42, 6, 0x3F, 0x01, "Microcode has been Changed"},
        {43, 8, 0x00, 0x05, "EOD Detected"},
        {55, 11, 0x4B, 0x83, "STK Aborted Cmd, no Dataout"},
        {57, 11, 0xFF, 0x00, "Message or Invalid Message Error"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        const ExpectedSense& e = ExpectedSenseTable[r.row];
        EXPECT_EQ(r.key, e.key);
        EXPECT_EQ(r.asc, e.asc);
        EXPECT_EQ(r.ascq, e.ascq);
        EXPECT_STREQ(r.name, e.name);
    }
}

TEST_F(SenseData, RowZeroPassesWithIliAndPrintsTheDumpOnlyWhenVerbose) {
    setSense(0, 0, 0, 0x20);
    RequestSenseCommand sense;
    Outputs before = outputs();
    EXPECT_TRUE(sense.CheckExpectedSense(0, 0));
    Outputs added = gained(before);
    EXPECT_EQ("", added.standard);
    EXPECT_EQ("", added.screen);

    before = outputs();
    EXPECT_TRUE(sense.CheckExpectedSense(0, 1));
    added = gained(before);
    EXPECT_NE(std::string::npos, added.standard.find("      FM=0 EOM=0 ILI=1 InfoBytes=0x00000000 AddSnsLen=22\r\n"));
    EXPECT_NE(std::string::npos, added.cdb.find("    Actual Sense Data: SenseKey=0x0 ASC=0x00 and ASCQ=0x00\r\n"));
    EXPECT_NE(std::string::npos, added.screen.find("    Actual Sense Data: SenseKey=0x0 ASC=0x00 and ASCQ=0x00\r\n"));
    // A match names no expectation.
    EXPECT_EQ(std::string::npos, added.standard.find("Expected SenseKey"));

    // Rows 1 and 2 differ from row 0 in their names alone; without FM, EOM or ILI a verbose match is silent.
    setSense(0, 0, 0);
    before = outputs();
    EXPECT_TRUE(sense.CheckExpectedSense(1, 1));
    EXPECT_TRUE(sense.CheckExpectedSense(2, 1));
    EXPECT_EQ("", gained(before).standard);
}

TEST_F(SenseData, PowerOnPassesRow34AndFailsRow33WithTheExpectationNamed) {
    setSense(6, 0x29, 0x01);
    RequestSenseCommand sense;
    EXPECT_TRUE(sense.CheckExpectedSense(34, 1));
    Outputs before = outputs();
    EXPECT_FALSE(sense.CheckExpectedSense(33, 1));
    const Outputs added = gained(before);
    const std::string expected = "Expected SenseKey: 0x6 ASC: 0x29 and ASCQ: 0x00\r\n";
    const std::string dump = "    Actual Sense Data: SenseKey=0x6 ASC=0x29 and ASCQ=0x01\r\n";
    EXPECT_NE(std::string::npos, added.standard.find(dump + "      FM=0"));
    EXPECT_NE(std::string::npos, added.standard.find(expected));
    EXPECT_NE(std::string::npos, added.cdb.find(expected));
    EXPECT_EQ(std::string::npos, added.screen.find("Expected SenseKey"));  // the expectation is not shown
    EXPECT_NE(std::string::npos, added.screen.find(dump));
    // Key, ASC and ASCQ are each compared: a difference in any one fails.
    EXPECT_TRUE(sense.CheckSense(6, 0x29, 0x01, 0));
    EXPECT_FALSE(sense.CheckSense(7, 0x29, 0x01, 0));
    EXPECT_FALSE(sense.CheckSense(6, 0x28, 0x01, 0));
    EXPECT_FALSE(sense.CheckSense(6, 0x29, 0x02, 0));
    // The key is the low nibble of byte 2, whatever the bits above it.
    setSense(6, 0x29, 0x01, 0xE0);
    EXPECT_TRUE(sense.CheckExpectedSense(34, 0));
    // A row outside the table matches nothing.
    EXPECT_FALSE(sense.CheckExpectedSense(58, 0));
    EXPECT_FALSE(sense.CheckExpectedSense(-1, 0));
}

TEST_F(SenseData, NotVerboseChecksPrintNothingEitherWay) {
    setSense(2, 0x3A, 0x00, 0xE0);
    RequestSenseCommand sense;
    const Outputs before = outputs();
    EXPECT_TRUE(sense.CheckSense(2, 0x3A, 0x00, 0));
    EXPECT_FALSE(sense.CheckSense(0, 0, 0, 0));
    EXPECT_TRUE(sense.CheckExpectedSense(20, 0));
    EXPECT_FALSE(sense.CheckExpectedSense(0, 0));
    const Outputs added = gained(before);
    EXPECT_EQ("", added.standard);
    EXPECT_EQ("", added.cdb);
    EXPECT_EQ("", added.screen);
    // Only verbose 1 prints: 2 is not verbose.
    EXPECT_FALSE(sense.CheckSense(0, 0, 0, 2));
    EXPECT_EQ("", gained(before).standard);
}

TEST_F(SenseData, TheAccessorsAndTheDumpReadTheirFields) {
    setSense({0x70, 0x00, 0xE3, 0x12, 0x34, 0x56, 0x78, 0x16, 0x9A, 0xBC, 0xDE, 0xF0, 0x11, 0x22, 0x00, 0xC8, 0x01,
              0x02, 0x5A, 0x01, 0x23, 0x00, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A});
    SenseCopy[37] = 9;
    RequestSenseCommand sense;
    EXPECT_EQ(0x12345678u, sense.GetInformation());
    EXPECT_EQ(1, sense.GetFilemark());
    EXPECT_EQ(1, sense.GetEndOfMedium());
    EXPECT_EQ(1, sense.GetIncorrectLength());
    EXPECT_EQ(9, sense.GetSenseTrack());
    SenseCopy[2] = 0x43;
    EXPECT_EQ(0, sense.GetFilemark());
    EXPECT_EQ(1, sense.GetEndOfMedium());
    EXPECT_EQ(0, sense.GetIncorrectLength());
    SenseCopy[2] = 0xE3;

    const Outputs before = outputs();
    sense.PrintSense();
    const std::string lines = "    Actual Sense Data: SenseKey=0x3 ASC=0x11 and ASCQ=0x22\r\n"
                              "      FM=1 EOM=1 ILI=1 InfoBytes=0x12345678 AddSnsLen=22\r\n"
                              "      CmdSpecBytes=0x9ABCDEF0 SKSVByte=0xC8 FP=258\r\n"
                              "      InternalStatus=0x5A      TapeMotionHours=0x0123\r\n"
                              "      PowerOnHours=0x00040506 Tape Remaining=0x0708090A\r\n";
    Outputs added = gained(before);
    EXPECT_EQ(lines, added.standard);
    EXPECT_EQ(lines, added.cdb);
    EXPECT_NE(std::string::npos, added.screen.find(lines));

    const Outputs again = outputs();
    sense.PrintSenseExpectedGood();
    added = gained(again);
    const std::string good = "    Expected Good Status on Previous Command!\r\n";
    EXPECT_EQ(lines + good, added.standard);
    EXPECT_EQ(lines + good, added.cdb);
    EXPECT_EQ(std::string::npos, added.screen.find("Expected Good Status"));

    // The key-specific check with its flag clear (as the harness calls it) looks at nothing.
    setSense(0, 0, 0);
    EXPECT_TRUE(sense.CheckKeySpecific(0, 1, 1, 3, 0x1234));
    // With it set, byte 15 and the field pointer are compared.
    SenseCopy[15] = 0x8B;  // SKSV, BPV, bit 3
    SenseCopy[16] = 0x12;
    SenseCopy[17] = 0x34;
    EXPECT_TRUE(sense.CheckKeySpecific(1, 1, 1, 3, 0x1234));
    EXPECT_FALSE(sense.CheckKeySpecific(1, 1, 1, 2, 0x1234));
    EXPECT_FALSE(sense.CheckKeySpecific(1, 1, 1, 3, 0x1235));
}

TEST_F(SenseData, AFetchCopiesTheDrivesSenseAndGivesTheCallersExpectedStatusBack) {
    // A CHECK CONDITION of the drive: the tester has its sense and answers the REQUEST SENSE itself.
    CdbIssuer issuer;
    issuer.SetExpectedStatus(ExpectAny);
    ASSERT_EQ(0, issuer.IssueCdb(0xC7, 0, 0, 0, 0, 0));  // an opcode the drive does not have
    setSense(0, 0, 0);
    issuer.SetExpectedStatus(ExpectCheck);
    RequestSenseCommand sense;
    ASSERT_EQ(0, sense.Fetch());
    EXPECT_EQ(ExpectCheck, issuer.ExpectedStatus());
    EXPECT_TRUE(sense.CheckExpectedSense(23, 0));  // invalid opcode
    EXPECT_EQ(std::vector<std::string>{"C7 00 00 00 00 00"}, cdbs());

    // Asked after a GOOD command, the REQUEST SENSE goes to the drive: 48 bytes of no sense.
    issuer.SetExpectedStatus(ExpectAny);
    issuer.IssueCdb(0x00, 0, 0, 0, 0, 0);
    drive_->clear();
    setSense(5, 0x24, 0);
    EXPECT_TRUE(sense.FetchAndCheck(1, 0, 0));
    EXPECT_EQ(std::vector<std::string>{"03 00 00 00 30 00"}, cdbs());
    EXPECT_EQ(0x70, SenseCopy[0]);
    EXPECT_FALSE(sense.FetchAndCheck(1, 20, 0));
    EXPECT_TRUE(sense.FetchAndCheck(0, 20, 0));
    EXPECT_EQ(ExpectAny, issuer.ExpectedStatus());
}

TEST_F(SenseData, ATimedOutFetchReportsUnderTheRequestSenseNameAndKeepsTheSense) {
    setSense(6, 0x29, 0x01, 0x20);
    unsigned char kept[SenseCopyLength];
    std::memcpy(kept, SenseCopy, sizeof kept);
    CdbIssuer issuer;
    issuer.SetExpectedStatus(ExpectConflict);
    set_timeout(7);
    auto timeout = drive_->faults().transport(sim::Transport::TimedOut, {.opcode = 0x03, .times = 2});
    RequestSenseCommand sense;
    const i16 r = sense.Fetch();
    EXPECT_TRUE(static_cast<ui16>(r) & 0x04);
    EXPECT_EQ(0, std::memcmp(kept, SenseCopy, sizeof kept));
    EXPECT_EQ(ExpectConflict, issuer.ExpectedStatus());
    EXPECT_NE(std::string::npos, standardLog().find("***Request Sense Command exceeded 7 second timeout!\r\n"));
    EXPECT_TRUE(screenLog().contains("***Request Sense Command exceeded 7 second timeout!\r\nPossibly a bugcheck"));
    EXPECT_NE(std::string::npos, cdbLog().find("    Request Sense: 03 00 00 00 30 00"));
    // The check after a failed fetch fails without comparing.
    EXPECT_FALSE(sense.FetchAndCheck(0, 34, 0));
    EXPECT_EQ(0, std::memcmp(kept, SenseCopy, sizeof kept));
}

TEST_F(SenseData, AStopDuringTheFetchStillGivesTheExpectedStatusBack) {
    CdbIssuer issuer;
    issuer.SetExpectedStatus(ExpectCheck);
    g_bUserAbort = 1;
    bool raised = false;
    try {
        RequestSenseCommand().Fetch();
    } catch (CUserException* e) {
        e->Delete();
        raised = true;
    }
    g_bUserAbort = 0;
    EXPECT_TRUE(raised);
    EXPECT_EQ(ExpectCheck, issuer.ExpectedStatus());
    EXPECT_TRUE(drive_->received().empty());
}

}  // namespace
}  // namespace vrktest
