// The harness's teletype at a recording HVRK600: the exchange on buffer 0xA8, the bounds of the
// answer, gets and sets of the drive's parameters, and the access code kept out of every log.
#include <gtest/gtest.h>

#include <cstring>

#include "compliance/framework/zedaz_interface.h"
#include "sim/vendor.h"
#include "tests/zedaz/harness_drive_fixture.h"
#include "platform/afx/core/afxexcept.h"
#include "zedaz/CommonVal/HarnessCommands.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/ScsiCommands.h"

namespace vrktest {
namespace {

class Teletype : public HarnessDriveFixture {
protected:
    Teletype() { keepDataOut_ = true; }  // the tests look at the data sent
    void SetUp() override {
        HarnessDriveFixture::SetUp();
        connect("HVRK600");
        ASSERT_EQ(0, initialize(logsIni()));
    }

    // The console answers every READ BUFFER of 0xA8 with `size` bytes: the 60-byte head and the text.
    void answerWith(uint32_t size, const std::string& text = "") {
        drive_->setAnswer([size, text](const sim::ScsiRequest& r, sim::ScsiResult& res) {
            if (r.cdb[0] != 0x3C || r.cdb[2] != 0xA8) return false;
            std::vector<uint8_t> bytes;
            if ((r.cdb[1] & 0x1F) == 3) {
                bytes = {0, uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)};
            } else {
                bytes.assign(size, 'x');
                for (uint32_t i = 0; i < 60 && i < size; ++i) bytes[i] = 0;
                for (size_t i = 0; i < text.size() && 60 + i < size; ++i) bytes[60 + i] = uint8_t(text[i]);
            }
            const uint32_t n = std::min<uint32_t>(r.transferLength, uint32_t(bytes.size()));
            if (n) std::memcpy(r.data, bytes.data(), n);  // a command without data has no buffer
            res.transferred = n;
            return true;
        });
    }

    // The command lines of the WRITE BUFFERs of 0xA8, up to their first zero byte.
    std::vector<std::string> commandLines() {
        std::vector<std::string> out;
        for (const auto& r : drive_->received())
            if (r.cdb[0] == 0x3B && r.cdb[2] == 0xA8) {
                EXPECT_EQ(80u, r.dataOut.size());
                const auto end = std::find(r.dataOut.begin(), r.dataOut.end(), uint8_t(0));
                out.emplace_back(r.dataOut.begin(), end);
            }
        return out;
    }

