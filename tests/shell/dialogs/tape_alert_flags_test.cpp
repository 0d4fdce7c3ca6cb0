// The Tape Alert Flags dialog against the virtual drive: the action and flag numbers in, MODE SENSE(10)
// of page 0x1C and the 28-byte MODE SELECT(10) with the TEST bit and the test flag number at the
// drive, the flag raised or cleared there, the dialog's lines and the record; the failure path of
// each command; the controls each choice enables.
#include <gtest/gtest.h>

#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_ids.h"
#include "shell/resource.h"
#include "shell/settings/shell_dialogs.h"
#include "tests/shell/dialogs/chosen_drive_fixture.h"

namespace shelltest {
namespace {

// Checks the dialog from both sides: the bytes it sends, and the flags the drive then reports.
// currentPage() and raisedFlags() send commands of their own, so tests call them before mark() or
// after received() has been read.
class TapeAlertFlagsDialog : public ChosenDriveFixture {
protected:
    void SetUp() override {
        ChosenDriveFixture::SetUp();
        startConnected();
    }
    // A reference into the global settings, so tests can plant a remembered choice through it as
    // well as read what the dialog stored.
    static CTapeAlertFlagsSettings& record() { return *g_Settings.m_pTapeAlertFlagsSettings; }

    // The mode data the drive returns for page 0x1C, read the way the dialog reads it.
    std::vector<uint8_t> currentPage() {
        BYTE data[256] = {};
        EXPECT_EQ(g_pCurrentDevice->ModeSense10(0, 0x1C, 0, 256, data, 1, 300), 0u);
        // 28 bytes are an 8-byte header, an 8-byte block descriptor and the 12 bytes of page 0x1C.
        // The page therefore starts at byte 16, its TEST bit is in byte 18 and the test flag
        // number fills bytes 24-27.
        return std::vector<uint8_t>(data, data + 28);
    }
    // The flags the TapeAlert log page shows set (reading the page clears them at the drive).
    std::vector<int> raisedFlags() {
        BYTE data[512] = {};
        EXPECT_EQ(g_pCurrentDevice->LogSense(1, 0x2E, 0, sizeof data, data, 1, 300), 0u);
        std::vector<int> raised;
        // The page length in bytes 2-3 does not count the four header bytes, hence the 4 added to
        // get the end of the data.
        const int length = 4 + (data[2] << 8 | data[3]);
        // Each parameter has a two-byte code, a control byte, a length byte and its value. With
        // one-byte values the first starts at 4 with its value at 8, and the next starts at 9.
        // Both limits are on the value byte, so neither a short page nor a length beyond the
        // buffer leads to a read outside the data.
        for (int at = 4; at + 4 < length && at + 4 < static_cast<int>(sizeof data); at += 4 + data[at + 3])
            if (data[at + 4]) raised.push_back(data[at] << 8 | data[at + 1]);
        return raised;
    }
};

// The flag number is sent as a signed 32-bit value: 20 (0x14) raises flag 20, -20 (FF FF FF EC)
// clears it, and 0x7FFF raises all the flags the drive supports. The first 24 bytes are compared
// with the page read beforehand, the last four with the case.
TEST_F(TapeAlertFlagsDialog, EachActionWritesTheTestFlagNumberIntoTheTwentyEightBytes) {
    struct Case {
        int action;
        const char* setFlag;
        const char* removeFlag;
        const char* flagBytes;  // bytes 24-27 of what MODE SELECT carries
        const char* line;
        std::vector<int> raised;  // the flags the drive shows afterwards
    } cases[] = {
        {IDC_TA_SET_ONE, "20", nullptr, "00 00 00 14", "<TS>Setting TA flag 20\n", {20}},
        {IDC_TA_REMOVE_ONE, nullptr, "20", "FF FF FF EC", "<TS>Resetting TA flag 20\n", {}},
        {IDC_TA_SET_ALL, nullptr, nullptr, "00 00 7F FF", "<TS>Setting all TA flags\n",
         {3, 4, 5, 6, 7, 9, 11, 12, 17, 18, 19, 20, 21, 22, 30, 31, 32, 33, 34, 38, 40, 42, 43, 50, 59, 60}},
        {IDC_TA_SET_ONE, "3", nullptr, "00 00 00 03", "<TS>Setting TA flag 3\n", {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flagBytes);
        // Read before mark(), or this MODE SENSE would be counted among the dialog's two commands.
        const std::vector<uint8_t> before = currentPage();
        // Confirms that the page really starts at byte 16, which the fixed offsets 18 and 24 below
        // rely on.
        ASSERT_EQ(before[16] & 0x3F, 0x1C);
        mark();
        auto& s = drv().onDialog(IDD_TAPE_ALERT_FLAGS).click(c.action);
        if (c.setFlag) s.type(IDC_TA_SET_FLAG, c.setFlag);
        if (c.removeFlag) s.type(IDC_TA_REMOVE_FLAG, c.removeFlag);
        s.click(IDC_TA_EXECUTE);
        run(ID_SCSI_TAPE_ALERT_FLAGS);
        expectAllStepsDone();
        EXPECT_EQ(lastDialog().result, IDOK);

        auto got = received();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(hex(got[0].cdb), "5A 00 1C 00 00 00 00 01 00 00");
        EXPECT_EQ(got[0].length, 256u);
        EXPECT_EQ(got[0].timeout, 300u);
        // The 1C here is the list length, 28 bytes, in CDB bytes 7-8; in the MODE SENSE above, the
        // 1C in byte 2 is the page code.
        EXPECT_EQ(hex(got[1].cdb), "55 10 00 00 00 00 00 00 1C 00");
        EXPECT_EQ(got[1].timeout, 300u);
        std::vector<uint8_t> expected = before;
        // The mode data length is only meaningful in what MODE SENSE returns; for MODE SELECT
        // these two bytes are reserved and go out as zero.
        expected[0] = expected[1] = 0;
        expected[18] |= 0x04;
        ASSERT_EQ(got[1].dataOut.size(), 28u);
        EXPECT_EQ(hex(std::vector<uint8_t>(got[1].dataOut.begin(), got[1].dataOut.begin() + 24)),
                  hex(std::vector<uint8_t>(expected.begin(), expected.begin() + 24)));
        EXPECT_EQ(hex(std::vector<uint8_t>(got[1].dataOut.begin() + 24, got[1].dataOut.end())), c.flagBytes);

        // Both commands are quiet: only the dialog's own lines.
        EXPECT_EQ(log(), std::string("\n<TS>Processing TA flags\n") + c.line + "<TS>Successfully processed TA request\n");
        EXPECT_EQ(record().m_nAction, c.action);
        // Reading also clears the flags, so each case starts with none raised. For the same reason
        // the empty result after removing flag 20 proves little here; the next test shows the
        // removal itself.
        EXPECT_EQ(raisedFlags(), c.raised);
    }
    EXPECT_EQ(record().m_nSetFlag, 3);
    // Still 20 from the second case: the later actions do not use this number but leave it in the
    // record.
    EXPECT_EQ(record().m_nRemoveFlag, 20);
}

// The flags are read once, at the end, because a read in between would clear them and hide whether
// the removal did anything. Flag 21 is raised as well, to show that only the named flag goes.
TEST_F(TapeAlertFlagsDialog, RemovingAFlagClearsItAtTheDrive) {
    drv().onDialog(IDD_TAPE_ALERT_FLAGS).click(IDC_TA_SET_ONE).type(IDC_TA_SET_FLAG, "20").click(IDC_TA_EXECUTE);
    run(ID_SCSI_TAPE_ALERT_FLAGS);
    drv().onDialog(IDD_TAPE_ALERT_FLAGS).click(IDC_TA_SET_ONE).type(IDC_TA_SET_FLAG, "21").click(IDC_TA_EXECUTE);
    run(ID_SCSI_TAPE_ALERT_FLAGS);
    drv().onDialog(IDD_TAPE_ALERT_FLAGS).click(IDC_TA_REMOVE_ONE).type(IDC_TA_REMOVE_FLAG, "20").click(IDC_TA_EXECUTE);
    run(ID_SCSI_TAPE_ALERT_FLAGS);
    EXPECT_EQ(raisedFlags(), std::vector<int>{21});
}

// With no radio checked, neither the TEST bit nor a flag number is written, yet both commands are
// still sent and success is logged. The log has no line for an action, and Execute replaces the
// odd 1777 with 0.
TEST_F(TapeAlertFlagsDialog, WithoutAChosenActionThePageGoesBackUnchanged) {
    record().m_nAction = 1777;  // outside the group, as an edited file may hold
    const std::vector<uint8_t> before = currentPage();
    mark();
    drv().onDialog(IDD_TAPE_ALERT_FLAGS).click(IDC_TA_EXECUTE);
    run(ID_SCSI_TAPE_ALERT_FLAGS);
    auto got = received();
    ASSERT_EQ(got.size(), 2u);
    std::vector<uint8_t> expected = before;
    expected[0] = expected[1] = 0;
    EXPECT_EQ(hex(got[1].dataOut), hex(expected));
    EXPECT_EQ(got[1].dataOut[18] & 0x04, 0);
    EXPECT_EQ(log(), "\n<TS>Processing TA flags\n<TS>Successfully processed TA request\n");
    EXPECT_EQ(record().m_nAction, 0);
}

TEST_F(TapeAlertFlagsDialog, TheModeSelectListIsTwentyEightBytesWhateverModeSenseReturned) {
    // A drive whose page 0x1C answer is longer than the 28 bytes of the usual layout.
    drive_->setAnswer([](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        // False leaves the MODE SELECT to the drive's own handling, so it is still recorded among
        // the received commands.
        if (r.cdb[0] != 0x5A) return false;
        for (uint32_t i = 0; i < 40 && i < r.transferLength; ++i) r.data[i] = static_cast<uint8_t>(0x40 + i);
        // The pattern would put 0x52 here. Starting from 0 leaves the TEST bit, 0x04, as the one
        // bit expected in this byte.
        r.data[18] = 0;
        res.transferred = 40;
        return true;
    });
    drv().onDialog(IDD_TAPE_ALERT_FLAGS).click(IDC_TA_SET_ONE).type(IDC_TA_SET_FLAG, "3").click(IDC_TA_EXECUTE);
    run(ID_SCSI_TAPE_ALERT_FLAGS);
    auto got = received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(hex(got[1].cdb), "55 10 00 00 00 00 00 00 1C 00");
    ASSERT_EQ(got[1].dataOut.size(), 28u);
    std::vector<uint8_t> expected(28);
    // Byte 16 of this pattern is 0x50, which is not page 0x1C: the dialog writes to its fixed
    // offsets without looking at the page code. Bytes 28-39 of the answer have to be dropped.
    for (size_t i = 0; i < 28; ++i) expected[i] = static_cast<uint8_t>(0x40 + i);
    expected[0] = expected[1] = 0;
    expected[18] = 0x04;
    expected[24] = expected[25] = expected[26] = 0;
    expected[27] = 3;
    EXPECT_EQ(hex(got[1].dataOut), hex(expected));
}

// Fails first the MODE SENSE, then the MODE SELECT. The number of commands at the drive shows
// where the dialog stopped: one in the first case, two in the second. Either way it closes with
// IDOK and the choice is stored.
TEST_F(TapeAlertFlagsDialog, AFailedCommandLogsItsTextsAndTheFailureLine) {
    struct Case {
        uint8_t opcode;
        size_t sent;
        const char* cdb;
    } cases[] = {{0x5A, 1, "CDB: 5A 00 1C 00 00 00 00 01 00 00\n"}, {0x55, 2, "CDB: 55 10 00 00 00 00 00 00 1C 00\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cdb);
        mark();
        auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                              sim::Sense::fixed(sim::key::kIllegalRequest, sim::AscQ{0x26, 0x00}),
                                              {.opcode = c.opcode});
        drv().onDialog(IDD_TAPE_ALERT_FLAGS).click(IDC_TA_SET_ALL).click(IDC_TA_EXECUTE);
        run(ID_SCSI_TAPE_ALERT_FLAGS);
        EXPECT_EQ(lastDialog().result, IDOK);
        EXPECT_EQ(received().size(), c.sent);  // no MODE SELECT after a failed MODE SENSE
        std::string text = log();
        EXPECT_EQ(occurrences(text, c.cdb), 1u) << text;
        EXPECT_EQ(occurrences(text, "ASC: 0x26  ASCQ: 0x00"), 1u) << text;
        EXPECT_NE(text.find("\n<TS>Processing TA flags\n"), std::string::npos) << text;
        // Compares the end of the log, so the failure line has to be the last one, after the texts
        // of the failed command.
        EXPECT_EQ(text.substr(text.size() - std::string("<TS>Failed processing TA request\n").size()),
                  "<TS>Failed processing TA request\n");
        EXPECT_EQ(text.find("Successfully"), std::string::npos);
        EXPECT_EQ(record().m_nAction, IDC_TA_SET_ALL);  // remembered whatever the outcome
    }

    // The drive refuses a test flag it does not support.
    mark();
    // No fault is set for this one. Flag 1 is not among those that "all flags" raised in the first
    // test, and the drive itself answers with sense key 5, ASC 0x26, ASCQ 0x00, logged as
    // 0x052600.
    drv().onDialog(IDD_TAPE_ALERT_FLAGS).click(IDC_TA_SET_ONE).type(IDC_TA_SET_FLAG, "1").click(IDC_TA_EXECUTE);
    run(ID_SCSI_TAPE_ALERT_FLAGS);
    std::string text = log();
    EXPECT_NE(text.find("ERROR: 0x052600 (Illegal Request, Param List Invalid Field)"), std::string::npos) << text;
    EXPECT_NE(text.find("<TS>Failed processing TA request\n"), std::string::npos) << text;
    EXPECT_EQ(record().m_nSetFlag, 1);
}

TEST_F(TapeAlertFlagsDialog, EachChoiceEnablesItsFlagNumber) {
    struct Look {
        bool set, remove;
    };
    // Besides returning the state of the two edits, it checks at every step that each label is
    // enabled or disabled together with its edit.
    auto look = [](CWnd& dlg) {
        auto on = [&](int id) { return dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; };
        EXPECT_EQ(on(IDC_TA_SET_FLAG), on(IDC_TA_SET_FLAG_LABEL));
        EXPECT_EQ(on(IDC_TA_REMOVE_FLAG), on(IDC_TA_REMOVE_FLAG_LABEL));
        return Look{on(IDC_TA_SET_FLAG), on(IDC_TA_REMOVE_FLAG)};
    };
    std::vector<Look> seen;
    auto snap = [&](CWnd& dlg) { seen.push_back(look(dlg)); };
    // Four snapshots: one as the dialog opens and one after each click, so seen[0] is the state
    // before any choice.
    drv().onDialog(IDD_TAPE_ALERT_FLAGS)
        .then(snap)
        .click(IDC_TA_SET_ONE).then(snap)
        .click(IDC_TA_REMOVE_ONE).then(snap)
        .click(IDC_TA_SET_ALL).then(snap)
        .cancel();
    run(ID_SCSI_TAPE_ALERT_FLAGS);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FALSE(seen[0].set || seen[0].remove);  // the default: all supported flags
    EXPECT_TRUE(seen[1].set && !seen[1].remove);
    EXPECT_TRUE(!seen[2].set && seen[2].remove);
    EXPECT_FALSE(seen[3].set || seen[3].remove);
    EXPECT_EQ(record().m_nAction, IDC_TA_SET_ALL);  // Cancel leaves the record

    // A remembered choice opens with its own edit, the numbers shown signed.
    record().m_nAction = IDC_TA_REMOVE_ONE;
    record().m_nSetFlag = -3;
    record().m_nRemoveFlag = 64;
    drv().onDialog(IDD_TAPE_ALERT_FLAGS).cancel();
    run(ID_SCSI_TAPE_ALERT_FLAGS);
    auto d = lastDialog();
    EXPECT_EQ(d.control(IDC_TA_REMOVE_ONE)->check, BST_CHECKED);
    EXPECT_EQ(d.control(IDC_TA_SET_FLAG)->text, "-3");
    EXPECT_EQ(d.control(IDC_TA_REMOVE_FLAG)->text, "64");
    EXPECT_FALSE(d.control(IDC_TA_SET_FLAG)->enabled);
    EXPECT_FALSE(d.control(IDC_TA_SET_FLAG_LABEL)->enabled);
    EXPECT_TRUE(d.control(IDC_TA_REMOVE_FLAG)->enabled);
    EXPECT_TRUE(d.control(IDC_TA_REMOVE_FLAG_LABEL)->enabled);
}

}  // namespace
}  // namespace shelltest
