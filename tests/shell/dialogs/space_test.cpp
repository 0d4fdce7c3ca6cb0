// The Space dialog and its worker against the virtual drive: code and count in, SPACE(6) at the
// drive, the worker's lines, the record; the count's 24-bit range, the end-of-data choice and the
// command's texts appended after a failure.
#include <gtest/gtest.h>

#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_ids.h"
#include "shell/main_window.h"
#include "shell/resource.h"
#include "shell/settings/shell_dialogs.h"
#include "tests/shell/dialogs/chosen_drive_fixture.h"

namespace shelltest {
namespace {

class SpaceDialog : public ChosenDriveFixture {
protected:
    void SetUp() override {
        ChosenDriveFixture::SetUp();
        startConnected();
    }
};

// The code goes into byte 1 of the CDB and the count into bytes 2-4 as 24-bit two's complement: -1
// becomes FF FF FF and -8388608 becomes 80 00 00. The log prints the count as a 32-bit number with
// at least six digits, so the same -8388608 reads 0xFF800000 there while 5 reads 0x000005.
TEST_F(SpaceDialog, CodeAndCountReachTheDriveAsSpaceSix) {
    struct Case {
        int radio;
        const char* count;
        const char* cdb;
        const char* lines;  // the worker's own lines
        int storedCount;
    } cases[] = {
        {IDC_SPACE_FILEMARKS, "-1", "11 01 FF FF FF 00",
         "\n<TS>Space\n<TS>Spacing filemarks\n<TS>Suppling count field: -1(0xFFFFFFFF)\n", -1},
        {IDC_SPACE_BLOCKS, "5", "11 00 00 00 05 00",
         "\n<TS>Space\n<TS>Spacing data blocks\n<TS>Suppling count field: 5(0x000005)\n", 5},
        {IDC_SPACE_SEQUENTIAL_FILEMARKS, "8388607", "11 02 7F FF FF 00",
         "\n<TS>Space\n<TS>Spacing sequential filemarks\n<TS>Suppling count field: 8388607(0x7FFFFF)\n", 8388607},
        {IDC_SPACE_BLOCKS, "-8388608", "11 00 80 00 00 00",
         "\n<TS>Space\n<TS>Spacing data blocks\n<TS>Suppling count field: -8388608(0xFF800000)\n", -8388608},
        {IDC_SPACE_EOD, "", "11 03 00 00 00 00", "\n<TS>Space\n<TS>Spacing to EOD\n<TS>Ignoring the count field\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cdb);
        mark();
        auto& script = drv().onDialog(IDD_SPACE).click(c.radio);
        // The end-of-data case types nothing, as that choice disables the count edit.
        if (*c.count) script.type(IDC_SPACE_COUNT, c.count);
        script.click(IDC_SPACE_EXECUTE);
        run(ID_SCSI_SPACE);
        EXPECT_EQ(lastDialog().result, IDOK);
        // The command is sent by the worker and not by the dialog, so an IDOK result does not yet
        // mean that the drive has received anything.
        waitForWorker();

        auto got = received();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(hex(got[0].cdb), c.cdb);
        EXPECT_EQ(got[0].timeout, 1200u);
        std::string text = log();
        // Position 0 means that the worker's lines open the log, ahead of the CDB line looked for
        // next.
        EXPECT_EQ(text.find(c.lines), 0u) << text;
        EXPECT_NE(text.find(std::string("CDB: ") + c.cdb + "\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("Suppling") != std::string::npos, c.radio != IDC_SPACE_EOD);
        EXPECT_EQ(g_Settings.m_pSpaceSettings->m_nSpaceCode, c.radio);
        // For end-of-data the stored 0 is a real change: the case before it left -8388608 in the
        // record.
        EXPECT_EQ(g_Settings.m_pSpaceSettings->m_nCount, c.storedCount);
    }
}

// The two counts are the first values past each end of the signed 24-bit range, 2^23 and -2^23 -
// 1. Cut to 24 bits, 8388608 would be 80 00 00, the same bytes as -8388608, and the tape would
// move the other way.
TEST_F(SpaceDialog, ACountOutsideTwentyFourBitsFailsValidationAndNothingIsSent) {
    for (const char* count : {"8388608", "-8388609"}) {
        SCOPED_TRACE(count);
        drv().clearRecords();
        drv().answerMessageBox(IDOK, "between");
        bool stayedOpen = false;
        // As the refused Execute leaves the dialog open, the script looks at it in the next step
        // and then has to cancel it.
        drv().onDialog(IDD_SPACE)
            .click(IDC_SPACE_FILEMARKS)
            .type(IDC_SPACE_COUNT, count)
            .click(IDC_SPACE_EXECUTE)
            .then([&](CWnd& dlg) { stayedOpen = dlg.IsWindowVisible() != FALSE; })
            .cancel();
        run(ID_SCSI_SPACE);
        auto boxes = drv().messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Please enter an integer between -8388608 and 8388607.");
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(drive_->count(), 0u);
        // Still zero, so the refused dialog did not leave the program marked busy with a worker.
        EXPECT_EQ(g_bBusy, 0);
        EXPECT_EQ(g_Settings.m_pSpaceSettings->m_nSpaceCode, 1300);  // record untouched
        EXPECT_EQ(g_Settings.m_pSpaceSettings->m_nCount, 0);
    }
}

// Clearing and disabling the count is the work of the click on end-of-data, not of the stored
// choice. A dialog that opens with end-of-data already checked therefore keeps its count enabled
// and sends it.
TEST_F(SpaceDialog, EndOfDataClearsTheCountButAReopenedDialogSendsWhateverCountStands) {
    afx::ui::ControlState countAfterEod;
    drv().onDialog(IDD_SPACE)
        .type(IDC_SPACE_COUNT, "12")
        .click(IDC_SPACE_EOD)
        .then([&](CWnd& dlg) { countAfterEod = afx::ui::snapshot(dlg.GetDlgItem(IDC_SPACE_COUNT)->m_hWnd); })
        .click(IDC_SPACE_EXECUTE);
    run(ID_SCSI_SPACE);
    waitForWorker();
    EXPECT_EQ(countAfterEod.text, "0");
    EXPECT_FALSE(countAfterEod.enabled);
    EXPECT_FALSE(lastDialog().control(IDC_SPACE_COUNT_LABEL)->enabled);
    EXPECT_EQ(g_Settings.m_pSpaceSettings->m_nSpaceCode, IDC_SPACE_EOD);
    EXPECT_EQ(g_Settings.m_pSpaceSettings->m_nCount, 0);

    // A remembered end-of-data choice opens with the count enabled; its count is sent with code 3.
    g_Settings.m_pSpaceSettings->m_nCount = 42;
    mark();
    afx::ui::ControlState countAtOpen;
    drv().onDialog(IDD_SPACE)
        .then([&](CWnd& dlg) { countAtOpen = afx::ui::snapshot(dlg.GetDlgItem(IDC_SPACE_COUNT)->m_hWnd); })
        .click(IDC_SPACE_EXECUTE);
    run(ID_SCSI_SPACE);
    waitForWorker();
    EXPECT_TRUE(countAtOpen.enabled);
    EXPECT_EQ(countAtOpen.text, "42");
    EXPECT_EQ(lastDialog().control(IDC_SPACE_EOD)->check, BST_CHECKED);
    auto got = received();
    ASSERT_EQ(got.size(), 1u);
    // The remembered 42 is 0x2A in the last count byte, next to code 3.
    EXPECT_EQ(hex(got[0].cdb), "11 03 00 00 2A 00");

    // Going back to a counted code enables the count again.
    drv().onDialog(IDD_SPACE).click(IDC_SPACE_EOD).click(IDC_SPACE_BLOCKS).cancel();
    run(ID_SCSI_SPACE);
    EXPECT_TRUE(lastDialog().control(IDC_SPACE_COUNT)->enabled);
    EXPECT_TRUE(lastDialog().control(IDC_SPACE_COUNT_LABEL)->enabled);
}

TEST_F(SpaceDialog, AFailedSpaceAppendsTheRequestAndResultTextsOnceMore) {
    // The fault hits one command only: f is still in scope when the second SPACE below is expected
    // to go through.
    auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                          sim::Sense::fixed(sim::key::kMediumError, sim::AscQ{0x14, 0x00}),
                                          {.opcode = 0x11});
    drv().onDialog(IDD_SPACE).click(IDC_SPACE_BLOCKS).type(IDC_SPACE_COUNT, "3").click(IDC_SPACE_EXECUTE);
    run(ID_SCSI_SPACE);
    waitForWorker();
    std::string text = log();
    // Once from the device's own (not quiet) log, once appended by the worker.
    EXPECT_EQ(occurrences(text, "CDB: 11 00 00 00 03 00\n"), 2u) << text;
    EXPECT_EQ(occurrences(text, "ASC: 0x14  ASCQ: 0x00"), 2u) << text;
    // A command that fails is not a process ended by the user, so the line for that must stay out
    // of the log.
    EXPECT_EQ(occurrences(text, "-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------"), 0u);

    // A successful one appends nothing.
    mark();
    drv().onDialog(IDD_SPACE).click(IDC_SPACE_EOD).click(IDC_SPACE_EXECUTE);
    run(ID_SCSI_SPACE);
    waitForWorker();
    EXPECT_EQ(occurrences(log(), "CDB: 11 03 00 00 00 00\n"), 1u) << log();
}

// Both a code and a count are entered before Cancel, so that neither can reach the record
// unnoticed.
TEST_F(SpaceDialog, CancelLeavesTheRecordAsItWas) {
    drv().onDialog(IDD_SPACE).click(IDC_SPACE_FILEMARKS).type(IDC_SPACE_COUNT, "7").cancel();
    run(ID_SCSI_SPACE);
    EXPECT_EQ(g_Settings.m_pSpaceSettings->m_nSpaceCode, 1300);
    EXPECT_EQ(g_Settings.m_pSpaceSettings->m_nCount, 0);
    EXPECT_EQ(drive_->count(), 0u);
}

}  // namespace
}  // namespace shelltest
