// The Send Diagnostics page dialogs against the virtual drive: fields in, SEND DIAGNOSTIC (PF) with
// the page's parameter list at the drive, the records; validation of page 0x98; the action bits of
// page 0x99 and its byte-5 group that opens without a choice.
#include <gtest/gtest.h>

#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_ids.h"
#include "shell/resource.h"
#include "shell/settings/shell_dialogs.h"
#include "tests/shell/dialogs/chosen_drive_fixture.h"

namespace shelltest {
namespace {

class SendDiagDialogs : public ChosenDriveFixture {
protected:
    // The base SetUp() runs first: the connection is made on what it prepares.
    void SetUp() override {
        ChosenDriveFixture::SetUp();
        startConnected();
    }
    // The one SEND DIAGNOSTIC that reached the drive: CDB and parameter list.
    void expectSent(const char* cdb, const char* list) {
        auto got = received();
        // ASSERT leaves only this helper, not the calling test. It keeps got[0] from being read
        // when nothing arrived; the caller then goes on with its own checks.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(hex(got[0].cdb), cdb);
        EXPECT_EQ(got[0].direction, sim::DataDirection::Out);
        EXPECT_EQ(hex(got[0].dataOut), list);
        EXPECT_EQ(got[0].timeout, 1200u);
    }
    // The drive takes every SEND DIAGNOSTIC without acting on it (the bits of page 0x99 reset and
    // restart the drive).
    void answerDiagnosticsGood() {
        // Returning true takes the request over, with the result left as it was handed in; false
        // leaves other opcodes to the drive's own handling.
        drive_->setAnswer([](const sim::ScsiRequest& r, sim::ScsiResult&) { return r.cdb[0] == 0x1D; });
    }
};

// The list is 20 bytes (0x14 in the CDB): a four-byte header whose length 0x0010 counts the 16
// bytes after it, then four fields of four bytes each. The test number takes four characters, so
// "12345" is cut to "1234" and sent as 00 00 12 34. The parameters take eight, so "abcdef012" is
// sent as AB CD EF 01.
TEST_F(SendDiagDialogs, Page30SendsItsFourHexadecimalFieldsBigEndian) {
    struct Case {
        const char* test;
        const char* passes;
        const char* p1;
        const char* p2;
        const char* list;
        const char* storedTest;
    } cases[] = {
        {"1A", "2", "0", "FFFFFFFF", "30 00 00 10 00 00 00 1A 00 00 00 02 00 00 00 00 FF FF FF FF", "1A"},
        // An empty text and one that is not hexadecimal are 0; a longer text is cut at the field's width.
        {"", "zz", "0x12", "abcdef012", "30 00 00 10 00 00 00 00 00 00 00 00 00 00 00 12 AB CD EF 01", ""},
        {"12345", "0f", "1", "2", "30 00 00 10 00 00 12 34 00 00 00 0F 00 00 00 01 00 00 00 02", "1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // Marked for each case, because expectSent() wants exactly one command and would otherwise
        // count those of the cases before.
        mark();
        drv()
            .onDialog(IDD_SENDDIAG_PAGE30)
            .type(IDC_PAGE30_TEST_NUMBER, c.test)
            .type(IDC_PAGE30_TEST_PASSES, c.passes)
            .type(IDC_PAGE30_PARAMETER1, c.p1)
            .type(IDC_PAGE30_PARAMETER2, c.p2)
            .click(IDC_PAGE30_EXECUTE);
        run(ID_SENDDIAG_PAGE30);
        EXPECT_EQ(lastDialog().result, IDOK);
        expectSent("1D 10 00 00 14 00", c.list);
        EXPECT_EQ(g_Settings.m_pSendDiagPage30Settings->GetTestNumber(), c.storedTest);
        // The record keeps the text and not the number: "zz" is stored as typed although it was
        // sent as 0, and "0f" keeps its leading zero.
        EXPECT_EQ(g_Settings.m_pSendDiagPage30Settings->GetTestPasses(), c.passes);
        EXPECT_EQ(g_Settings.m_pSendDiagPage30Settings->GetParameter1(), c.p1);
        EXPECT_NE(log().find("CDB: 1D 10 00 00 14 00\n"), std::string::npos) << log();
    }
    // Reopened, the texts are shown as typed.
    drv().onDialog(IDD_SENDDIAG_PAGE30).cancel();
    // The texts expected below are those of the last case, with the test number already cut to
    // four characters.
    run(ID_SENDDIAG_PAGE30);
    auto d = lastDialog();
    EXPECT_EQ(d.control(IDC_PAGE30_TEST_NUMBER)->text, "1234");
    EXPECT_EQ(d.control(IDC_PAGE30_TEST_PASSES)->text, "0f");
    EXPECT_EQ(d.control(IDC_PAGE30_PARAMETER2)->text, "2");
}

// Unlike page 0x30, these fields are decimal: 4660 is sent as 0x1234. After the four-byte header
// come the index in bytes 4-7, the width in byte 8 and the value in bytes 12-15. The value fills
// its four bytes whatever the width says, here 2.
TEST_F(SendDiagDialogs, Page98SendsIndexWidthAndValue) {
    drv()
        .onDialog(IDD_SENDDIAG_PAGE98)
        .type(IDC_PAGE98_INDEX, "7")
        .type(IDC_PAGE98_BYTE_WIDTH, "2")
        .type(IDC_PAGE98_VALUE, "4660")
        .click(IDC_PAGE98_EXECUTE);
    run(ID_SENDDIAG_PAGE98);
    expectSent("1D 10 00 00 10 00", "98 00 00 0C 00 00 00 07 02 00 00 00 00 00 12 34");
    EXPECT_EQ(g_Settings.m_pSendDiagPage98Settings->m_nParameterIndex, 7u);
    EXPECT_EQ(g_Settings.m_pSendDiagPage98Settings->m_byByteWidth, 2);
    EXPECT_EQ(g_Settings.m_pSendDiagPage98Settings->m_nParameterValue, 4660u);

    drv().onDialog(IDD_SENDDIAG_PAGE98).cancel();
    run(ID_SENDDIAG_PAGE98);
    auto d = lastDialog();
    EXPECT_EQ(d.control(IDC_PAGE98_INDEX)->text, "7");
    EXPECT_EQ(d.control(IDC_PAGE98_BYTE_WIDTH)->text, "2");
    EXPECT_EQ(d.control(IDC_PAGE98_VALUE)->text, "4660");
}

// Each case spoils one field and expects that field's own message. The width has two checks with
// different texts: 300 does not fit a byte and gets the 0 to 255 message, while 0 and 5 fit a byte
// and get the 1 to 4 message.
TEST_F(SendDiagDialogs, Page98ValidationKeepsTheDialogOpenAndSendsNothing) {
    struct Case {
        int edit;
        const char* text;
        const char* message;
    } cases[] = {
        {IDC_PAGE98_BYTE_WIDTH, "5", "Please enter an integer between 1 and 4."},
        {IDC_PAGE98_BYTE_WIDTH, "0", "Please enter an integer between 1 and 4."},
        {IDC_PAGE98_BYTE_WIDTH, "300", "Please enter an integer between 0 and 255."},
        {IDC_PAGE98_INDEX, "seven", "Please enter a positive integer."},
        {IDC_PAGE98_VALUE, "-1", "Please enter a positive integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The message boxes are counted per case, so those of the case before have to be
        // forgotten.
        drv().clearRecords();
        mark();
        // The answer is set up before the command, because the box opens in the middle of the
        // script, during the click on Execute.
        drv().answerMessageBox(IDOK);
        bool stayedOpen = false;
        // The step after Execute sees the dialog still visible only if validation refused to close
        // it. The final cancel() is what ends the dialog, since the failed Execute does not.
        drv()
            .onDialog(IDD_SENDDIAG_PAGE98)
            .type(IDC_PAGE98_INDEX, "3")
            .type(c.edit, c.text)
            .click(IDC_PAGE98_EXECUTE)
            .then([&](CWnd& dlg) { stayedOpen = dlg.IsWindowVisible() != FALSE; })
            .cancel();
        run(ID_SENDDIAG_PAGE98);
        auto boxes = drv().messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(drive_->count(), 0u);
        // The index 3 typed in the width and value cases is valid by itself, yet the record still
        // holds 0: one bad field keeps the others from being stored too.
        EXPECT_EQ(g_Settings.m_pSendDiagPage98Settings->m_nParameterIndex, 0u);
        EXPECT_EQ(g_Settings.m_pSendDiagPage98Settings->m_byByteWidth, 1);
    }
}

// The list of the device's own bus reset is captured first and then serves as the expected value
// for the dialog, so the two ways of resetting the drive are held to the same 22 bytes. Byte 4 is
// 00 and byte 5 is 80.
TEST_F(SendDiagDialogs, Page99ResetDeviceAloneSendsTheListOfTheSimulatedBusReset) {
    // The simulated bus reset's own list, as the drive receives it.
    ASSERT_EQ(g_pCurrentDevice->SimulateBusReset(), 0u);
    auto reset = received();
    ASSERT_FALSE(reset.empty());
    // The last command received is the one compared, so commands sent ahead of it would not
    // matter.
    ASSERT_EQ(reset.back().cdb[0], 0x1D);
    const std::string busResetList = hex(reset.back().dataOut);
    EXPECT_EQ(busResetList, "99 00 00 12 00 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    tick(60000);  // the drive is back from its reset
    // The result is not checked, since the call is made to use up the unit attention. Left
    // pending, it would be reported to a later command of the test.
    g_pCurrentDevice->TestUnitReady(1, 30);  // and has reported its unit attention

    // No byte-4 choice remembered: the group opens empty; "Reset Device" is the only bit.
    g_Settings.m_pSendDiagPage99Settings->m_nActionByte4 = 0;
    mark();
    drv().onDialog(IDD_SENDDIAG_PAGE99).click(IDC_PAGE99_RESET_DEVICE).click(IDC_PAGE99_EXECUTE);
    run(ID_SENDDIAG_PAGE99);
    auto got = received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(hex(got[0].cdb), "1D 10 00 00 16 00");
    EXPECT_EQ(hex(got[0].dataOut), busResetList);
    EXPECT_EQ(got[0].timeout, 1200u);
    EXPECT_EQ(g_Settings.m_pSendDiagPage99Settings->m_nActionByte4, 0);
    EXPECT_EQ(g_Settings.m_pSendDiagPage99Settings->m_nActionByte5, IDC_PAGE99_RESET_DEVICE);
}

// Clicks one radio of byte 4 and, in the later cases, one of byte 5 as well. The byte-5 ids run
// from 902 to 909 and their bits from the highest down, 0x80 >> (id - 902): 905 gives 0x80 >> 3 =
// 0x10. Those cases share one byte-4 choice, so its 0x08 has to stay while byte 5 changes, which
// shows that the groups do not disturb each other.
TEST_F(SendDiagDialogs, Page99EachRadioSetsItsOneBit) {
    // Set before the first case: the loop needs the drive to answer at once after each one, and a
    // real reset would get in the way of the next.
    answerDiagnosticsGood();
    struct Case {
        int byte4, byte5;
        BYTE bits4, bits5;
    } cases[] = {
        {IDC_PAGE99_CLEAR_REPAIR_CODE, 0, 0x08, 0x00}, {IDC_PAGE99_CLEAR_EVENT_LOG, 0, 0x04, 0x00},
        {IDC_PAGE99_CLEAR_SYSTEM_AREA, 0, 0x02, 0x00}, {IDC_PAGE99_CREATE_GLACET, 0, 0x01, 0x00},
        {IDC_PAGE99_CLEAR_REPAIR_CODE, 902, 0x08, 0x80}, {IDC_PAGE99_CLEAR_REPAIR_CODE, 903, 0x08, 0x40},
        {IDC_PAGE99_CLEAR_REPAIR_CODE, 904, 0x08, 0x20}, {IDC_PAGE99_CLEAR_REPAIR_CODE, 905, 0x08, 0x10},
        {IDC_PAGE99_CLEAR_REPAIR_CODE, 906, 0x08, 0x08}, {IDC_PAGE99_CLEAR_REPAIR_CODE, 907, 0x08, 0x04},
        {IDC_PAGE99_CLEAR_REPAIR_CODE, 908, 0x08, 0x02}, {IDC_PAGE99_CLEAR_REPAIR_CODE, 909, 0x08, 0x01},
    };
    for (const Case& c : cases) {
        // Both ids in one number: the last three digits are the byte-5 id, or 000 when none is
        // clicked.
        SCOPED_TRACE(c.byte4 * 1000 + c.byte5);
        mark();
        auto& s = drv().onDialog(IDD_SENDDIAG_PAGE99).click(c.byte4);
        // A 0 stands for no click. The byte-5 group opens without a choice, so its byte is sent as
        // 00 and 0 is stored.
        if (c.byte5) s.click(c.byte5);
        s.click(IDC_PAGE99_EXECUTE);
        run(ID_SENDDIAG_PAGE99);
        expectAllStepsDone();
        // 22 bytes in all, the 0x16 of the CDB: the four-byte header and the 0x12 = 18 bytes its
        // length field announces.
        std::vector<uint8_t> list(22, 0);
        list[0] = 0x99;
        list[3] = 0x12;
        list[4] = c.bits4;
        list[5] = c.bits5;
        expectSent("1D 10 00 00 16 00", hex(list).c_str());
        EXPECT_EQ(g_Settings.m_pSendDiagPage99Settings->m_nActionByte4, c.byte4);
        EXPECT_EQ(g_Settings.m_pSendDiagPage99Settings->m_nActionByte5, c.byte5);
    }
}

// Covers what the dialog shows on opening and what Execute and Cancel then do to the remembered
// byte-5 choice. Execute stores 0, because no byte-5 radio is checked; Cancel leaves the old
// choice in the record.
TEST_F(SendDiagDialogs, Page99OpensWithTheByteFourChoiceOnlyAndItsUnusedBitsHidden) {
    answerDiagnosticsGood();
    // The defaults: "Clear KRT repair cde" remembered for byte 4, "Reset Device" for byte 5.
    drv().onDialog(IDD_SENDDIAG_PAGE99).click(IDC_PAGE99_EXECUTE);
    run(ID_SENDDIAG_PAGE99);
    auto d = lastDialog();
    EXPECT_EQ(d.control(IDC_PAGE99_CLEAR_REPAIR_CODE)->check, BST_CHECKED);
    for (int id = IDC_PAGE99_BYTE5_FIRST; id <= IDC_PAGE99_BYTE5_LAST; ++id)
        EXPECT_EQ(d.control(id)->check, BST_UNCHECKED) << id;
    // The ids below "Clear Repair Code" belong to the byte-4 group but offer no action. They have
    // to be hidden and unchecked, or an unused bit could be sent.
    for (int id = IDC_PAGE99_BYTE4_FIRST; id < IDC_PAGE99_CLEAR_REPAIR_CODE; ++id) {
        EXPECT_FALSE(d.control(id)->visible) << id;
        EXPECT_EQ(d.control(id)->check, BST_UNCHECKED) << id;
    }
    // Byte 5 is 00 although "Reset Device" was remembered: a reset goes out only when it is chosen
    // anew in the open dialog.
    expectSent("1D 10 00 00 16 00", "99 00 00 12 08 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(g_Settings.m_pSendDiagPage99Settings->m_nActionByte4, IDC_PAGE99_CLEAR_REPAIR_CODE);
    EXPECT_EQ(g_Settings.m_pSendDiagPage99Settings->m_nActionByte5, 0);

    // A byte-5 choice is remembered but not shown again.
    g_Settings.m_pSendDiagPage99Settings->m_nActionByte4 = IDC_PAGE99_CLEAR_SYSTEM_AREA;
    g_Settings.m_pSendDiagPage99Settings->m_nActionByte5 = IDC_PAGE99_BUG_CHECK;
    drv().onDialog(IDD_SENDDIAG_PAGE99).cancel();
    run(ID_SENDDIAG_PAGE99);
    d = lastDialog();
    EXPECT_EQ(d.control(IDC_PAGE99_CLEAR_SYSTEM_AREA)->check, BST_CHECKED);
    EXPECT_EQ(d.control(IDC_PAGE99_BUG_CHECK)->check, BST_UNCHECKED);
    EXPECT_EQ(g_Settings.m_pSendDiagPage99Settings->m_nActionByte5, IDC_PAGE99_BUG_CHECK);  // Cancel
}

}  // namespace
}  // namespace shelltest
