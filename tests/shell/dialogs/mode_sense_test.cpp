// Mode Sense: each page radio proposes its allocation length; radios and length → MODE SENSE(10)
// at the drive, the three lines and the length line before the device's blocks, and the record.
#include <gtest/gtest.h>

#include "shell/settings/shell_dialogs.h"
#include "tests/shell/dialogs/scripted_dialog_fixture.h"

namespace shelltest {
namespace {

using devicetest::bytesHex;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class ModeSenseDialog : public ScriptedDialogFixture {};

TEST_F(ModeSenseDialog, ANewInstallationProposesCurrentValuesOfNoPage) {
    // Cancelling at once leaves the controls as the dialog opened them, so the record of the
    // dialog shows the proposals.
    auto dialog = run(ID_SCSI_MODE_SENSE, IDD_MODE_SENSE, [](auto& s) { s.cancel(); });
    EXPECT_EQ(dialog.control(IDC_MODE_CURRENT)->check, BST_CHECKED);
    EXPECT_EQ(dialog.control(IDC_MODE_NO_PAGE)->check, BST_CHECKED);
    EXPECT_EQ(dialog.control(IDC_MODE_ALLOCATION_LENGTH)->text, "16");
}

TEST_F(ModeSenseDialog, EachPageRadioProposesItsLengthAndRequestsItsPage) {
    // CDB byte 2 joins the page control in its top two bits with the page code: changeable 40h
    // with page 01h gives 41h, default 80h with 02h gives 82h, and saved C0h with 0Fh gives CFh.
    // Bytes 7 and 8 carry the length high byte first, so 108 is 00 6C and 65535 is FF FF.
    struct {
        int radio;
        int pageControl;
        const char* preset;
        const char* cdb;
        const char* lines;
    } cases[] = {
        {IDC_MODE_NO_PAGE, IDC_MODE_CURRENT, "16", "5A 00 00 00 00 00 00 00 10 00",
         "Report current values\n<TS>Page code: No requested pages\n<TS>Allocation length: 0x0010"},
        {IDC_MODE_ERROR_RECOVERY, IDC_MODE_CHANGEABLE, "28", "5A 00 41 00 00 00 00 00 1C 00",
         "Report changeable values\n<TS>Page code: Error recovery page page\n<TS>Allocation length: 0x001C"},
        {IDC_MODE_DISCONNECT, IDC_MODE_DEFAULT, "32", "5A 00 82 00 00 00 00 00 20 00",
         "Report default values values\n<TS>Page code: Disconnect/Reconnect  page\n<TS>Allocation length: 0x0020"},
        {IDC_MODE_CONTROL, IDC_MODE_CURRENT, "28", "5A 00 0A 00 00 00 00 00 1C 00",
         "Report current values\n<TS>Page code: Control mode page\n<TS>Allocation length: 0x001C"},
        {IDC_MODE_COMPRESSION, IDC_MODE_SAVED, "32", "5A 00 CF 00 00 00 00 00 20 00",
         "Report saved values values\n<TS>Page code: Data compression page\n<TS>Allocation length: 0x0020"},
        {IDC_MODE_CONFIGURATION, IDC_MODE_CURRENT, "32", "5A 00 10 00 00 00 00 00 20 00",
         "Report current values\n<TS>Page code: Device configuration page\n<TS>Allocation length: 0x0020"},
        {IDC_MODE_PARTITION, IDC_MODE_CURRENT, "24", "5A 00 11 00 00 00 00 00 18 00",
         "Report current values\n<TS>Page code: Medium partition page\n<TS>Allocation length: 0x0018"},
        {IDC_MODE_TAPE_ALERT, IDC_MODE_CURRENT, "28", "5A 00 1C 00 00 00 00 00 1C 00",
         "Report current values\n<TS>Page code: Tape alert page\n<TS>Allocation length: 0x001C"},
        {IDC_MODE_EEPROM, IDC_MODE_CURRENT, "65535", "5A 00 3E 00 00 00 00 FF FF 00",
         "Report current values\n<TS>Page code: EEPROM page\n<TS>Allocation length: 0xFFFF"},
        {IDC_MODE_ALL_PAGES, IDC_MODE_CHANGEABLE, "108", "5A 00 7F 00 00 00 00 00 6C 00",
         "Report changeable values\n<TS>Page code: All pages\n<TS>Allocation length: 0x006C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cdb);
        auto dialog = run(ID_SCSI_MODE_SENSE, IDD_MODE_SENSE, [&c](auto& s) {
            // The 1 is typed first so that the page radio has something to replace: a preset seen
            // afterwards must come from the click, not from the previous row or the defaults.
            s.type(IDC_MODE_ALLOCATION_LENGTH, "1").click(c.pageControl).click(c.radio).click(IDC_MODE_EXECUTE);
        });
        EXPECT_EQ(dialog.result, IDOK);
        EXPECT_EQ(dialog.control(IDC_MODE_ALLOCATION_LENGTH)->text, c.preset);
        auto got = sent();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(bytesHex(got[0].cdb), c.cdb);
        // The edit is decimal: "28" is 28 bytes, which the CDB and the log show as 1C.
        EXPECT_EQ(got[0].length, static_cast<uint32_t>(std::stoul(c.preset)));
        EXPECT_EQ(got[0].timeout, 300u);
        EXPECT_EQ(newLog().rfind(std::string("\n<TS>Mode Sense\n<TS>Page control: ") + c.lines +
                                     "\n<TS>START: Target 0, LUN 0\n<TS>CDB: " + c.cdb + "\n",
                                 0),
                  0u)
            << newLog();
        const CModeSenseSettings& r = *g_Settings.m_pModeSenseSettings;
        // The record keeps the control ids of the radios, not the page code and page control bits
        // that go into the CDB.
        EXPECT_EQ(r.m_nPageCode, c.radio);
        EXPECT_EQ(r.m_nPageControl, c.pageControl);
        EXPECT_EQ(r.m_nAllocationLength, std::stoul(c.preset));
    }
}

TEST_F(ModeSenseDialog, ATypedLengthWinsOverThePresetAndIsShownAgain) {
    run(ID_SCSI_MODE_SENSE, IDD_MODE_SENSE, [](auto& s) {
        // The length has to be typed after the radio is clicked, because the click would put the
        // preset of 108 over it.
        s.click(IDC_MODE_ALL_PAGES).type(IDC_MODE_ALLOCATION_LENGTH, "200").click(IDC_MODE_EXECUTE);
    });
    ASSERT_EQ(sent().size(), 1u);
    // 200 is C8h, and byte 2 is a plain 3Fh because current values add no bits.
    EXPECT_EQ(bytesHex(sent()[0].cdb), "5A 00 3F 00 00 00 00 00 C8 00");
    auto again = run(ID_SCSI_MODE_SENSE, IDD_MODE_SENSE, [](auto& s) { s.cancel(); });
    // Opening with All pages checked does not bring the preset back; the stored length wins.
    EXPECT_EQ(again.control(IDC_MODE_ALLOCATION_LENGTH)->text, "200");
    EXPECT_EQ(again.control(IDC_MODE_ALL_PAGES)->check, BST_CHECKED);
    EXPECT_EQ(again.control(IDC_MODE_NO_PAGE)->check, BST_UNCHECKED);
    EXPECT_EQ(again.control(IDC_MODE_CURRENT)->check, BST_CHECKED);
}

TEST_F(ModeSenseDialog, RadiosOutsideTheirGroupsReadAsNoPageOfCurrentValues) {
    // Neither number is the id of a radio in its group, so the dialog opens without a matching
    // choice and the request has to fall back: page 00h, current values, and the default length of
    // 16.
    g_Settings.m_pModeSenseSettings->m_nPageCode = 1777;
    g_Settings.m_pModeSenseSettings->m_nPageControl = 1;
    run(ID_SCSI_MODE_SENSE, IDD_MODE_SENSE, [](auto& s) { s.click(IDC_MODE_EXECUTE); });
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(bytesHex(sent()[0].cdb), "5A 00 00 00 00 00 00 00 10 00");
    EXPECT_EQ(newLog().rfind("\n<TS>Mode Sense\n<TS>Page control: Report current values\n"
                             "<TS>Page code: No requested pages\n<TS>Allocation length: 0x0010\n",
                             0),
              0u)
        << newLog();
    // The fallback applies to the request and the log lines. The record gets 0 for a group without
    // a checked radio, not the id of the radio the fallback corresponds to.
    EXPECT_EQ(g_Settings.m_pModeSenseSettings->m_nPageCode, 0);
    EXPECT_EQ(g_Settings.m_pModeSenseSettings->m_nPageControl, 0);
}

TEST_F(ModeSenseDialog, ALengthAbove65535KeepsTheDialogOpen) {
    auto dialog = run(ID_SCSI_MODE_SENSE, IDD_MODE_SENSE, [](auto& s) {
        // 65536 is the first length that no longer fits the two length bytes of the CDB; 65535 is
        // accepted, as the EEPROM row above shows. The refused Execute leaves the dialog open, so
        // the script needs the Cancel to end it.
        s.type(IDC_MODE_ALLOCATION_LENGTH, "65536").click(IDC_MODE_EXECUTE).cancel();
    });
    EXPECT_EQ(dialog.result, IDCANCEL);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Please enter an integer between 0 and 65535.");
    EXPECT_TRUE(sent().empty());
    // The length is checked before any line is written, so the log stays empty as well.
    EXPECT_EQ(newLog(), "");
    // Still the default: the refused length is not stored.
    EXPECT_EQ(g_Settings.m_pModeSenseSettings->m_nAllocationLength, 16u);
}

}  // namespace
}  // namespace shelltest
