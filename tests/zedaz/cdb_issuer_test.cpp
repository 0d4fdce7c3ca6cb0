// The CDB issuer at a recording HVRK600: the CDB-log line of every CDB length, expected status and
// LUN form, the mismatch line, the sense a Fibre Channel tester adds, the transfer of a fixed READ(6),
// and the command-error report.
#include <gtest/gtest.h>

#include "compliance/framework/zedaz_interface.h"
#include "platform/afx/core/afxexcept.h"
#include "tests/zedaz/harness_drive_fixture.h"
#include "zedaz/CommonVal/CdbIssuer.h"
#include "zedaz/CommonVal/HarnessCommands.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

namespace vrktest {
namespace {

// Every test starts with an HVRK600 connected and the logs opened by initialize(). A test that
// needs an empty CDB log partway through calls initialize(logsIni()) again, and commandLines()
// then returns what was logged since.
class CdbIssuerTest : public HarnessDriveFixture {
protected:
    CdbIssuerTest() { keepDataOut_ = true; }  // the tests look at the data sent
    void SetUp() override {
        HarnessDriveFixture::SetUp();
        connect("HVRK600");
        ASSERT_EQ(0, initialize(logsIni()));
    }

    // The CDB log after the header Initialize wrote.
    std::string commandLines() {
        const std::string log = cdbLog();
        const std::string header = " Initialization\r\n";
        const size_t at = log.find(header);
        // Without the header the whole log is returned. Adding its 17 characters to npos would
        // wrap round to 16 and silently cut the start of the log.
        return at == std::string::npos ? log : log.substr(at + header.size());
    }
};

// "    " + the CDB text + the status columns (expected, actual, IID, TID) + the LUN column.
std::string line(const std::string& cdbText, const std::string& columns) {
    // The caller pads the CDB text to 36 characters: 6 bytes print as 17 characters plus 19
    // spaces, 10 bytes as 29 plus 7, 12 bytes as 35 plus 1. The 47 characters of a 16-byte CDB run
    // past that width and get no padding.
    return std::string(4, ' ') + cdbText + columns + "\r\n";
}

TEST_F(CdbIssuerTest, EachCdbLengthAndExpectedStatusHasItsLine) {
    struct Case {
        const char* name;
        i32 expected;
        std::function<i16(CdbIssuer&)> send;
        std::string text;      // the line
        std::string mismatch;  // the line after it, when shown and actual status differ
        // This is independent of the mismatch line: the conflict case has both a mismatch line and
        // result 1, while the BUSY case has the line but still returns 0.
        i16 result = 0;        // the tester's
    };
    // Declared outside the table so that the fault set inside the last case's lambda outlives that
    // lambda. Setting it up here instead would expose the commands of the earlier cases to it.
    std::optional<sim::FaultScope> busy;
    // The first two columns are expected and actual status in hexadecimal, so 18 is RESERVATION
    // CONFLICT. With ExpectAny the expected column repeats the actual status: 0 for the command
    // that succeeds, 2 for the one that ends in CHECK CONDITION.
    const Case cases[] = {
        {"6 bytes, GOOD", ExpectGood, [](CdbIssuer& c) { return c.IssueCdb(0x00, 0, 0, 0, 0, 0); },
         line("TUR          : 00 00 00 00 00 00" + std::string(19, ' '), "  0   0   1   0    0"), ""},
        {"10 bytes, any", ExpectAny,
         [](CdbIssuer& c) { return c.IssueCdb(0x34, 0, 0, 0, 0, 0, 0, 0, 0, 0); },
         line("Read Position: 34 00 00 00 00 00 00 00 00 00" + std::string(7, ' '), "  0   0   1   0    0"), ""},
        {"12 bytes, GOOD", ExpectGood,
         [](CdbIssuer& c) { return c.IssueCdb(0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0C, 0, 0); },
         line("Rpt LUNS     : A0 00 00 00 00 00 00 00 00 0C 00 00 ", "  0   0   1   0    0"), ""},
        {"16 bytes, CHECK", ExpectCheck,
         [](CdbIssuer& c) { return c.IssueCdb(0x9F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); },
         line("Unknown      : 9F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "  2   2   1   0    0"), ""},
        {"any shows the actual CHECK", ExpectAny,
         [](CdbIssuer& c) { return c.IssueCdb(0x9F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); },
         line("Unknown      : 9F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "  2   2   1   0    0"), ""},
        {"conflict expected, GOOD came", ExpectConflict, [](CdbIssuer& c) { return c.IssueCdb(0x00, 0, 0, 0, 0, 0); },
         line("TUR          : 00 00 00 00 00 00" + std::string(19, ' '), " 18   0   1   0    0"),
         "Expected status 18 did not match actual status 0\r\n", 1},
        {"BUSY expected shows 0", ExpectBusy,
         [&](CdbIssuer& c) {
             busy.emplace(drive_->faults().busy(1));
             return c.IssueCdb(0x00, 0, 0, 0, 0, 0);
         },
         line("TUR          : 00 00 00 00 00 00" + std::string(19, ' '), "  0   8   1   0    0"),
         "Expected status 0 did not match actual status 8\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the log again for each case, because the comparison below is with the whole text
        // and a line left by the previous case would fail it.
        ASSERT_EQ(0, initialize(logsIni()));
        CdbIssuer issuer;
        // As after every command of the command layer: GOOD, then the case's expectation.
        issuer.SetExpectedStatus(ExpectGood);
        issuer.SetExpectedStatus(c.expected);
        EXPECT_EQ(c.result, c.send(issuer));
        EXPECT_EQ(c.text + c.mismatch, commandLines());
    }
}

// A Fibre Channel tester ends the line of a CHECK CONDITION with the sense the tester kept: key,
// ASC and ASCQ.
TEST_F(CdbIssuerTest, OnAFibreTesterACheckConditionLineEndsWithItsSense) {
    SetTesterType(FibreVal);
    {
        // The fault lives until the end of this block, so it covers the one TEST UNIT READY. Key 2
        // with ASC 3A and ASCQ 00 is what the line must end with.
        auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                              sim::Sense::fixed(sim::key::kNotReady, sim::asc::kMediumNotPresent));
        CdbIssuer issuer;
        issuer.SetExpectedStatus(ExpectGood);
        issuer.SetExpectedStatus(ExpectCheck);
        issuer.IssueCdb(0x00, 0, 0, 0, 0, 0);
    }
    // Put back before the checks, because the tester type does not belong to the issuer and would
    // stay set after it.
    SetTesterType(HBAZedaz);
    const std::string lines = commandLines();
    EXPECT_EQ(0u, lines.find("    TUR          : 00 00 00 00 00 00")) << lines;
    const std::string end = " Sense: 2/3A/00\r\n";
    // The size comparison must come first: on a log shorter than the ending the subtraction would
    // wrap and compare() would throw.
    EXPECT_TRUE(lines.size() > end.size() && lines.compare(lines.size() - end.size(), end.size(), end) == 0) << lines;
}

TEST_F(CdbIssuerTest, TheLunColumnTakesTheFormOfTheLunSet) {
    struct Case {
        ui32 low, high;
        const char* column;
    };
    // The form depends on which parts are non-zero. 0x00030000 has an empty lower half and shows
    // just its upper four digits, 0003; 0x00000100 uses the lower half and shows all eight digits;
    // a non-zero high word adds a second group of eight.
    const Case cases[] = {
        {0x00000000, 0x00000000, "    0"},
        {0x00030000, 0x00000000, " 0003"},
        {0x00000100, 0x00000000, " 00000100"},
        {0x00020000, 0x00000005, " 00020000 00000005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        ASSERT_EQ(0, initialize(logsIni()));
        CdbIssuer issuer;
        issuer.SetLun(c.low, c.high);
        issuer.SetExpectedStatus(ExpectGood);
        issuer.IssueCdb(0x00, 0, 0, 0, 0, 0);
        EXPECT_EQ(line("TUR          : 00 00 00 00 00 00" + std::string(19, ' '), std::string("  0   0   1   0") + c.column),
                  commandLines());
    }
    // The last case left a two-word LUN set, so it goes back to 0 here.
    CdbIssuer().SetLun(0, 0);
}

TEST_F(CdbIssuerTest, ALunTheAdapterCannotAddressRaisesTheTestersException) {
    bool raised = false;
    try {
        CdbIssuer().SetLun(1, 0);
    } catch (CUserException* e) {
        // MFC exceptions are thrown as pointers, and the handler that ends one has to release it
        // with Delete().
        e->Delete();
        raised = true;
    }
    EXPECT_TRUE(raised);
    // Asked of a new issuer: the refused LUN must not have been kept for the commands that follow.
    EXPECT_EQ(0u, CdbIssuer().LunLow());
}

TEST_F(CdbIssuerTest, TheBlockModeSelectWritesNoLineAndSendsItsListByVendor) {
    ScsiCommands commands;
    ASSERT_TRUE(commands.InquiryGood(0, 0, 64));  // the maker's drive
    // Opens the log again after the INQUIRY, whose own line would otherwise break the check for an
    // empty log.
    ASSERT_EQ(0, initialize(logsIni()));
    ModeSelectCommand select;
    select.SetExpectedStatus(ExpectGood);
    EXPECT_EQ(0, select.SelectBlockMode(1));
    EXPECT_EQ("", commandLines());
    ASSERT_EQ(1u, drive_->received().size());
    const auto list = drive_->received()[0].dataOut;
    // The 4-byte header is followed by an 8-byte block descriptor whose last three bytes, 00 02
    // 00, are the block length 512. The two checks at the end find the same 512 in the command
    // object and in the drive.
    EXPECT_EQ("00 00 10 08 00 00 00 00 00 00 02 00 02 0E 00 00 00 00 00 00 00 00 00 80 00 00 00 00",
              devicetest::bytesHex(list));
    EXPECT_EQ(512u, select.BlockSize());
    EXPECT_EQ(512u, drive_->modeSettings().blockLength);
}

TEST_F(CdbIssuerTest, WithoutLogCdbsTheStatusIsStillKeptAndNothingIsWritten) {
    // Replaces the settings from SetUp with a section that does not ask for the CDB log, so the
    // file must be closed afterwards.
    ASSERT_EQ(0, initialize("[CommonValidator Parameters]\r\nOutputTimestamp=F\r\n"));
    CdbIssuer issuer;
    issuer.SetExpectedStatus(ExpectAny);
    issuer.IssueCdb(0x9F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // The drive rejects 0x9F with CHECK CONDITION, as in the table test, so the status is 2 even
    // though no line is written.
    EXPECT_EQ(2, issuer.ActualStatus());
    EXPECT_FALSE(CdbLog.IsOpen());
}

TEST_F(CdbIssuerTest, AFixedReadMovesCountTimesTheHarnessBlockSize) {
    ScsiCommands commands;
    // The ten blocks written here and the rewind give the READ below something to find; without
    // them it would not return 5120 bytes.
    ASSERT_TRUE(commands.SetBlockSizeAndBurst(512, 128));
    ASSERT_TRUE(commands.Write6FixedGood(10));
    ASSERT_TRUE(commands.RewindGood());
    // A fresh tester that was never told a block size: the issuer's own transfer length counts.
    sim_init();
    sim_state().verbose = false;
    // Forgets the commands that prepared the tape, so that received()[0] is the READ.
    drive_->clear();
    CdbIssuer issuer;
    issuer.SetExpectedStatus(ExpectGood);
    // Byte 1 sets the Fixed bit and bytes 2 to 4 hold a count of 10 blocks, so the length is 10 x
    // 512 = 5120 bytes.
    EXPECT_EQ(0, issuer.IssueCdb(0x08, 0x01, 0, 0, 10, 0));
    EXPECT_EQ(5120u, issuer.ExpectedLength());
    EXPECT_EQ(5120u, issuer.BytesRead());
    ASSERT_EQ(1u, drive_->received().size());
    EXPECT_EQ(5120u, drive_->received()[0].length);
}

TEST_F(CdbIssuerTest, ACommandErrorOfTheRememberedCommandShowsItsLineAndItsDataOut) {
    ModeSelectCommand select;
    select.PrepareBlockDescriptor(512);
    select.SetExpectedStatus(ExpectAny);
    select.Issue(0x10, 0, 0, 0x0C, 0);
    // Keeps the MODE SELECT before the TEST UNIT READY becomes the last command.
    // ReportCommandError(true) shows the kept one, ReportCommandError(false) the last one.
    select.RememberCommand();
    CdbIssuer issuer;
    issuer.SetExpectedStatus(ExpectGood);
    issuer.IssueCdb(0x00, 0, 0, 0, 0, 0);

    issuer.ReportCommandError(true);
    // The parameter length 0x0C is 12 bytes, dumped eight to a row, which gives one full row and
    // one of four.
    const std::string remembered = "SCSI Command Error (IID: 0x1, TID: 0x0)\r\n"
                                   "  Mode Select  : 15 10 00 00 0C 00" +
                                   std::string(19, ' ') +
                                   "\r\n"
                                   "    Data Out:\r\n"
                                   "      0x0000: 00 00 10 08 00 00 00 00 \r\n"
                                   "      0x0008: 00 00 02 00 \r\n";
    EXPECT_NE(std::string::npos, standardLog().find(remembered)) << standardLog();

    issuer.ReportCommandError(false);
    const std::string last = "SCSI Command Error (IID: 0x1, TID: 0x0)\r\n"
                             "  TUR          : 00 00 00 00 00 00" +
                             std::string(19, ' ') + "\r\n";
    const std::string log = standardLog();
    // The report has to be the very end of the log, which also proves that a command without data
    // gets no Data Out part.
    EXPECT_EQ(log.size() - last.size(), log.rfind(last)) << log;
}

TEST_F(CdbIssuerTest, ATimeOutIsReportedUnderTheCommandsName) {
    auto timeout = drive_->faults().transport(sim::Transport::TimedOut, {.opcode = 0x00});
    set_timeout(7);
    CdbIssuer issuer;
    issuer.SetExpectedStatus(ExpectGood);
    const i16 r = issuer.IssueCdb(0x00, 0, 0, 0, 0, 0);
    // Bit 0x04 of the result marks the time-out, and ReportCommandTimeout() is given this same
    // result below.
    EXPECT_TRUE(static_cast<ui16>(r) & 0x04);
    EXPECT_NE(std::string::npos, standardLog().find("***TUR Command exceeded 7 second timeout!\r\n"));
    EXPECT_TRUE(screenLog().contains("***TUR Command exceeded 7 second timeout!"));
    EXPECT_TRUE(screenLog().contains("Possibly a bugcheck or a lot of retries"));
    // The name comes from the opcode passed in, not from the command that timed out: the result of
    // the TEST UNIT READY is reported here as Request Sense. False means a time-out was reported.
    EXPECT_FALSE(issuer.ReportCommandTimeout(r, 0x03));
    EXPECT_NE(std::string::npos, standardLog().find("***Request Sense Command exceeded 7 second timeout!\r\n"));
    // A result of 0 holds no time-out, so the answer is true whatever the opcode.
    EXPECT_TRUE(issuer.ReportCommandTimeout(0, 0xFF));
}

}  // namespace
}  // namespace vrktest
