// Operations of the utility object that need no operator: command acceptance by personality and
// command set, the fixed command forms, log parameters, position, the failure and buffer dumps, the
// operations a pass-through cannot carry out, and Stop Test inside an operation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compliance/framework/utilities_family.h"
#include "tests/compliance/framework/utilities_fixture.h"

namespace {

using vrktest::UtilitiesFixture;

class UtilityOps : public UtilitiesFixture {
protected:
    // Set in the constructor, so that it already holds when SetUp() builds the drive.
    UtilityOps() { keepDataOut_ = true; }  // the tests look at the data sent
    void SetUp() override {
        UtilitiesFixture::SetUp();
        connect();
    }
    // The added newline pins the end of the line: text that merely starts a longer log line does
    // not match.
    bool logged(const std::string& line) { return log().contains(line + "\n"); }
    utilities u_;
};

struct AcceptCase {
    ui16 op;
    int personality;
    int commandSet;
    bool accepted;
};

// No device is attached: the answer follows from the opcode and the two numbers alone. Several
// rows set an accepted combination beside a near one that is refused, such as 0x8C, taken by
// personality 0 in set 3 but not in set 1.
TEST(ExpectAccepted, ByPersonalityAndCommandSet) {
    utilities u;
    const std::vector<AcceptCase> cases = {
        {0x07, 7, 1, true},   // medium-changer LUN of a library
        {0x07, 0, 1, false},  // not for the stand-alone drive
        {0x8C, 0, 3, true},   // READ ATTRIBUTE in the VRK-M2 SCSI set
        {0x8C, 0, 1, false},
        {0x5E, 0, 4, false},  // no persistent reservations over SATA
        {0x5E, 0, 3, true},
        {0xCD, 5, 4, true},
        {0x44, 8, 1, false},  // the first-generation drive has no REPORT DENSITY SUPPORT
        {0x4C, 8, 4, true},   // its own set, whatever the command set
        {0x00, 1, 3, false},  // a library LUN in the VRK-M2 set
        {0xA5, 2, 2, true},
        {0xA5, 1, 2, false},
        {0x5F, 6, 1, true},
        {0x5F, 9, 1, false},
        {0x00, 0, 0, false},
        {0x00, 0, 5, false},
        {0x00, 8, 0, true},
        {0x44, 8, 5, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.accepted, u.ExpectAccepted(c.op, c.personality, c.commandSet))
            << std::hex << c.op << " personality " << c.personality << " set " << c.commandSet;
    // Totals over the 256 opcodes catch what the rows above cannot: an opcode accepted or dropped
    // by mistake that no row names.
    int inD = 0, inD4 = 0, inC = 0;
    for (ui16 op = 0; op < 256; ++op) {
        inD += u.ExpectAccepted(op, 0, 1);
        inD4 += u.ExpectAccepted(op, 3, 4);
        inC += u.ExpectAccepted(op, 2, 1);
    }
    EXPECT_EQ(34, inD);
    EXPECT_EQ(34 + 4 - 2, inD4);
    EXPECT_EQ(25, inC);
}

// Neither opcode reaches the drive: 0x1E is reported as a failure, 0xA5 as a pass. The second
// argument chooses the status named in the log, 0 for GOOD and 1 for RES. CONFLICT. The closing
// count covers both calls, since clearing the log leaves the drive's record alone.
TEST_F(UtilityOps, PreventAllowCannotBeCheckedAloneAndMoveMediumIsNotSent) {
    EXPECT_EQ(1, u_.CheckCmdUnderRes(0x1E, 0));
    EXPECT_TRUE(logged(" - Issue cmd 0x1E; expect GOOD status"));
    EXPECT_TRUE(logged(" - This cmd depend upon the PREVENT bit"));
    EXPECT_TRUE(logged(" ---------------- Processing Failed Test --------------------"));
    EXPECT_EQ(" - Failed validation of command status\n", log().lines().back());
    log().clear();
    EXPECT_EQ(0, u_.CheckCmdUnderRes(0xA5, 1));
    EXPECT_TRUE(logged(" - Issue cmd 0xA5; expect RES. CONFLICT status"));
    EXPECT_EQ(" - Passed validation of command status\n", log().lines().back());
    EXPECT_EQ(0u, drive_->count());
}

struct FormCase {
    ui8 op;
    std::vector<uint8_t> cdb;
};

// The fixed form each command is sent in (the other opcodes as zeros in the command's own length).
TEST_F(UtilityOps, CommandsUnderReservationGoOutInTheirFixedForm) {
    g_nMaxTransferLength = 0x40000;  // REPORT LUNS asks for 128 KiB
    // The opcode's group sets the CDB length: 6 bytes below 0x20, 10 for 0x2B to 0x5F, 12 for 0xA0
    // to 0xA4 and 16 for 0x8C. Transfer lengths are big-endian, so bytes 6 to 9 of REPORT LUNS, 00
    // 02 00 00, are 131072 bytes, below the 262144 set above.
    const std::vector<FormCase> cases = {
        {0x00, {0x00, 0, 0, 0, 0, 0}},
        {0x1B, {0x1B, 0, 0, 0, 1, 0}},
        {0x1D, {0x1D, 0x10, 0, 0, 22, 0}},
        {0x4C, {0x4C, 0, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        {0x4D, {0x4D, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0}},
        {0x5E, {0x5E, 0, 0, 0, 0, 0, 0, 0, 136, 0}},
        {0x5F, {0x5F, 6, 0, 0, 0, 0, 0, 0, 24, 0}},
        {0x2B, {0x2B, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0xA0, {0xA0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0}},
        {0xA3, {0xA3, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0xA4, {0xA4, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0x8C, {0x8C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        drive_->clear();
        // The result is ignored: only the bytes sent matter here, whether or not the drive accepts
        // the command.
        u_.CheckCmdUnderRes(c.op, 0);
        const auto received = drive_->received();
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(c.cdb, received.back().cdb);
    }
    // SEND DIAGNOSTIC carries the vendor page 0x99 without an action; the lists carry the test key
    // as service action key.
    drive_->clear();
    u_.CheckCmdUnderRes(0x1D, 0);
    // 22 bytes, the length given in CDB byte 4; the page's own length field, 0x0012, counts the 18
    // bytes after its four-byte header.
    const std::vector<uint8_t> page = {0x99, 0, 0, 0x12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(page, drive_->received().back().dataOut);
    drive_->clear();
    u_.CheckCmdUnderRes(0x5F, 1);
    const auto list = drive_->received().back().dataOut;
    ASSERT_EQ(24u, list.size());
    // Bytes 0 to 7 are the reservation key, sent as zeros, and 8 to 15 the service action key,
    // high word first.
    EXPECT_EQ(std::vector<uint8_t>(8, 0), std::vector<uint8_t>(list.begin(), list.begin() + 8));
    EXPECT_EQ(utilities::kTestKeyHigh, (ui32(list[8]) << 24) | (ui32(list[9]) << 16) | (ui32(list[10]) << 8) | list[11]);
    EXPECT_EQ(utilities::kTestKeyLow, (ui32(list[12]) << 24) | (ui32(list[13]) << 16) | (ui32(list[14]) << 8) | list[15]);
    // A zero service action key would ask the drive to remove a registration instead of making
    // one.
    EXPECT_NE(0u, utilities::kTestKeyHigh);
    EXPECT_NE(0u, utilities::kTestKeyLow);
}

struct LogParamCase {
    ui16 code;
    ui32 value;
    ui8 page;
    std::vector<ui8> bytes;
};

TEST(LogParams, EachPageFormat) {
    utilities u;
    // A parameter is the code, high byte first, the control byte 0xFC, a length and the value.
    // Page 0x02 takes four value bytes, page 0x03 eight with the upper four zero, page 0x32 two
    // for code 1, which cuts 0x11223344 to 0x3344, and four for code 2. For the last two pages the
    // output ends after the control byte.
    const std::vector<LogParamCase> cases = {
        {0x0003, 0x11223344, 0x02, {0x00, 0x03, 0xFC, 0x04, 0x11, 0x22, 0x33, 0x44}},
        {0x0005, 0x11223344, 0x03, {0x00, 0x05, 0xFC, 0x08, 0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44}},
        {0x0001, 0x11223344, 0x32, {0x00, 0x01, 0xFC, 0x02, 0x33, 0x44}},
        {0x0002, 0x11223344, 0x32, {0x00, 0x02, 0xFC, 0x04, 0x11, 0x22, 0x33, 0x44}},
        {0x0102, 0x11223344, 0x2E, {0x01, 0x02, 0xFC}},
        {0x0000, 0x11223344, 0x00, {0x00, 0x00, 0xFC}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ui8 out[16];
        // The filler 0xEE shows where writing stopped: the byte just past the expected ones must
        // still hold it.
        std::memset(out, 0xEE, sizeof out);
        u.BuildLogParam(c.code, 0xFC, c.value, out, c.page);
        EXPECT_EQ(c.bytes, std::vector<ui8>(out, out + c.bytes.size()));
        EXPECT_EQ(0xEE, out[c.bytes.size()]);
    }
}

TEST_F(UtilityOps, PutBytesAndPositionAfterWrites) {
    const ui8 data[5] = {1, 2, 3, 4, 5};
    u_.PutBytes('R', 5, data);
    for (ui32 i = 0; i < 5; ++i) EXPECT_EQ(data[i], get_byte("R", i));
    // With variable blocks each write6(512) adds one block, so seven writes put the tape at
    // position 7.
    set_fixed(0);
    for (int i = 0; i < 7; ++i) ASSERT_EQ(0, write6(512));
    ui32 position = 0;
    EXPECT_EQ(0, u_.GetTapePosition(&position));
    EXPECT_EQ(7u, position);
    EXPECT_EQ((std::vector<uint8_t>{0x34, 0, 0, 0, 0, 0, 0, 0, 0, 0}), drive_->received().back().cdb);
    EXPECT_TRUE(logged(" - Passed retrieving present tape position"));
    drive_->removeCartridge();
    // A failed read has to leave the caller's value as it was, which this marker shows.
    position = 0xABCD;
    EXPECT_EQ(1, u_.GetTapePosition(&position));
    EXPECT_EQ(0xABCDu, position);
    EXPECT_TRUE(logged(" - Failed retrieving present tape position"));
}

// The dump shows the drive's data as it is: text that looks like format directives included.
TEST_F(UtilityOps, FailureDumpLogsTheLastCommandUnchanged) {
    set_fixed(0);
    // As a format string this would read arguments that were not passed and turn %% into %; the
    // dump must show it byte for byte.
    const char text[] = "%s%n%x%08lX%%";
    setfill_buf("W");
    write_buf(0, sizeof text - 1, text);
    {
        auto fault = drive_->faults().failCommand(sim::status::kCheckCondition,
                                                  sim::Sense::fixed(sim::key::kMediumError, sim::asc::kWriteError),
                                                  {.opcode = 0x0A});
        EXPECT_EQ(1, write6(sizeof text - 1));
    }
    log().clear();
    u_.DumpFailedTest();
    const auto lines = log().lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(" ---------------- Processing Failed Test --------------------\n", lines[0]);
    EXPECT_EQ(" - The following is a dump of the last command...\n", lines[1]);
    EXPECT_EQ(g_pCurrentDevice->GetRequestText().str(), lines[2]);
    EXPECT_NE(std::string::npos, lines[2].find("%s%n%x%08lX%%"));
    EXPECT_NE(std::string::npos, log().text().find(g_pCurrentDevice->GetResultText().str()));
}

TEST_F(UtilityOps, UserBufferDumpRows) {
    ui8 data[0x30];
    // Values 0x30 to 0x5F are printable ASCII, apart from the two bytes replaced next, which must
    // show as dots in the text column while their hex stays 07 and 7F.
    for (int i = 0; i < 0x30; ++i) data[i] = static_cast<ui8>(0x30 + i);
    data[1] = 0x07;
    data[2] = 0x7F;
    // Both ends are rounded down to 16: the row at 0x10 would reach past offset 20.
    u_.DumpUserBuffer(data, "Original Medium Attributes", 5, 20);
    // Start 5 becomes 0 and end 20 becomes 16, which leaves one row after the three heading lines.
    auto lines = log().lines();
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("Dumping user buffer \"Original Medium Attributes\"\n", lines[0]);
    EXPECT_EQ("          0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F        ASCII\n", lines[1]);
    EXPECT_EQ(" \n", lines[2]);
    EXPECT_EQ("000000:  30 07 7F 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F  0..3456789:;<=>?\n", lines[3]);
    log().clear();
    u_.DumpUserBuffer(data, "t", 0, 0x30);
    lines = log().lines();
    ASSERT_EQ(6u, lines.size());
    EXPECT_EQ(0u, lines[4].find("000010:  40 41"));
    EXPECT_EQ(0u, lines[5].find("000020:  50 51"));
    log().clear();
    u_.DumpUserBuffer(data, "x", 16, 16);
    // An empty range still logs the three heading lines.
    EXPECT_EQ(3u, log().lines().size());
    EXPECT_TRUE(u_.IsPrintable(' '));
    EXPECT_TRUE(u_.IsPrintable('~'));
    EXPECT_FALSE(u_.IsPrintable('\x7F'));
    EXPECT_FALSE(u_.IsPrintable('\x1F'));
    // 0xE9 is negative where char is signed, so a comparison with the upper limit alone would let
    // it through.
    EXPECT_FALSE(u_.IsPrintable('\xE9'));
}

TEST_F(UtilityOps, OperationsAPassThroughCannotPerform) {
    // CUserException is thrown as a pointer, which the catcher has to release with Delete().
    // Another exception type is not caught here and fails the test.
    auto raises = [](const std::function<void()>& fn) {
        try {
            fn();
        } catch (CUserException* e) {
            e->Delete();
            return true;
        }
        return false;
    };
    EXPECT_TRUE(raises([&] { u_.SendScsiMsg(1, 0, 0x0C); }));
    EXPECT_TRUE(raises([&] { u_.SetSyncWide(0, 0, 0, 0); }));
    EXPECT_TRUE(raises([&] { u_.UnsupportedOp13(31, 10); }));
    EXPECT_TRUE(raises([&] { u_.UnsupportedOp8(0, 0, 0, 0); }));
    EXPECT_TRUE(raises([&] { u_.UnsupportedOp9(0, 0, 0, 0); }));
    EXPECT_TRUE(raises([&] { u_.UnsupportedOp34(); }));
    EXPECT_EQ(0, u_.NoOp12(2));
    EXPECT_EQ(0, u_.NoOp14(31, 10, 2, 2));
    EXPECT_EQ(0, u_.NoOp16());
    // Covers the six refused operations and the three that do nothing and return 0.
    EXPECT_EQ(0u, drive_->count());

    // MOVE MEDIUM reaches a tape drive that has no such command.
    EXPECT_EQ(1, u_.MoveMedium(0x100, 0x20));
    EXPECT_TRUE(logged(" - Moving media from 256(0x0100) to 32(0x0020)"));
    // Source 0x0100 goes to bytes 4 and 5 and destination 0x0020 to bytes 6 and 7, high byte
    // first.
    EXPECT_EQ((std::vector<uint8_t>{0xA5, 0, 0, 0, 0x01, 0x00, 0x00, 0x20, 0, 0, 0, 0}), drive_->received().back().cdb);
    EXPECT_EQ(" - Failed moving media\n", log().lines().back());
}

TEST_F(UtilityOps, EmptyConsoleCommandSendsNothing) {
    EXPECT_EQ(1, u_.SendSosCommand("", 1));
    EXPECT_TRUE(logged(" - Sending SOS command: \"\""));
    EXPECT_TRUE(logged(" - The command is empty, nothing to send"));
    EXPECT_EQ(" - Failed sending Serial-Over-SCSI (SOS)\n", log().lines().back());
    // No command was sent, so there is no last command to dump.
    EXPECT_FALSE(log().contains("Processing Failed Test"));
    EXPECT_EQ(0u, drive_->count());
}

TEST_F(UtilityOps, CommandOptionsAreTheTestersOwn) {
    // The time-out of 120 s and the expected status 0x18 differ from the values LogSettings()
    // restores, so both changes are visible.
    u_.SetCmdOptions("LOGC", "CONT", 0, 120, 0x18, 7);
    EXPECT_TRUE(sim_state().arm_always);
    EXPECT_EQ(120, sim_state().ioto);
    EXPECT_EQ(0x18, sim_state().exp_status);
    u_.LogSettings();
    EXPECT_FALSE(sim_state().arm_always);
    EXPECT_EQ(60, sim_state().ioto);
    EXPECT_EQ(0, sim_state().exp_status);
}

// Stop Test: the next command raises inside the operation, which then fails like any step.
TEST_F(UtilityOps, StopTestEndsAnOperationAsFailed) {
    g_bUserAbort = 1;
    EXPECT_EQ(1, u_.WaitNonMediaReady(10000, 1));
    EXPECT_TRUE(logged("* NOTE: Simulated Zedaz Library has detected that a user chose   *"));
    EXPECT_EQ(" - Failed waiting for non-media access ready state\n", log().lines().back());
    EXPECT_EQ(1, u_.SleepWhileBusy());
    // The flag is global, so the test takes it back itself.
    g_bUserAbort = 0;
    EXPECT_EQ(0u, drive_->count());
}

}  // namespace