    ScsiCommands commands;
};

TEST_F(Teletype, OneExchangeWritesEightyBytesAndReadsTheDescriptorThenTheAnswer) {
    char answer[ScsiCommands::TeletypeAnswerSize];
    ASSERT_TRUE(commands.SerialOverScsi("ver", answer));
    // The answer's size: the 60-byte head (it echoes ">ver\r\n") and "Firmware V560\r\n".
    EXPECT_EQ((std::vector<std::string>{"3B 02 A8 00 00 00 00 00 50 00", "3C 03 A8 00 00 00 00 00 04 40",
                                        "3C 02 A8 00 00 00 00 00 4B 00"}),
              cdbs());
    EXPECT_STREQ("Firmware V560\r\n", answer);
    EXPECT_EQ(10u, get_g_info("ioto"));
}

TEST_F(Teletype, AnAnswerOfFiveHundredBytesPassesOneMoreFailsAndAShortOneIsEmpty) {
    char answer[ScsiCommands::TeletypeAnswerSize];
    answerWith(500);
    ASSERT_TRUE(commands.SerialOverScsi("ver", answer));
    EXPECT_EQ(std::string(440, 'x'), answer);

    answerWith(501);
    EXPECT_FALSE(commands.SerialOverScsi("ver", answer));
    EXPECT_NE(std::string::npos,
              standardLog().find("SerialOverScsi Unexpected amount of data returned from Serial command.\r\n"));

    for (uint32_t size : {60u, 12u, 0u}) {
        answerWith(size);
        std::strcpy(answer, "stale");
        ASSERT_TRUE(commands.SerialOverScsi("ver", answer)) << size;
        EXPECT_STREQ("", answer) << size;
    }
}

TEST_F(Teletype, GetReadsTheFirstOrSecondValueAfterTheName) {
    setDriveParam("InjectWrHoles", 1);
    EXPECT_EQ(1, commands.GetSerialOverScsi(0, "InjectWrHoles"));  // current
    EXPECT_EQ(0, commands.GetSerialOverScsi(1, "InjectWrHoles"));  // default
    const std::string code = "ko ko gandrel\n";
    EXPECT_EQ((std::vector<std::string>{code, "p \"InjectWrHoles\"\n", code, "p \"InjectWrHoles\"\n"}), commandLines());

    // An answer without the name, or without a number after it, has no value.
    answerWith(80, "Unknown parameter\r\n");
    EXPECT_EQ(-1, commands.GetSerialOverScsi(0, "InjectWrHoles"));
    answerWith(90, "InjectWrHoles = none");
    EXPECT_EQ(-1, commands.GetSerialOverScsi(1, "InjectWrHoles"));
}

TEST_F(Teletype, SettingLastTrackUnloadsAndReloadsOtherNamesSendNoTapeCommand) {
    ASSERT_TRUE(commands.SetSerialOverScsi("InjectRdHoles", 1));
    EXPECT_EQ(1, driveParam("InjectRdHoles"));
    EXPECT_EQ((std::vector<std::string>{"ko ko gandrel\n", "set InjectRdHoles 1\r\n"}), commandLines());
    for (const auto& c : cdbs()) EXPECT_NE("1B", c.substr(0, 2));

    drive_->clear();
    ASSERT_TRUE(commands.SetSerialOverScsi("LastTrack", 7));
    EXPECT_EQ(7, driveParam("LastTrack"));
    const std::vector<std::string> sent = cdbs();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ("1B 00 00 00 08 00", sent[sent.size() - 2]);
    EXPECT_EQ("1B 00 00 00 01 00", sent.back());
}

TEST_F(Teletype, TheAppendErrorCommandsOfEachKind) {
    ASSERT_TRUE(commands.SetAppendErr(0, 3, 4));
    ASSERT_TRUE(commands.SetAppendErr(1, 5, 6));
    ASSERT_TRUE(commands.SetAppendErr(2, 0, 0));
    const std::string code = "ko ko gandrel\n";
    EXPECT_EQ((std::vector<std::string>{code, "appenderr Hole 3 4", code, "appenderr Clog 5 6", code, "appenderr 1"}),
              commandLines());
}

TEST_F(Teletype, TheAccessCodeAndTheSetVerbComeFromTheSettings) {
    setting("harness.teletype.access-code", "tick tock clock");
    setting("harness.teletype.set-verb", "put");
    // The drive expects its own code and verb: the exchange is refused.
    EXPECT_EQ(-1, commands.GetSerialOverScsi(0, "InjectWrHoles"));

    setting("sim.teletype.access-code", "tick tock clock");
    setting("sim.teletype.set-verb", "put");
    drive_->clear();
    ASSERT_TRUE(commands.SetSerialOverScsi("EnvExtension", 9));
    EXPECT_EQ(9, driveParam("EnvExtension"));
    EXPECT_EQ((std::vector<std::string>{"tick tock clock\n", "put EnvExtension 9\r\n"}), commandLines());
}

TEST_F(Teletype, TheAccessCodeReachesNoLog) {
    // The tester's command logging on, and the access code's WRITE BUFFER refused.
    sim_state().verbose = true;
    auto refused = drive_->faults().failCommand(sim::status::kCheckCondition,
                                                sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
                                                {.opcode = 0x3B});
    EXPECT_FALSE(commands.SetSerialOverScsi("InjectWrHoles", 0));
    const std::string log = standardLog();
    EXPECT_NE(std::string::npos, log.find("SetSerialOverScsi() password failed.\r\n")) << log;
    // The data-out dump shows the code's bytes as stars.
    EXPECT_NE(std::string::npos, log.find("      0x0000: ** ** ** ** ** ** ** ** \r\n")) << log;
    EXPECT_NE(std::string::npos, log.find("      0x0008: ** ** ** ** ** ** 00 00 \r\n")) << log;

    // And a working exchange with everything logged.
    refused = {};
    ASSERT_TRUE(commands.SetSerialOverScsi("InjectWrHoles", 0));
    EXPECT_TRUE(sim_state().verbose);
    for (const std::string& text : {standardLog(), cdbLog(), screen(), joinedLog()}) {
        EXPECT_EQ(std::string::npos, text.find("gandrel"));
        EXPECT_EQ(std::string::npos, text.find("6B 6F 20 6B 6F"));
        EXPECT_EQ(std::string::npos, text.find("6B6F206B6F"));
    }
    // What the set command sends is logged as usual.
    EXPECT_NE(std::string::npos, joinedLog().find("set InjectWrHole")) << joinedLog();
}

TEST_F(Teletype, AStopDuringTheAccessCodeLeavesTheLoggingAsItWas) {
    sim_state().verbose = true;
    // Pressed while the code goes out: the answer's reads meet the tester's exception.
    drive_->setAnswer([](const sim::ScsiRequest& r, sim::ScsiResult&) {
        if (r.cdb[0] == 0x3B) g_bUserAbort = 1;
        return false;
    });
    bool raised = false;
    try {
        commands.GetSerialOverScsi(0, "InjectWrHoles");
    } catch (CUserException* e) {
        e->Delete();
        raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_TRUE(sim_state().verbose);
    EXPECT_TRUE(sim_state().force_log);
    EXPECT_EQ(0, get_byte("W", 0));
    // A later failure dumps its data unmasked.
    g_bUserAbort = 0;
    drive_->setAnswer({});
    ModeSelectCommand select;
    select.PrepareBlockDescriptor(512);
    select.RememberCommand();
    select.ReportCommandError(false);
    EXPECT_NE(std::string::npos, standardLog().find("      0x0000: 00 00 10 08 00 00 00 00 \r\n"));
}

class TeletypeOfAnotherMaker : public HarnessDriveFixture {
protected:
    TeletypeOfAnotherMaker() { keepDataOut_ = true; }  // the tests look at the data sent
    void SetUp() override {
        HarnessDriveFixture::SetUp();
        connect("Pelmar 7TQ52-311");
        ASSERT_EQ(0, initialize(logsIni()));
    }
    ScsiCommands commands;
};

TEST_F(TeletypeOfAnotherMaker, AFirmwareWithoutTheTeletypeFailsAtTheFirstWriteBuffer) {
    char answer[ScsiCommands::TeletypeAnswerSize];
    EXPECT_FALSE(commands.SerialOverScsi("ver", answer));
    const std::string log = standardLog();
    EXPECT_NE(std::string::npos, log.find("SerialOverScsi WriteBuffer cmd failed.\r\n"));
    EXPECT_NE(std::string::npos, log.find("Teletype commands not supported in this firmware.\r\n"));
    EXPECT_EQ(std::vector<std::string>{"3B 02 A8 00 00 00 00 00 50 00"}, cdbs());
}

}  // namespace
}  // namespace vrktest
