// The Custom CDB dialog against the virtual drive: typed CDB bytes, data phase and time-out in,
// the CDB, direction, length, data and time-out at the drive, the dialog's lines and the record; the
// controls each choice enables; typed lengths larger than one request can carry are refused before
// anything is sized or sent; the CDB goes out without the LUN.
#include <gtest/gtest.h>

#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_ids.h"
#include "shell/main_window.h"
#include "shell/resource.h"
#include "shell/settings/shell_dialogs.h"
#include "tests/shell/dialogs/chosen_drive_fixture.h"

namespace shelltest {
namespace {

using afx::ui::DialogScript;

// Base for the Custom CDB tests. It connects no drive itself: a derived fixture does that in its
// SetUp, because the LUN and the transfer limit differ between the tests.
class CustomCdbDialog : public ChosenDriveFixture {
protected:
    // Types the bytes into the first CDB edits.
    static void typeCdb(DialogScript& s, const std::vector<const char*>& texts) {
        // The ids of the CDB edits run on without gaps, so the text at index i becomes CDB byte i.
        // Callers pass at most 16 texts. This adds steps to the script; the dialog sees them when
        // the command runs.
        for (size_t i = 0; i < texts.size(); ++i) s.type(IDC_CDB_BYTE_FIRST + static_cast<int>(i), texts[i]);
    }
    // A live reference into the settings: tests read it to see what the dialog stored and write to
    // it to preset the next opening.
    static CCustomCdbSettings& record() { return *g_Settings.m_pCustomCdbSettings; }
    // The data edits that are enabled, as a count from the first (-1 when they are not a prefix).
    static int enabledDataPrefix(const afx::ui::ScriptedDriver::DialogRecord& d) {
        // The bound is tested before the lookup, so no control past the 64th is asked for.
        int n = 0;
        while (n < 64 && d.control(IDC_CDB_DATA_FIRST + n)->enabled) ++n;
        // Looks for an enabled edit behind the first disabled one. With edits 0, 1 and 3 enabled,
        // n stops at 2 and the edit at 3 makes the result -1.
        for (int i = n; i < 64; ++i)
            if (d.control(IDC_CDB_DATA_FIRST + i)->enabled) return -1;
        return n;
    }
};

class CustomCdbOnDrive : public CustomCdbDialog {
protected:
    // The base is set up first, then the drive is connected.
    void SetUp() override {
        CustomCdbDialog::SetUp();
        // LUN 0 with a limit of 4096 bytes; the refusal test asserts that g_nMaxTransferLength
        // holds this number before it builds on it.
        startConnected("VRK-M2", false, 0, 4096);
    }
};

TEST_F(CustomCdbOnDrive, TypedCdbPhaseAndTimeoutReachTheDriveExactly) {
    // The first row shows how edit texts turn into bytes: an empty text and "zz" give 00, "1ff"
    // keeps its low byte FF, and "0x2" gives 02. The "data in" row has FF (255) in CDB byte 4 but
    // types 300, so the request length must come from the length edit and not from the CDB.
    struct Case {
        const char* name;
        int lengthRadio;
        std::vector<const char*> cdb;
        int phase;
        const char* length;  // typed into the phase's length edit
        int timeoutRadio;
        const char* sentCdb;
        sim::DataDirection direction;
        uint32_t sentLength;
        uint32_t timeout;
        // Compared as the beginning of the log, character for character, spelling included. The
        // last row ends after the phase line, so its time-out is checked at the drive and in the
        // record but not in the text.
        const char* lines;  // the dialog's own lines
    } cases[] = {
        {"hex texts", IDC_CDB_LENGTH_6, {"12", "", "zz", "1ff", "0x2", "00"}, IDC_CDB_NO_DATA, "",
         IDC_CDB_SHORT_TIMEOUT, "12 00 00 FF 02 00", sim::DataDirection::None, 0, 30,
         "\n<TS>Generic 6-byte CDB\n<TS>Executing with no data phase\n<TS>Implmenting a short SCSI I/O "
         "timeout\n<TS>Issuing custom CDB...Please wait..."},
        {"data in", IDC_CDB_LENGTH_6, {"12", "00", "00", "00", "FF", "00"}, IDC_CDB_DATA_IN, "300",
         IDC_CDB_MEDIUM_TIMEOUT, "12 00 00 00 FF 00", sim::DataDirection::In, 300, 300,
         "\n<TS>Generic 6-byte CDB\n<TS>Executing with a data-in phase\n<TS>Allocation length = 300(0x00012C)\n"
         "<TS>Implmenting a medium SCSI I/O timeout\n<TS>Issuing custom CDB...Please wait..."},
        {"12 bytes in", IDC_CDB_LENGTH_12, {"A0", "0", "0", "0", "0", "0", "0", "0", "0", "10", "0", "0"},
         IDC_CDB_DATA_IN, "16", IDC_CDB_LONG_TIMEOUT, "A0 00 00 00 00 00 00 00 00 10 00 00",
         sim::DataDirection::In, 16, 1200,
         "\n<TS>Generic 12-byte CDB\n<TS>Executing with a data-in phase\n<TS>Allocation length = 16(0x000010)\n"
         "<TS>Implmenting a long SCSI I/O timeout\n<TS>Issuing custom CDB...Please wait..."},
        {"16 bytes", IDC_CDB_LENGTH_16,
         {"85", "1", "2", "3", "4", "5", "6", "7", "8", "9", "a", "b", "c", "d", "e", "f"}, IDC_CDB_NO_DATA, "",
         IDC_CDB_MEDIUM_TIMEOUT, "85 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F", sim::DataDirection::None, 0,
         300, "\n<TS>Generic 16-byte CDB\n<TS>Executing with no data phase\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the point from which received() and log() report, so each row finds just its own
        // command and lines.
        mark();
        // Held by reference because typeCdb and the clicks below must add to this same script;
        // steps added to a copy would not reach the dialog.
        auto& s = drv().onDialog(IDD_CUSTOM_CDB).click(c.lengthRadio);
        typeCdb(s, c.cdb);
        // The phase goes before the length, since choosing data-in is what enables the
        // allocation-length edit.
        s.click(c.phase);
        if (c.phase == IDC_CDB_DATA_IN) s.type(IDC_CDB_ALLOCATION_LENGTH, c.length);
        s.click(c.timeoutRadio).click(IDC_CDB_EXECUTE);
        run(ID_SCSI_CUSTOM_CDB);
        expectAllStepsDone();
        EXPECT_EQ(lastDialog().result, IDOK);

        auto got = received();
        // Stops the test here if nothing arrived, as got[0] would not exist; a second command
        // would fail it as well.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(hex(got[0].cdb), c.sentCdb);
        EXPECT_EQ(got[0].direction, c.direction);
        EXPECT_EQ(got[0].length, c.sentLength);
        EXPECT_EQ(got[0].timeout, c.timeout);
        std::string text = log();
        EXPECT_EQ(text.find(c.lines), 0u) << text;
        // The position is left open here: this line comes from the command itself, after the
        // dialog's own lines.
        EXPECT_NE(text.find(std::string("CDB: ") + c.sentCdb + "\n"), std::string::npos) << text;

        // The record: the typed texts of the chosen length, then "00"; the choices and lengths.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(record().GetCdbText(i), i < static_cast<int>(c.cdb.size()) ? c.cdb[static_cast<size_t>(i)] : "00")
                << i;
        // The record stores the control ids of the chosen radios, not a byte count or a time: a
        // 12-byte CDB is remembered as IDC_CDB_LENGTH_12.
        EXPECT_EQ(record().m_nCdbLength, c.lengthRadio);
        EXPECT_EQ(record().m_nDataPhase, c.phase);
        EXPECT_EQ(record().m_nTimeout, c.timeoutRadio);
        // Checked for data-in rows alone, because a run without data leaves the earlier length in
        // the record: after the 16-byte row it is still the 16 of the row before.
        if (c.phase == IDC_CDB_DATA_IN) {
            EXPECT_EQ(record().m_nAllocationLength, c.sentLength);
        }
        for (int i = 0; i < 64; ++i) EXPECT_EQ(record().GetDataText(i), "00");
    }
}

TEST_F(CustomCdbOnDrive, DataInDumpsTheWholeAllocationLength) {
    // MODE SENSE(10) of all pages.
    auto& s = drv().onDialog(IDD_CUSTOM_CDB).click(IDC_CDB_LENGTH_10);
    // Bytes 7 and 8 hold the allocation length high byte first: 01 2C is 300, the same number that
    // is typed into the length edit.
    typeCdb(s, {"5A", "00", "3F", "00", "00", "00", "00", "01", "2C", "00"});
    s.click(IDC_CDB_DATA_IN).type(IDC_CDB_ALLOCATION_LENGTH, "300").click(IDC_CDB_EXECUTE);
    run(ID_SCSI_CUSTOM_CDB);
    std::string text = log();
    EXPECT_NE(text.find("<TS>STATUS: Good\n"), std::string::npos) << text;
    EXPECT_NE(text.find("DATA: 300(0x012C)"), std::string::npos) << text;
    // 300 bytes: nineteen dump lines, the last one at 0x0120; no cut at 256.
    EXPECT_NE(text.find("\n  0x0100: "), std::string::npos) << text;
    // Eighteen full lines of 16 bytes cover 288 bytes, and 288 is 0x0120, so this line carries the
    // last 12 bytes.
    EXPECT_NE(text.find("\n  0x0120: "), std::string::npos) << text;
    EXPECT_EQ(text.find("\n  0x0130: "), std::string::npos) << text;
}

TEST_F(CustomCdbOnDrive, DataOutSendsTheTypedBytesThenZerosUpToTheTransferLength) {
    // Seventy bytes: all 64 edits are open, the last six bytes are zero.
    afx::ui::ControlState lastEdit;
    auto& s = drv().onDialog(IDD_CUSTOM_CDB).click(IDC_CDB_LENGTH_10);
    // Byte 8 is 46h, which is 70, so the CDB and the typed transfer length agree.
    typeCdb(s, {"3B", "02", "00", "00", "00", "00", "00", "00", "46", "00"});
    // The length is typed before the data: the remembered length of 1 opens a single data edit,
    // while 70 opens all 64.
    s.click(IDC_CDB_DATA_OUT).type(IDC_CDB_TRANSFER_LENGTH, "70");
    // Starts out as zeros, so indexes 64 to 69, which have no edit, already hold what the drive
    // should get.
    std::vector<uint8_t> expected(70, 0);
    for (int i = 0; i < 64; ++i) {
        char text[8];
        // Gives "a0" up to "df" (A0h + 63 = DFh) in lower case. The record keeps texts as typed,
        // so the checks on GetDataText below expect lower case too.
        std::snprintf(text, sizeof text, "%x", i + 0xA0);
        s.type(IDC_CDB_DATA_FIRST + i, text);
        expected[static_cast<size_t>(i)] = static_cast<uint8_t>(i + 0xA0);
    }
    s.click(IDC_CDB_LONG_TIMEOUT).click(IDC_CDB_EXECUTE);
    run(ID_SCSI_CUSTOM_CDB);
    expectAllStepsDone();
    auto got = received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(hex(got[0].cdb), "3B 02 00 00 00 00 00 00 46 00");
    EXPECT_EQ(got[0].direction, sim::DataDirection::Out);
    // Comparing the hex texts covers the number of bytes as well as their values.
    EXPECT_EQ(hex(got[0].dataOut), hex(expected));
    EXPECT_EQ(got[0].timeout, 1200u);
    std::string text = log();
    EXPECT_NE(text.find("<TS>Executing with a data-out phase\n<TS>Transfer length = 70(0x000046)\n<TS>Implmenting a "
                        "long SCSI I/O timeout\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(record().GetDataText(0), "a0");
    EXPECT_EQ(record().GetDataText(63), "df");
    EXPECT_EQ(record().m_nTransferLength, 70u);

    // Five bytes: only the first five edits are open, and five bytes go.
    mark();
    // Nothing chooses the phase or the CDB length here: both come from the record of the first
    // run. Just the transfer length and CDB byte 8, which repeats it, are changed.
    drv().onDialog(IDD_CUSTOM_CDB)
        .type(IDC_CDB_TRANSFER_LENGTH, "5")
        .type(IDC_CDB_BYTE_FIRST + 8, "05")
        .click(IDC_CDB_EXECUTE);
    run(ID_SCSI_CUSTOM_CDB);
    auto d = lastDialog();
    EXPECT_EQ(enabledDataPrefix(d), 5);
    got = received();
    ASSERT_EQ(got.size(), 1u);
    // No data was typed this time, so these bytes come from the remembered texts.
    EXPECT_EQ(hex(got[0].dataOut), "A0 A1 A2 A3 A4");
    // The texts of all 64 edits are kept, also those beyond the length.
    EXPECT_EQ(record().GetDataText(63), "df");
}

TEST_F(CustomCdbOnDrive, ASixByteCdbSendsSixBytesWhateverTheOtherEditsHold) {
    // The 16-byte length is chosen first to open all the edits for typing; going back to 6
    // afterwards leaves ten filled edits that must not reach the drive.
    auto& s = drv().onDialog(IDD_CUSTOM_CDB).click(IDC_CDB_LENGTH_16);
    typeCdb(s, {"00", "00", "00", "00", "00", "00", "AA", "BB", "CC", "DD", "EE", "FF", "11", "22", "33", "44"});
    s.click(IDC_CDB_LENGTH_6).click(IDC_CDB_NO_DATA).click(IDC_CDB_EXECUTE);
    run(ID_SCSI_CUSTOM_CDB);
    auto d = lastDialog();
    // The unused edits are disabled but not emptied while the dialog is open.
    for (int i = 6; i < 16; ++i) {
        EXPECT_FALSE(d.control(IDC_CDB_BYTE_FIRST + i)->enabled) << i;
        EXPECT_FALSE(d.control(IDC_CDB_BYTE_FIRST + i)->text.IsEmpty()) << i;
    }
    auto got = received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(hex(got[0].cdb), "00 00 00 00 00 00");
    // On Execute the record gets "00" for the bytes past the chosen length, so the typed AA to 44
    // are not remembered.
    for (int i = 6; i < 16; ++i) EXPECT_EQ(record().GetCdbText(i), "00") << i;

    // Reopened, the edits show the remembered texts.
    drv().onDialog(IDD_CUSTOM_CDB).cancel();
    run(ID_SCSI_CUSTOM_CDB);
    EXPECT_EQ(lastDialog().control(IDC_CDB_BYTE_FIRST + 6)->text, "00");
}

TEST_F(CustomCdbOnDrive, EachChoiceEnablesItsControls) {
    struct Look {
        int cdbEnabled = 0;  // CDB edits enabled from the first
        // True when both the edit and its label are enabled.
        bool allocation = false, transfer = false;
        int data = 0;        // data edits enabled from the first
    };
    // Reads the live window in the middle of the script. The record from lastDialog() would show
    // just the state at the end, not the one after each step.
    auto look = [](CWnd& dlg) {
        Look l;
        while (l.cdbEnabled < 16 && dlg.GetDlgItem(IDC_CDB_BYTE_FIRST + l.cdbEnabled)->IsWindowEnabled()) ++l.cdbEnabled;
        l.allocation = dlg.GetDlgItem(IDC_CDB_ALLOCATION_LENGTH)->IsWindowEnabled() &&
                       dlg.GetDlgItem(IDC_CDB_ALLOCATION_LABEL)->IsWindowEnabled();
        l.transfer = dlg.GetDlgItem(IDC_CDB_TRANSFER_LENGTH)->IsWindowEnabled() &&
                     dlg.GetDlgItem(IDC_CDB_TRANSFER_LABEL)->IsWindowEnabled();
        while (l.data < 64 && dlg.GetDlgItem(IDC_CDB_DATA_FIRST + l.data)->IsWindowEnabled()) ++l.data;
        return l;
    };
    std::vector<std::pair<std::string, Look>> seen;
    // Returns a callback that runs when the script reaches it. The label is captured by value
    // because snap's parameter is gone by then; seen and look outlive the run and are captured by
    // reference.
    auto snap = [&](const char* what) { return [&, what](CWnd& dlg) { seen.emplace_back(what, look(dlg)); }; };
    drv().onDialog(IDD_CUSTOM_CDB)
        .then(snap("opened with the defaults"))
        .click(IDC_CDB_LENGTH_10).then(snap("10"))
        .click(IDC_CDB_LENGTH_12).then(snap("12"))
        .click(IDC_CDB_LENGTH_16).then(snap("16"))
        .click(IDC_CDB_LENGTH_6).then(snap("6"))
        .click(IDC_CDB_DATA_IN).then(snap("data in"))
        .click(IDC_CDB_DATA_OUT).then(snap("data out, length 1"))
        .type(IDC_CDB_TRANSFER_LENGTH, "-1").then(snap("length -1"))
        .type(IDC_CDB_TRANSFER_LENGTH, "0").then(snap("length 0"))
        .type(IDC_CDB_TRANSFER_LENGTH, "64").then(snap("length 64"))
        .type(IDC_CDB_TRANSFER_LENGTH, "17").then(snap("length 17"))
        .click(IDC_CDB_NO_DATA).then(snap("no data"))
        .cancel();
    run(ID_SCSI_CUSTOM_CDB);
    // The expected state after each step, in script order. A transfer length of -1 opens all 64
    // edits, as a very large length would, and 0 opens none. Going back to no data closes the
    // edits although 17 is still typed.
    struct Want {
        const char* what;
        int cdb;
        bool allocation, transfer;
        int data;
    } want[] = {{"opened with the defaults", 6, false, false, 0},
                {"10", 10, false, false, 0},
                {"12", 12, false, false, 0},
                {"16", 16, false, false, 0},
                {"6", 6, false, false, 0},
                {"data in", 6, true, false, 0},
                {"data out, length 1", 6, false, true, 1},
                {"length -1", 6, false, true, 64},
                {"length 0", 6, false, true, 0},
                {"length 64", 6, false, true, 64},
                {"length 17", 6, false, true, 17},
                {"no data", 6, false, false, 0}};
    // Has to hold before the loop, which indexes want by the size of seen; it also shows that the
    // script ran through to its last snapshot.
    ASSERT_EQ(seen.size(), std::size(want));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(want[i].what);
        EXPECT_EQ(seen[i].first, want[i].what);
        EXPECT_EQ(seen[i].second.cdbEnabled, want[i].cdb);
        EXPECT_EQ(seen[i].second.allocation, want[i].allocation);
        EXPECT_EQ(seen[i].second.transfer, want[i].transfer);
        EXPECT_EQ(seen[i].second.data, want[i].data);
    }

    // A remembered data-out phase opens with the first transfer-length data edits.
    record().m_nDataPhase = IDC_CDB_DATA_OUT;
    // The cancelled dialog above stored nothing, so these assignments are the only changes to the
    // default record.
    record().m_nTransferLength = 3;
    record().m_nCdbLength = IDC_CDB_LENGTH_12;
    drv().onDialog(IDD_CUSTOM_CDB).cancel();
    run(ID_SCSI_CUSTOM_CDB);
    auto d = lastDialog();
    EXPECT_EQ(enabledDataPrefix(d), 3);
    // Twelve CDB bytes are edits 0 to 11, so 11 is the last open one and 12 the first closed one.
    EXPECT_TRUE(d.control(IDC_CDB_BYTE_FIRST + 11)->enabled);
    EXPECT_FALSE(d.control(IDC_CDB_BYTE_FIRST + 12)->enabled);
    EXPECT_EQ(d.control(IDC_CDB_TRANSFER_LENGTH)->text, "3");
    EXPECT_EQ(d.control(IDC_CDB_DATA_OUT)->check, BST_CHECKED);
    // The time-out was not touched in this test, so this is the default choice.
    EXPECT_EQ(d.control(IDC_CDB_MEDIUM_TIMEOUT)->check, BST_CHECKED);
}

TEST_F(CustomCdbOnDrive, ALengthBeyondWhatOneRequestCarriesIsRefusedBeforeAnythingIsSent) {
    ASSERT_EQ(g_nMaxTransferLength, 4096u);
    struct Case {
        int phase, edit;
    } cases[] = {{IDC_CDB_DATA_IN, IDC_CDB_ALLOCATION_LENGTH}, {IDC_CDB_DATA_OUT, IDC_CDB_TRANSFER_LENGTH}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        // Drops the message boxes of the previous pass, so that exactly one is expected in both.
        drv().clearRecords();
        mark();
        bool focused = false;
        // The answer is prepared before the dialog runs, because the box appears inside the click
        // on Execute.
        drv().answerMessageBox(IDOK, "between");
        drv().onDialog(IDD_CUSTOM_CDB)
            .click(c.phase)
            .type(c.edit, "4097")
            .click(IDC_CDB_EXECUTE)
            .then([&](CWnd& dlg) { focused = ::GetFocus() == dlg.GetDlgItem(c.edit)->m_hWnd; })
            .cancel();
        run(ID_SCSI_CUSTOM_CDB);
        auto boxes = drv().messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        // The upper bound in the text is the drive's transfer limit, so 4097 is the first length
        // refused.
        EXPECT_EQ(boxes[0].text, "Please enter an integer between 0 and 4096.");
        EXPECT_TRUE(focused);
        EXPECT_EQ(lastDialog().result, IDCANCEL);
        EXPECT_EQ(drive_->count(), 0u);
        EXPECT_EQ(log(), "");
        EXPECT_EQ(record().m_nDataPhase, IDC_CDB_NO_DATA);  // untouched
        // 255 and 1 are the defaults: neither the refused 4097 nor the clicked phase gets into the
        // record when the dialog is cancelled.
        EXPECT_EQ(record().m_nAllocationLength, 255u);
        EXPECT_EQ(record().m_nTransferLength, 1u);
    }

    // The largest length goes.
    mark();
    drv().onDialog(IDD_CUSTOM_CDB)
        .click(IDC_CDB_DATA_OUT)
        .type(IDC_CDB_TRANSFER_LENGTH, "4096")
        .type(IDC_CDB_BYTE_FIRST, "3B")
        .click(IDC_CDB_EXECUTE);
    run(ID_SCSI_CUSTOM_CDB);
    auto got = received();
    ASSERT_EQ(got.size(), 1u);
    // The length bytes of this CDB are left as they were, so the 4096 comes from the edit alone.
    EXPECT_EQ(got[0].length, 4096u);

    // A length that belongs to a phase not chosen is not in the way.
    mark();
    // Far above the limit of 4096, but it belongs to data-in. With no data chosen it is not
    // checked, and it stays in the record.
    record().m_nAllocationLength = 5000000;
    drv().onDialog(IDD_CUSTOM_CDB).click(IDC_CDB_NO_DATA).type(IDC_CDB_BYTE_FIRST, "00").click(IDC_CDB_EXECUTE);
    run(ID_SCSI_CUSTOM_CDB);
    EXPECT_EQ(drive_->count(), 1u);
    EXPECT_EQ(record().m_nAllocationLength, 5000000u);
}

TEST_F(CustomCdbOnDrive, ARecordWithoutAPhaseOrTimeoutOpensButSendsNothing) {
    record().m_nDataPhase = 1777;  // outside its group, as an edited file may hold
    record().m_nTimeout = 0;
    drv().onDialog(IDD_CUSTOM_CDB).click(IDC_CDB_EXECUTE);
    run(ID_SCSI_CUSTOM_CDB);
    auto d = lastDialog();
    EXPECT_EQ(d.result, IDOK);
    // The loop relies on the three phase radios having consecutive ids.
    for (int id = IDC_CDB_NO_DATA; id <= IDC_CDB_DATA_OUT; ++id) EXPECT_EQ(d.control(id)->check, BST_UNCHECKED);
    EXPECT_EQ(drive_->count(), 0u);
    // The phase and time-out lines are missing because neither has a chosen radio; the heading and
    // the waiting line are written all the same.
    EXPECT_EQ(log(), "\n<TS>Generic 6-byte CDB\n<TS>Issuing custom CDB...Please wait...");
    // With no radio checked the dialog stores 0, so 1777 does not survive a run.
    EXPECT_EQ(record().m_nDataPhase, 0);
    EXPECT_EQ(record().m_nTimeout, 0);
}

// The CDB goes out exactly as typed, where the command methods put the LUN into byte 1.
class CustomCdbOnLun2 : public CustomCdbDialog {
protected:
    void SetUp() override {
        CustomCdbDialog::SetUp();
        // LUN 2 is not zero, so a LUN placed in byte 1 would show up as 40h (2 shifted left by 5).
        startConnected("VRK-M2", false, 2);
    }
};

TEST_F(CustomCdbOnLun2, TheCdbIsSentWithoutTheLun) {
    drv().onDialog(IDD_CUSTOM_CDB).click(IDC_CDB_LENGTH_6).click(IDC_CDB_NO_DATA).click(IDC_CDB_EXECUTE);
    run(ID_SCSI_CUSTOM_CDB);
    // SPACE goes through a command method and serves as the counterpart that does carry the LUN.
    drv().onDialog(IDD_SPACE).click(IDC_SPACE_FILEMARKS).type(IDC_SPACE_COUNT, "1").click(IDC_SPACE_EXECUTE);
    run(ID_SCSI_SPACE);
    // Without this wait the SPACE command might not be at the drive yet when received() is read.
    waitForWorker();
    auto got = received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(hex(got[0].cdb), "00 00 00 00 00 00");
    // Byte 1 is 41h: LUN 2 in the top three bits gives 40h, and the code for filemarks adds 01h.
    // The custom CDB above keeps 00 there.
    EXPECT_EQ(hex(got[1].cdb), "11 41 00 00 01 00");
}

}  // namespace
}  // namespace shelltest
