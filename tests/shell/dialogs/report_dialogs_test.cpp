// Inquiry, Read Buffer, Read Position and the report dialogs: controls → CDB, data length and
// time-out at the drive, the title and parameter lines before the device's own blocks, and the
// record; the range checks that keep a dialog open with nothing sent.
#include <gtest/gtest.h>

#include "shell/settings/shell_dialogs.h"
#include "tests/shell/dialogs/scripted_dialog_fixture.h"

namespace shelltest {
namespace {

using devicetest::bytesHex;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ReportDialogs : public ScriptedDialogFixture {};

// One row: the dialog to open, what is done in it, and what must reach the drive, the log and the
// settings.
struct ReportCase {
    const char* name;
    UINT command;
    UINT templateId;
    Script script;
    // Hex text that serves twice: it is compared with the bytes at the drive and built into the
    // expected CDB line of the log.
    const char* cdb;
    uint32_t length;  // data length at the drive
    uint32_t timeout;
    const char* lines;  // what the dialog logs before the device's request block
    // Called without a check for emptiness, and calling an empty std::function throws, so a row
    // with nothing to look at supplies an empty lambda.
    std::function<void()> checkRecord;
};

// The rows share one set of settings and depend on their order. The CmdDt row finds page 0x80 left
// by the row before it, and the row with a typed density length relies on the media tick having
// been cleared just above. Insert or move rows with that in mind.
TEST_F(ReportDialogs, ControlsBecomeTheCommandTheLinesAndTheRecord) {
    const ReportCase cases[] = {
        {"inquiry standard data", ID_SCSI_INQUIRY, IDD_INQUIRY, [](auto& s) { s.click(IDC_INQUIRY_EXECUTE); },
         "12 00 00 00 FF 00", 255, 300, "",
         [] {
             // The first row also shows the defaults: Execute is pressed with nothing else
             // touched.
             EXPECT_EQ(g_Settings.m_pInquirySettings->m_nMode, IDC_INQUIRY_DEFAULT);
             EXPECT_EQ(g_Settings.m_pInquirySettings->m_nEvpdPage, 0u);
         }},
        {"inquiry evpd", ID_SCSI_INQUIRY, IDD_INQUIRY,
         [](auto& s) { s.click(IDC_INQUIRY_EVPD).type(IDC_INQUIRY_EVPD_PAGE, "80").click(IDC_INQUIRY_EXECUTE); },
         "12 01 80 00 FF 00", 255, 300, "",
         [] {
             EXPECT_EQ(g_Settings.m_pInquirySettings->m_nMode, IDC_INQUIRY_EVPD);
             // The field is read as hexadecimal, so a typed 80 is 0x80 and not decimal 80.
             EXPECT_EQ(g_Settings.m_pInquirySettings->m_nEvpdPage, 0x80u);
             EXPECT_EQ(g_Settings.m_pInquirySettings->m_nCmdDtCode, 0u);
         }},
        {"inquiry cmddt", ID_SCSI_INQUIRY, IDD_INQUIRY,
         [](auto& s) { s.click(IDC_INQUIRY_CMDDT).type(IDC_INQUIRY_CMDDT_CODE, "0x12").click(IDC_INQUIRY_EXECUTE); },
         "12 02 12 00 FF 00", 255, 300, "",
         [] {
             EXPECT_EQ(g_Settings.m_pInquirySettings->m_nMode, IDC_INQUIRY_CMDDT);
             // An 0x prefix is accepted and gives the same value as 12 alone.
             EXPECT_EQ(g_Settings.m_pInquirySettings->m_nCmdDtCode, 0x12u);
             EXPECT_EQ(g_Settings.m_pInquirySettings->m_nEvpdPage, 0u);  // the EVPD page of the case before
         }},
        {"inquiry page that is no number", ID_SCSI_INQUIRY, IDD_INQUIRY,
         [](auto& s) { s.click(IDC_INQUIRY_EVPD).type(IDC_INQUIRY_EVPD_PAGE, "zz").click(IDC_INQUIRY_EXECUTE); },
         "12 01 00 00 FF 00", 255, 300, "", [] { EXPECT_EQ(g_Settings.m_pInquirySettings->m_nEvpdPage, 0u); }},
        {"read buffer of length 0", ID_SCSI_READ_BUFFER, IDD_READ_BUFFER,
         [](auto& s) { s.type(IDC_READ_BUFFER_MODE, "2").click(IDC_READ_BUFFER_EXECUTE); },
         "3C 02 00 00 00 00 00 00 00 00", 0, 30,
         "\n<TS>Read Buffer\n<TS>Mode = 0x02\n<TS>Buffer ID = 0x00\n<TS>Buffer offset = 0x000000\n"
         "<TS>Allocation Length = 0x000000",
         [] { EXPECT_EQ(g_Settings.m_pReadBufferSettings->m_byMode, 2); }},
        {"read buffer", ID_SCSI_READ_BUFFER, IDD_READ_BUFFER,
         [](auto& s) {
             // Each of these is the top of its range: mode 7, a one-byte ID of 255 and a
             // three-byte offset of 16777215, or 0xFFFFFF. In the CDB they fill bytes 1 to 5, with
             // the length in the three bytes after them.
             s.type(IDC_READ_BUFFER_MODE, "7").type(IDC_READ_BUFFER_ID, "255").type(IDC_READ_BUFFER_OFFSET, "16777215");
             s.type(IDC_READ_BUFFER_LENGTH, "4").click(IDC_READ_BUFFER_EXECUTE);
         },
         "3C 07 FF FF FF FF 00 00 04 00", 4, 30,
         "\n<TS>Read Buffer\n<TS>Mode = 0x07\n<TS>Buffer ID = 0xFF\n<TS>Buffer offset = 0xFFFFFF\n"
         "<TS>Allocation Length = 0x000004",
         [] {
             const CReadBufferSettings& r = *g_Settings.m_pReadBufferSettings;
             EXPECT_EQ(r.m_byMode, 7);
             EXPECT_EQ(r.m_byBufferId, 255);
             EXPECT_EQ(r.m_nBufferOffset, 0xFFFFFFu);
             EXPECT_EQ(r.m_nAllocationLength, 4u);
         }},
        {"read position long form", ID_SCSI_READ_POSITION, IDD_READ_POSITION,
         [](auto& s) { s.check(IDC_READ_POSITION_LONG).click(IDC_READ_POSITION_EXECUTE); },
         "34 06 00 00 00 00 00 00 00 00", 32, 300, "",
         [] { EXPECT_EQ(g_Settings.m_pReadPositionSettings->m_nLongFormat, IDC_READ_POSITION_LONG); }},
        {"read position short form", ID_SCSI_READ_POSITION, IDD_READ_POSITION,
         [](auto& s) { s.check(IDC_READ_POSITION_LONG, BST_UNCHECKED).click(IDC_READ_POSITION_EXECUTE); },
         "34 00 00 00 00 00 00 00 00 00", 20, 300, "",
         [] { EXPECT_EQ(g_Settings.m_pReadPositionSettings->m_nLongFormat, 0); }},
        {"density of the medium", ID_SCSI_REPORT_DENSITY_SUPPORT, IDD_REPORT_DENSITY_SUPPORT,
         [](auto& s) { s.check(IDC_DENSITY_MEDIA).click(IDC_DENSITY_EXECUTE); }, "44 01 00 00 00 00 00 00 38 00", 56,
         300, "\n<TS>Report Density Support\n\n<TS>Media bit is set\n<TS>Allocation length: 56(0x0038)",
         [] {
             // The tick is stored as its control ID. Nothing was typed into the length field; the
             // 56 came with the tick.
             EXPECT_EQ(g_Settings.m_pReportDensitySupportSettings->m_nMedia, IDC_DENSITY_MEDIA);
             EXPECT_EQ(g_Settings.m_pReportDensitySupportSettings->m_nAllocationLength, 56u);
         }},
        {"density of the drive", ID_SCSI_REPORT_DENSITY_SUPPORT, IDD_REPORT_DENSITY_SUPPORT,
         [](auto& s) { s.check(IDC_DENSITY_MEDIA, BST_UNCHECKED).click(IDC_DENSITY_EXECUTE); },
         "44 00 00 00 00 00 00 00 A0 00", 160, 300,
         "\n<TS>Report Density Support\n\n<TS>Media bit is reset\n<TS>Allocation length: 160(0x00A0)",
         [] { EXPECT_EQ(g_Settings.m_pReportDensitySupportSettings->m_nAllocationLength, 160u); }},
        {"density, length typed", ID_SCSI_REPORT_DENSITY_SUPPORT, IDD_REPORT_DENSITY_SUPPORT,
         [](auto& s) { s.type(IDC_DENSITY_LENGTH, "65535").click(IDC_DENSITY_EXECUTE); },
         "44 00 00 00 00 00 00 FF FF 00", 65535, 300,
         "\n<TS>Report Density Support\n\n<TS>Media bit is reset\n<TS>Allocation length: 65535(0xFFFF)", [] {}},
        {"device identifier", ID_SCSI_REPORT_DEVICE_IDENTIFIER, IDD_REPORT_DEVICE_IDENTIFIER,
         [](auto& s) { s.click(IDC_DEVICE_ID_EXECUTE); }, "A3 05 00 00 00 00 00 00 00 44 00 00", 68, 300,
         "\n<TS>Report Device Identifier\n<TS>Allocation length: 68(0x0044)",
         [] { EXPECT_EQ(g_Settings.m_pReportDeviceIdentifierSettings->m_nAllocationLength, 68u); }},
        {"luns", ID_SCSI_REPORT_LUNS, IDD_REPORT_LUNS,
         [](auto& s) { s.type(IDC_LUNS_LENGTH, "300").click(IDC_LUNS_EXECUTE); }, "A0 00 00 00 00 00 00 00 01 2C 00 00",
         300, 300, "\n<TS>Report LUNS\n<TS>Allocation length: 300(0x012C)",
         [] { EXPECT_EQ(g_Settings.m_pReportLunsSettings->m_nAllocationLength, 300u); }},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = run(c.command, c.templateId, c.script);
        EXPECT_EQ(dialog.result, IDOK);
        auto got = sent();
        // Each of these dialogs sends exactly one command, with no preparation before it.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(bytesHex(got[0].cdb), c.cdb);
        EXPECT_EQ(got[0].length, c.length);
        EXPECT_EQ(got[0].timeout, c.timeout);
        c.checkRecord();
        // A row without lines of its own expects the log to open directly with the line break
        // before the START entry.
        std::string expected = std::string(c.lines) + "\n<TS>START: Target 0, LUN 0\n<TS>CDB: " + c.cdb + "\n";
        // Searching backwards from position 0 can match only at the very start, so this tests a
        // prefix. The result block that follows is not compared.
        EXPECT_EQ(newLog().rfind(expected, 0), 0u) << newLog();
    }
}

// Checks the controls on a first opening, after a stored EVPD choice, and after each radio click.
TEST_F(ReportDialogs, InquiryShowsItsFieldsAsHexAndEnablesTheOneOfTheStoredChoice) {
    // A new installation: standard data, both fields 00 and disabled.
    auto first = run(ID_SCSI_INQUIRY, IDD_INQUIRY, [](auto& s) { s.cancel(); });
    EXPECT_EQ(first.control(IDC_INQUIRY_DEFAULT)->check, BST_CHECKED);
    EXPECT_EQ(first.control(IDC_INQUIRY_CMDDT_CODE)->text, "00");
    EXPECT_EQ(first.control(IDC_INQUIRY_EVPD_PAGE)->text, "00");
    // A label is enabled and disabled together with its field, so checking either one covers the
    // choice.
    EXPECT_FALSE(first.control(IDC_INQUIRY_CMDDT_CODE)->enabled);
    EXPECT_FALSE(first.control(IDC_INQUIRY_EVPD_LABEL)->enabled);

    run(ID_SCSI_INQUIRY, IDD_INQUIRY,
        [](auto& s) { s.click(IDC_INQUIRY_EVPD).type(IDC_INQUIRY_EVPD_PAGE, "80").click(IDC_INQUIRY_EXECUTE); });
    // Opened only to look at the controls; Cancel leaves the settings as the run above stored
    // them.
    auto again = run(ID_SCSI_INQUIRY, IDD_INQUIRY, [](auto& s) { s.cancel(); });
    EXPECT_EQ(again.control(IDC_INQUIRY_EVPD)->check, BST_CHECKED);
    // Shown as two hexadecimal digits without a prefix: 0x80 appears as 80 and a stored 0 as 00.
    EXPECT_EQ(again.control(IDC_INQUIRY_EVPD_PAGE)->text, "80");
    EXPECT_EQ(again.control(IDC_INQUIRY_CMDDT_CODE)->text, "00");
    EXPECT_TRUE(again.control(IDC_INQUIRY_EVPD_PAGE)->enabled);
    EXPECT_TRUE(again.control(IDC_INQUIRY_EVPD_LABEL)->enabled);
    EXPECT_FALSE(again.control(IDC_INQUIRY_CMDDT_CODE)->enabled);
    EXPECT_FALSE(again.control(IDC_INQUIRY_CMDDT_LABEL)->enabled);

    // Choosing CmdDt swaps the fields; Default Data disables both.
    auto swapped = run(ID_SCSI_INQUIRY, IDD_INQUIRY, [](auto& s) { s.click(IDC_INQUIRY_CMDDT).cancel(); });
    // The fields change over at the click itself; Execute is not needed.
    EXPECT_TRUE(swapped.control(IDC_INQUIRY_CMDDT_CODE)->enabled);
    EXPECT_FALSE(swapped.control(IDC_INQUIRY_EVPD_PAGE)->enabled);
    auto none = run(ID_SCSI_INQUIRY, IDD_INQUIRY, [](auto& s) { s.click(IDC_INQUIRY_DEFAULT).cancel(); });
    EXPECT_FALSE(none.control(IDC_INQUIRY_CMDDT_CODE)->enabled);
    EXPECT_FALSE(none.control(IDC_INQUIRY_EVPD_PAGE)->enabled);
    EXPECT_EQ(g_Settings.m_pInquirySettings->m_nMode, IDC_INQUIRY_EVPD);  // Cancel kept the record
}

// With a stored mode that matches no radio button, the dialog opens with none chosen.
TEST_F(ReportDialogs, InquiryWithNoChoiceSendsNothing) {
    g_Settings.m_pInquirySettings->m_nMode = 1600;  // not a button of the group, as an edited file may hold
    auto dialog = run(ID_SCSI_INQUIRY, IDD_INQUIRY, [](auto& s) { s.click(IDC_INQUIRY_EXECUTE); });
    // Execute still closes the dialog as accepted; only the command is left out.
    EXPECT_EQ(dialog.result, IDOK);
    EXPECT_TRUE(sent().empty());
    // The unknown value does not survive: having no choice is stored as 0.
    EXPECT_EQ(g_Settings.m_pInquirySettings->m_nMode, 0);
}

// Ticking Media overwrites the length with 56 and clearing it puts 160 there, the same lengths
// that reach the drive in the table test.
TEST_F(ReportDialogs, TheMediaTickProposesTheLengthOfItsReport) {
    auto dialog = run(ID_SCSI_REPORT_DENSITY_SUPPORT, IDD_REPORT_DENSITY_SUPPORT, [](auto& s) {
        // The text is read inside the script because the next step changes it again.
        s.check(IDC_DENSITY_MEDIA).then([](CWnd& dlg) {
            CString text;
            dlg.GetDlgItemText(IDC_DENSITY_LENGTH, text);
            EXPECT_EQ(text, "56");
        });
        s.check(IDC_DENSITY_MEDIA, BST_UNCHECKED).cancel();
    });
    EXPECT_EQ(dialog.control(IDC_DENSITY_LENGTH)->text, "160");
}

// Lengths beyond what the buffer or one request can hold are refused before any buffer is made.
TEST_F(ReportDialogs, LengthsOutOfRangeKeepTheDialogOpenAndSendNothing) {
    // The limit is a value of the program, so the message and the first refused number are derived
    // from it instead of written out.
    CString maxMessage;
    maxMessage.Format("Please enter an integer between 0 and %u.", g_nMaxTransferLength);
    CString tooLong;
    // One past the limit, the smallest number that must be refused.
    tooLong.Format("%u", g_nMaxTransferLength + 1);
    struct {
        const char* name;
        UINT command, templateId;
        int field, execute;
        CString text, message;
    } cases[] = {
        {"read buffer mode", ID_SCSI_READ_BUFFER, IDD_READ_BUFFER, IDC_READ_BUFFER_MODE, IDC_READ_BUFFER_EXECUTE, "8",
         "Please enter an integer between 0 and 7."},
        {"read buffer offset", ID_SCSI_READ_BUFFER, IDD_READ_BUFFER, IDC_READ_BUFFER_OFFSET, IDC_READ_BUFFER_EXECUTE,
         "16777216", "Please enter an integer between 0 and 16777215."},
        {"read buffer length", ID_SCSI_READ_BUFFER, IDD_READ_BUFFER, IDC_READ_BUFFER_LENGTH, IDC_READ_BUFFER_EXECUTE,
         tooLong, maxMessage},
        {"density length", ID_SCSI_REPORT_DENSITY_SUPPORT, IDD_REPORT_DENSITY_SUPPORT, IDC_DENSITY_LENGTH,
         IDC_DENSITY_EXECUTE, "65536", "Please enter an integer between 0 and 65535."},
        {"device identifier length", ID_SCSI_REPORT_DEVICE_IDENTIFIER, IDD_REPORT_DEVICE_IDENTIFIER,
         IDC_DEVICE_ID_LENGTH, IDC_DEVICE_ID_EXECUTE, tooLong, maxMessage},
        {"device identifier length of 4 GB", ID_SCSI_REPORT_DEVICE_IDENTIFIER, IDD_REPORT_DEVICE_IDENTIFIER,
         IDC_DEVICE_ID_LENGTH, IDC_DEVICE_ID_EXECUTE, "4294967295", maxMessage},
        {"luns length", ID_SCSI_REPORT_LUNS, IDD_REPORT_LUNS, IDC_LUNS_LENGTH, IDC_LUNS_EXECUTE, "4294967295",
         maxMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The number of log lines is taken before the run, so that even a title line logged ahead
        // of the range check would be noticed.
        const int logLines = g_pLogBuffer->GetLineCount();
        auto dialog = run(c.command, c.templateId, [&c](auto& s) {
            // Capturing the row by reference is enough, since run() returns only after the dialog
            // has closed.
            s.type(c.field, c.text).click(c.execute).then([&c](CWnd& dlg) {
                EXPECT_TRUE(dlg.IsWindowVisible());
                // The focus has to be on the field with the wrong value, so the user can correct
                // it at once.
                EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(c.field)->m_hWnd);
            });
            // The refused Execute leaves the dialog open, so the script has to close it for the
            // run to end.
            s.cancel();
        });
        EXPECT_EQ(dialog.result, IDCANCEL);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, c.message);
        EXPECT_TRUE(sent().empty());
        EXPECT_EQ(g_pLogBuffer->GetLineCount(), logLines);
    }
    // The settings still hold their defaults of 68, 24 and 0: a value that was refused is not
    // stored either.
    EXPECT_EQ(g_Settings.m_pReportDeviceIdentifierSettings->m_nAllocationLength, 68u);
    EXPECT_EQ(g_Settings.m_pReportLunsSettings->m_nAllocationLength, 24u);
    EXPECT_EQ(g_Settings.m_pReadBufferSettings->m_nAllocationLength, 0u);
}

}  // namespace
}  // namespace shelltest
