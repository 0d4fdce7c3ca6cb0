// The command layer at a recording HVRK600: the per-opcode time-outs, the history, the decoding of
// a failed command, and every operation's CDB, direction, length and time-out.
#include <gtest/gtest.h>

#include <functional>

#include "compliance/framework/zedaz_interface.h"
#include "platform/afx/core/afxexcept.h"
#include "tests/zedaz/harness_drive_fixture.h"
#include "zedaz/CommonVal/CdbIssuer.h"
#include "zedaz/CommonVal/HarnessCommands.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/ScsiCommands.h"

namespace vrktest {
namespace {

class CommandLayer : public HarnessDriveFixture {
protected:
    CommandLayer() { keepDataOut_ = true; }  // the tests look at the data sent
    void SetUp() override {
        HarnessDriveFixture::SetUp();
        connect("HVRK600");
        ASSERT_EQ(0, initialize(logsIni()));
        // The drive is known as the maker's HVRK600.
        ASSERT_TRUE(commands.InquiryGood(0, 0, 64));
        drive_->clear();
    }
    ScsiCommands commands;
};

TEST_F(CommandLayer, TheTimeOutOfAnOpcodeFollowsItsRule) {
    InitRewindTimeout = 100;
    InitCmndTimeout = 5;
    InitImmediateCmndTimeout = 1;
    InitSpaceTimeout = 100;
    struct Case {
        BYTE opcode;
        WORD seconds;
    };
    const Case cases[] = {
        {0x19, 14400},  // ERASE, whatever the settings
        {0x01, 600},   {0x1B, 600},  // at least 600
        {0x08, 5},     {0x0A, 5},    {0x10, 5}, {0x13, 5}, {0x1C, 5}, {0x1D, 5},  // unchanged
        {0x11, 1200},  {0x2B, 1200},  // at least 1200
        {0x00, 3},     {0x12, 3},    {0x2C, 3}, {0xA3, 3}, {0xFF, 3},  // the immediate rule, at least 3
    };
    for (const Case& c : cases) EXPECT_EQ(c.seconds, ScsiCommands::GetCommandTimeout(c.opcode)) << int(c.opcode);

    InitRewindTimeout = 900;
    InitImmediateCmndTimeout = 20;
    EXPECT_EQ(900, ScsiCommands::GetCommandTimeout(0x01));
    EXPECT_EQ(20, ScsiCommands::GetCommandTimeout(0xFF));
    ScsiCommands::InitAllCommandTimeouts();
    EXPECT_EQ(20, commands.GetCommandTimeoutEntry(0xFF));
    EXPECT_EQ(900, commands.GetCommandTimeoutEntry(0x01));
}

TEST_F(CommandLayer, ATimeOutGoesToTheTesterOnlyWhenItChanges) {
    ScsiCommands::SelectCommandTimeout(0x01);
    EXPECT_EQ(600u, get_g_info("ioto"));
    commands.SetLastTimeoutSet(0);
    ScsiCommands::SelectCommandTimeout(0x1B);  // 600 again
    ScsiCommands::SetTimeoutIfChanged(600);
    EXPECT_EQ(0x1B, commands.GetSelectedOpcode());
    commands.SetLastTimeoutSet(0);
    ScsiCommands::SelectCommandTimeout(0x00);
    EXPECT_EQ(3u, get_g_info("ioto"));

    // Once, the immediate time-out in place of the table's.
    commands.SetUseImmediateTimeoutOnce(1);
    ScsiCommands::SelectCommandTimeout(0x19);
    EXPECT_EQ(3u, get_g_info("ioto"));
    EXPECT_EQ(0, commands.GetUseImmediateTimeoutOnce());
    ScsiCommands::SelectCommandTimeout(0x19);
    EXPECT_EQ(14400u, get_g_info("ioto"));

    ScsiCommands::SetCommandTimeout(0x12, 77);
    EXPECT_EQ(77u, get_g_info("ioto"));
    EXPECT_EQ(3, ScsiCommands::InitCommandTimeout(0x12));
}

TEST_F(CommandLayer, TheHistoryKeepsTheLastTenCommandsNewestFirst) {
    // The history is the program's: fill it up to a whole ring first.
    while (ScsiCommands::HistoryCountSoFar() % 10 != 0) ScsiCommands::RecordCommand(0xEE, 0, 0, 0);
    for (BYTE op = 1; op <= 11; ++op) ScsiCommands::RecordCommand(op, static_cast<WORD>(0x100 + op), 0xFFFF, op);
    EXPECT_EQ(0, ScsiCommands::HistoryIndexBack(0));
    for (WORD n = 0; n < 10; ++n) {
        EXPECT_EQ(11 - n, ScsiCommands::HistoryOpcode(n)) << n;
        EXPECT_EQ(0x100 + 11 - n, ScsiCommands::HistoryTag(n)) << n;
    }
    EXPECT_EQ(0, ScsiCommands::HistoryIndexBack(11));
    EXPECT_EQ(0x10A, ScsiCommands::HistoryTagForOpcode(10));
    EXPECT_EQ(5u, ScsiCommands::HistoryExtraForOpcode(5));
    EXPECT_EQ(0, ScsiCommands::HistoryTagForOpcode(1));  // eleven back: gone

    ScsiCommands::PrintCommandHistory();
    std::string expected = "     Offset Opcode    Tag\r\n";
    for (int n = 0; n < 10; ++n) {
        char l[64];
        std::snprintf(l, sizeof l, "     -%3d   0x%.2X   0x%.4X\r\n", n, 11 - n, 0x100 + 11 - n);
        expected += l;
    }
    EXPECT_NE(std::string::npos, standardLog().find(expected)) << standardLog();

    // Every command of the layer is recorded: its opcode with tag 0 of the host adapter.
    ASSERT_TRUE(commands.TestUnitReadyGood());
    EXPECT_EQ(0x00, ScsiCommands::HistoryOpcode(0));
    EXPECT_EQ(0xFFFF, ScsiCommands::HistoryValue(0));
    EXPECT_EQ(11, ScsiCommands::HistoryOpcode(1));
}

TEST_F(CommandLayer, ACheckConditionIsReportedWithItsSenseAgainstNoSense) {
    drive_->removeCartridge();
    drive_->clear();
    EXPECT_FALSE(commands.TestUnitReadyGood());
    const std::string log = standardLog();
    for (const char* piece : {"SCSI Command Error (IID: 0x1, TID: 0x0)\r\n",
                              "  TUR          : 00 00 00 00 00 00",
                              "Unexpected SCSI Status or Zedaz Command Status!\r\n",
                              "  Exp SCSI Status 0x0, Act SCSI Status 0x2, ZEDAZ 0x0001\r\n",
                              "    Actual Sense Data: SenseKey=0x2 ASC=0x3A and ASCQ=0x00\r\n",
                              "Expected SenseKey: 0x0 ASC: 0x00 and ASCQ: 0x00\r\n"})
        EXPECT_NE(std::string::npos, log.find(piece)) << piece << "\n" << log;
    // The sense came from the CHECK CONDITION itself: no REQUEST SENSE reached the drive.
    EXPECT_EQ(std::vector<std::string>{"00 00 00 00 00 00"}, cdbs());
    // And the expected status is GOOD again.
    EXPECT_EQ(ExpectGood, CdbIssuer().ExpectedStatus());
}

TEST_F(CommandLayer, ARequestSenseAnsweredFromTheCheckConditionIsNeitherLoggedNorRecordedAsACommand) {
    drive_->removeCartridge();
    ASSERT_TRUE(commands.InquiryGood(0, 0, 64));
    ASSERT_EQ(0, initialize(logsIni()));
    ASSERT_TRUE(commands.TestUnitReadyAny());
    ASSERT_TRUE(commands.RequestSense(1, 20, 0));  // medium not present
    EXPECT_EQ(std::vector<std::string>{"00 00 00 00 00 00"}, cdbs());
    const std::string tur = "    TUR          : 00 00 00 00 00 00" + std::string(19, ' ') + "  2   2   1   0    0\r\n";
    const std::string log = cdbLog();
    EXPECT_EQ(log.size() - tur.size(), log.find(tur)) << log;
    EXPECT_EQ(0, CdbIssuer().ActualStatus());
    EXPECT_EQ(0x00, ScsiCommands::HistoryOpcode(0));
    EXPECT_EQ(0x12, ScsiCommands::HistoryOpcode(1));

    // A REQUEST SENSE that reaches the drive is logged and recorded as any command.
    ASSERT_TRUE(commands.RequestSense(0, 0, 0));
    EXPECT_EQ("03 00 00 00 30 00", cdbs().back());
    EXPECT_NE(std::string::npos, cdbLog().find("    Request Sense: 03 00 00 00 30 00"));
    EXPECT_EQ(0x03, ScsiCommands::HistoryOpcode(0));
}

TEST_F(CommandLayer, AnInjectedTimeOutAndAnAdapterRefusalAreNamedInTheCdbLog) {
    struct Case {
        sim::Transport outcome;
        const char* line;
    };
    const Case cases[] = {
        {sim::Transport::TimedOut, "ERROR: 0xFF00045D (SCSI IO Timeout Occurred)\r\n"},
        {sim::Transport::Refused, "ERROR (Microsoft O.S.): 87 (0x0057) ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(0, initialize(logsIni()));
        auto fault = drive_->faults().transport(c.outcome, {.opcode = 0x00});
        EXPECT_FALSE(commands.TestUnitReadyGood());
        EXPECT_NE(std::string::npos, cdbLog().find(c.line)) << cdbLog();
        const std::string log = standardLog();
        EXPECT_NE(std::string::npos, log.find("Zedaz Command Status = 0xFF, Command Did not Finish!\r\n")) << log;
        EXPECT_NE(std::string::npos, log.find("***TUR Command exceeded 3 second timeout!\r\n")) << log;
        // A command that did not finish has no sense to fetch.
        EXPECT_EQ(std::string::npos, log.find("Actual Sense Data")) << log;
    }
}

// ---- every operation ---------------------------------------------------------------------------

struct Sent {
    std::string cdb;
    sim::DataDirection direction;
    uint32_t length;
    uint32_t timeout;
};

struct Operation {
    const char* name;
    std::function<bool(ScsiCommands&)> run;
    Sent sent;
};

using sim::DataDirection;
constexpr auto None = DataDirection::None;
constexpr auto In = DataDirection::In;
constexpr auto Out = DataDirection::Out;

std::vector<Operation> operations() {
    return {
        {"TestUnitReadyAny", [](ScsiCommands& c) { return c.TestUnitReadyAny(); }, {"00 00 00 00 00 00", None, 0, 3}},
        {"RewindGood", [](ScsiCommands& c) { return c.RewindGood(); }, {"01 00 00 00 00 00", None, 0, 600}},
        {"RequestSense", [](ScsiCommands& c) { return c.RequestSense(0, 0, 0); }, {"03 00 00 00 30 00", In, 48, 3}},
        {"ReadBlockLimitsGood", [](ScsiCommands& c) { return c.ReadBlockLimitsGood(); }, {"05 00 00 00 00 00", In, 6, 3}},
        {"Read6VariableAny SILI", [](ScsiCommands& c) { return c.Read6VariableAny(512, 1); },
         {"08 02 00 02 00 00", In, 512, 240}},
        {"Read6FixedAny", [](ScsiCommands& c) { return c.Read6FixedAny(2); }, {"08 01 00 00 02 00", In, 1024, 240}},
        {"Write6VariableGood", [](ScsiCommands& c) { return c.Write6VariableGood(512); },
         {"0A 00 00 02 00 00", Out, 512, 240}},
        {"Write6FixedGood", [](ScsiCommands& c) { return c.Write6FixedGood(1); }, {"0A 01 00 00 01 00", Out, 512, 240}},
        {"WriteFilemarksGood", [](ScsiCommands& c) { return c.WriteFilemarksGood(0, 0, 0, 1, 0); },
         {"10 00 00 00 01 00", None, 0, 240}},
        {"Space6Any", [](ScsiCommands& c) { return c.IssueCdb6Any(0x11, 1, 0xFF, 0xFF, 0xFF, 0); },
         {"11 01 FF FF FF 00", None, 0, 1200}},
        {"InquiryGood", [](ScsiCommands& c) { return c.InquiryGood(1, 0x80, 20); }, {"12 01 80 00 14 00", In, 20, 3}},
        {"Verify6VariableAny", [](ScsiCommands& c) { return c.Verify6VariableAny(512); },
         {"13 00 00 02 00 00", None, 0, 240}},
        {"ModeSelect6Good", [](ScsiCommands& c) { return c.ModeSelect6Good(0x10, 0, 0, 12, 0); },
         {"15 10 00 00 0C 00", Out, 12, 3}},
        {"SetBlockMode", [](ScsiCommands& c) { return c.SetBlockMode(1); }, {"15 10 00 00 1C 00", Out, 28, 3}},
        {"Reserve6Good", [](ScsiCommands& c) { return c.Reserve6Good(0, 0, 0, 0, 0); }, {"16 00 00 00 00 00", None, 0, 3}},
        {"Release6Any", [](ScsiCommands& c) { return c.Release6Any(0, 0, 0, 0, 0); }, {"17 00 00 00 00 00", None, 0, 3}},
        {"EraseGood immediate", [](ScsiCommands& c) { return c.EraseGood(1, 0); }, {"19 02 00 00 00 00", None, 0, 14400}},
        {"ModeSense6Any", [](ScsiCommands& c) { return c.ModeSense6Any(0x08, 0x18, 0, 12, 0); },
         {"1A 08 18 00 0C 00", In, 12, 3}},
        {"Unload hold", [](ScsiCommands& c) { return c.Unload(1); }, {"1B 00 00 00 08 00", None, 0, 600}},
        {"Load", [](ScsiCommands& c) { return c.Load(); }, {"1B 00 00 00 01 00", None, 0, 600}},
        {"PreventAllowGood", [](ScsiCommands& c) { return c.PreventAllowGood(0, 0, 0, 0, 0); },
         {"1E 00 00 00 00 00", None, 0, 3}},
        {"Locate10BlockGood", [](ScsiCommands& c) { return c.Locate10BlockGood(0x01020304); },
         {"2B 00 00 01 02 03 04 00 00 00", None, 0, 1200}},
        {"ReadPositionGood", [](ScsiCommands& c) { return c.ReadPositionGood(); },
         {"34 00 00 00 00 00 00 00 00 00", In, 20, 3}},
        {"ReadPositionLongGood", [](ScsiCommands& c) { return c.ReadPositionLongGood(); },
         {"34 06 00 00 00 00 00 00 00 00", In, 32, 3}},
        {"WriteEchoBufferGood", [](ScsiCommands& c) { return c.WriteEchoBufferGood(8); },
         {"3B 0A 00 00 00 00 00 00 08 00", Out, 8, 3}},
        {"WriteBufferDataGood", [](ScsiCommands& c) { return c.WriteBufferDataGood(2, 0xA8, 0, 80); },
         {"3B 02 A8 00 00 00 00 00 50 00", Out, 80, 480}},
        {"ReadBuffer descriptor", [](ScsiCommands& c) { return c.ReadBufferGood(4, 3, 0xA8, 0); },
         {"3C 03 A8 00 00 00 00 00 04 00", In, 4, 480}},
        {"ReadBuffer data", [](ScsiCommands& c) { return c.ReadBuffer(0x100, 2, 0xA8, 0); },
         {"3C 02 A8 00 00 00 00 01 00 00", In, 256, 3}},
        {"LogSelectGood", [](ScsiCommands& c) { return c.LogSelectGood(0x02, 0xC0, 0, 0, 0, 0, 0, 0, 0); },
         {"4C 02 C0 00 00 00 00 00 00 00", None, 0, 3}},
        {"LogSenseGood", [](ScsiCommands& c) { return c.LogSenseGood(0, 0x2E, 0, 0, 0, 0, 0x01, 0x40, 0); },
         {"4D 00 2E 00 00 00 00 01 40 00", In, 0x140, 3}},
        {"Reserve10ThirdParty", [](ScsiCommands& c) { return c.Reserve10ThirdParty(0, 3, 0); },
         {"56 00 00 03 00 00 00 00 00 00", None, 0, 3}},
        {"Release10ThirdPartyGood long ID", [](ScsiCommands& c) { return c.Release10ThirdPartyGood(1, 5, 1); },
         {"57 12 00 05 00 00 00 00 08 00", Out, 8, 3}},
        {"PersistentReserveInAny", [](ScsiCommands& c) { return c.PersistentReserveInAny(2, 0, 0, 0, 0, 0, 0, 0xFF, 0); },
         {"5E 02 00 00 00 00 00 00 FF 00", In, 255, 3}},
        {"PersistentReserveOutAny",
         [](ScsiCommands& c) { return c.PersistentReserveOutAny(6, 0, 0, 0, 0, 0, 0, 24, 0); },
         {"5F 06 00 00 00 00 00 00 18 00", Out, 24, 3}},
        {"IssueCdb16Check", [](ScsiCommands& c) { return c.IssueCdb16Check(0x9F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); },
         {"9F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", None, 0, 3}},
        {"ReportLunsGood", [](ScsiCommands& c) { return c.ReportLunsGood(); },
         {"A0 00 00 00 00 00 00 00 00 10 00 00", In, 16, 3}},
        {"MaintenanceInAny", [](ScsiCommands& c) { return c.MaintenanceInAny(0x0C, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0); },
         {"A3 0C 00 00 00 00 00 00 00 04 00 00", In, 4, 3}},
        {"MaintenanceOutAny", [](ScsiCommands& c) { return c.MaintenanceOutAny(0x0F, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0); },
         {"A4 0F 00 00 00 00 00 00 00 0C 00 00", Out, 12, 3}},
    };
}

TEST_F(CommandLayer, EachOperationSendsItsCdbWithItsDirectionLengthAndTimeOut) {
    CdbIssuer().SetBlockSize(512);
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        drive_->clear();
        op.run(commands);
        const auto received = drive_->received();
        ASSERT_EQ(1u, received.size());
        EXPECT_EQ(op.sent.cdb, devicetest::bytesHex(received[0].cdb));
        EXPECT_EQ(op.sent.direction, received[0].direction);
        EXPECT_EQ(op.sent.length, received[0].length);
        EXPECT_EQ(op.sent.timeout, received[0].timeout);
        EXPECT_EQ(ExpectGood, CdbIssuer().ExpectedStatus());
    }
}

TEST_F(CommandLayer, TargetTypes4And8RewindWithOpcode0BAndReadNoBlockLimits) {
    for (DWORD type : {4u, 8u}) {
        SCOPED_TRACE(type);
        TargetType = type;
        drive_->clear();
        commands.RewindGood();
        commands.RewindCheck();
        EXPECT_TRUE(commands.ReadBlockLimitsGood());
        const auto received = drive_->received();
        ASSERT_EQ(2u, received.size());
        for (const auto& r : received) {
            EXPECT_EQ("0B 00 00 00 00 00", devicetest::bytesHex(r.cdb));
            EXPECT_EQ(3u, r.timeout);  // the time-out of opcode 0
        }
        EXPECT_EQ(ExpectGood, CdbIssuer().ExpectedStatus());
    }
    TargetType = 0;
    drive_->clear();
    EXPECT_TRUE(commands.ReadBlockLimitsGood());
    EXPECT_EQ(std::vector<std::string>{"05 00 00 00 00 00"}, cdbs());
}

TEST_F(CommandLayer, AStoppedRunSendsNothing) {
    CdbIssuer().SetBlockSize(512);
    g_bUserAbort = 1;
    for (const Operation& op : operations()) {
        const std::string name = op.name;
        // These two go on after a stop (a dump's reads and writes): the tester refuses them.
        if (name == "ReadBuffer descriptor" || name == "WriteBufferDataGood") continue;
        SCOPED_TRACE(name);
        EXPECT_FALSE(op.run(commands));
        EXPECT_EQ(ExpectGood, CdbIssuer().ExpectedStatus());
    }
    TargetType = 8;
    EXPECT_FALSE(commands.RewindGood());
    EXPECT_EQ(0u, drive_->received().size());
    EXPECT_TRUE(IsStopRequested());
    EXPECT_NE(std::string::npos, standardLog().find("Operator Stopped Test\r\n"));

    for (const Operation& op : operations()) {
        const std::string name = op.name;
        if (name != "ReadBuffer descriptor" && name != "WriteBufferDataGood") continue;
        SCOPED_TRACE(name);
        bool raised = false;
        try {
            op.run(commands);
        } catch (CUserException* e) {
            e->Delete();
            raised = true;
        }
        EXPECT_TRUE(raised);
    }
    EXPECT_EQ(0u, drive_->received().size());
}

TEST_F(CommandLayer, SetBlockSizeAndBurstSendsTheDefaultPageWithTheSizeAndBurst) {
    drive_->clear();
    ASSERT_TRUE(commands.SetBlockSizeAndBurst(512, 128));
    const auto received = drive_->received();
    ASSERT_EQ(2u, received.size());
    EXPECT_EQ("1A 00 82 00 1C 00", devicetest::bytesHex(received[0].cdb));
    EXPECT_EQ("15 10 00 00 1C 00", devicetest::bytesHex(received[1].cdb));
    const std::vector<uint8_t>& list = received[1].dataOut;
    ASSERT_EQ(28u, list.size());
    EXPECT_EQ(0, list[0]);
    EXPECT_EQ(0, list[1]);
    EXPECT_EQ("00 02 00", devicetest::bytesHex({list.begin() + 9, list.begin() + 12}));
    EXPECT_EQ("00 80", devicetest::bytesHex({list.begin() + 22, list.begin() + 24}));
    EXPECT_EQ(512u, CdbIssuer().BlockSize());
    EXPECT_EQ(512u, drive_->modeSettings().blockLength);
}

TEST_F(CommandLayer, AFailedFixedReadNamesTheBlockSizeAndTheCount) {
    CdbIssuer().SetBlockSize(512);
    drive_->removeCartridge();
    EXPECT_FALSE(commands.Read6Good(1, 0, 2, 0x10, 0));
    EXPECT_NE(std::string::npos, standardLog().find("Fixed Read Failed, Block Size = 512, Block Count = 528\r\n"));
}

}  // namespace
}  // namespace vrktest
