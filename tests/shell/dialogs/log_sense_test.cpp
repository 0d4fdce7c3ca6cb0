// Log Sense: the hexadecimal fields and the page-control radios → LOG SENSE at the drive, the five
// parameter lines and the record; the decoders of the error-events page (07h) and the TapeAlert
// page (2Eh) over the virtual drive's pages, and the event dump's own layout on small pages.
#include <gtest/gtest.h>

#include "shell/dialogs/log_sense.h"
#include "shell/settings/shell_dialogs.h"
#include "sim/drive_core.h"
#include "sim/log_pages.h"
#include "sim/tape_alert.h"
#include "tests/shell/dialogs/scripted_dialog_fixture.h"

namespace shelltest {
namespace {

using devicetest::bytesHex;

// Builds the dialog scripts and the expected parameter lines that the tests share.
class LogSenseDialog : public ScriptedDialogFixture {
protected:
    // A page control of 0 or a null pointer text leaves that control as the dialog opened it. The
    // returned script keeps the bare character pointers, so the texts must live until it has run;
    // string literals do.
    Script logSense(const char* pageCode, const char* length, int pageControl = 0, const char* pointer = nullptr) {
        return [=](afx::ui::DialogScript& s) {
            if (pageControl) s.click(pageControl);
            s.type(IDC_LOG_PAGE_CODE, pageCode).type(IDC_LOG_ALLOCATION_LENGTH, length);
            if (pointer) s.type(IDC_LOG_PARAMETER_POINTER, pointer);
            s.click(IDC_LOG_EXECUTE);
        };
    }
    // Takes the values as finished text, so callers write the padding themselves: two digits for
    // the code, four for the pointer and eight for the length.
    static std::string parameterLines(const char* pageControl, const char* code, const char* pointer, const char* length) {
        return std::string("\n<TS>Log Sense\n<TS>Page control: ") + pageControl + "\n<TS>Page code: 0x" + code +
               "\n<TS>Parameter pointer: 0x" + pointer + "\n<TS>Allocation length: 0x" + length + "\n";
    }
};

TEST_F(LogSenseDialog, FieldsAndPageControlBecomeTheCdbTheLinesAndTheRecord) {
    // CDB byte 2 joins the page control in its top two bits with a six-bit page code: cumulative
    // 40h with 0Ch gives 4Ch, and C0h with 0Dh gives CDh. Input that is too long keeps its low
    // digits: "103" becomes page 03, "12345" pointer 2345h and "20004" length 0004h. "zz" reads as
    // 0.
    struct {
        int radio;
        const char* code;
        const char* pointer;
        const char* length;
        const char* cdb;
        const char* lines;
    } cases[] = {
        {IDC_LOG_THRESHOLD, "02", "0", "40", "4D 00 02 00 00 00 00 00 40 00",
         "Threshold values\n<TS>Page code: 0x02\n<TS>Parameter pointer: 0x0000\n<TS>Allocation length: 0x00000040\n"},
        {IDC_LOG_CUMULATIVE, "0x0C", "1", "1E04", "4D 00 4C 00 00 00 01 1E 04 00",
         "Cummulative values\n<TS>Page code: 0x0C\n<TS>Parameter pointer: 0x0001\n<TS>Allocation length: 0x00001E04\n"},
        {IDC_LOG_DEFAULT_THRESHOLD, "103", "12345", "20004", "4D 00 83 00 00 23 45 00 04 00",
         "Default threshold values\n<TS>Page code: 0x03\n<TS>Parameter pointer: 0x2345\n"
         "<TS>Allocation length: 0x00000004\n"},
        {IDC_LOG_DEFAULT_CUMULATIVE, "0D", "zz", "8", "4D 00 CD 00 00 00 00 00 08 00",
         "Default cummulative values\n<TS>Page code: 0x0D\n<TS>Parameter pointer: 0x0000\n"
         "<TS>Allocation length: 0x00000008\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cdb);
        auto dialog = run(ID_SCSI_LOG_SENSE, IDD_LOG_SENSE, logSense(c.code, c.length, c.radio, c.pointer));
        EXPECT_EQ(dialog.result, IDOK);
        auto got = sent();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(bytesHex(got[0].cdb), c.cdb);
        EXPECT_EQ(got[0].timeout, 300u);
        // rfind with position 0 tests for a prefix: the log must begin with this text, and
        // whatever the command adds after it is left open.
        EXPECT_EQ(newLog().rfind(std::string("\n<TS>Log Sense\n<TS>Page control: ") + c.lines +
                                     "\n<TS>START: Target 0, LUN 0\n<TS>CDB: " + c.cdb + "\n",
                                 0),
                  0u)
            << newLog();
        EXPECT_EQ(g_Settings.m_pLogSenseSettings->m_nPageControl, c.radio);
        // The mask removes the page control bits, because the record keeps the bare page code: 4Ch
        // in the CDB is 0Ch here.
        EXPECT_EQ(g_Settings.m_pLogSenseSettings->m_nPageCode, got[0].cdb[2] & 0x3Fu);
        // Bytes 5 and 6 are put together high byte first. 23 45 gives 2345h, so the record holds
        // the shortened pointer and not the typed 12345.
        EXPECT_EQ(g_Settings.m_pLogSenseSettings->m_nParameterPointer, (got[0].cdb[5] << 8u) | got[0].cdb[6]);
    }
    // Reopened: the stored pointer, radio and page, and the allocation length proposed anew.
    auto again = run(ID_SCSI_LOG_SENSE, IDD_LOG_SENSE, [](auto& s) { s.cancel(); });
    // The last run typed 8, so this is not a remembered value; the other three fields below come
    // from that run.
    EXPECT_EQ(again.control(IDC_LOG_ALLOCATION_LENGTH)->text, "1E04");
    EXPECT_EQ(again.control(IDC_LOG_PARAMETER_POINTER)->text, "00");
    EXPECT_EQ(again.control(IDC_LOG_PAGE_CODE)->text, "0D");
    EXPECT_EQ(again.control(IDC_LOG_DEFAULT_CUMULATIVE)->check, BST_CHECKED);
}

TEST_F(LogSenseDialog, ABufferShorterThanFourBytesIsRefusedAfterTheLinesAndTheRecord) {
    for (const char* length : {"3", "10000"}) {  // 10000h keeps 16 bits: 0
        SCOPED_TRACE(length);
        auto dialog = run(ID_SCSI_LOG_SENSE, IDD_LOG_SENSE, logSense("2E", length, IDC_LOG_THRESHOLD, "5"));
        EXPECT_EQ(dialog.result, IDOK);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, "Allocation length >= 4 bytes");
        EXPECT_EQ(boxes()[0].type & MB_TYPEMASK, MB_OK);
        // The length is checked after the lines are logged and the record is stored, so the
        // command is the one thing that does not happen.
        EXPECT_TRUE(sent().empty());
        // The line shows the length after it was cut to 16 bits, so 10000h appears as 0.
        const char* shown = std::string(length) == "3" ? "00000003" : "00000000";
        EXPECT_EQ(newLog(), parameterLines("Threshold values", "2E", "0005", shown));
        EXPECT_EQ(g_Settings.m_pLogSenseSettings->m_nPageCode, 0x2Eu);
        EXPECT_EQ(g_Settings.m_pLogSenseSettings->m_nParameterPointer, 5u);
        EXPECT_EQ(g_Settings.m_pLogSenseSettings->m_nPageControl, IDC_LOG_THRESHOLD);
    }
}

TEST_F(LogSenseDialog, TheTapeAlertSummaryListsTheFlagsTheDriveRaised) {
    // The flags are raised through withCore, the way these tests reach into the drive's state.
    drive_->withCore([](sim::DriveCore& core) {
        sim::raiseTapeAlert(core, 3);
        sim::raiseTapeAlert(core, 20);
    });
    // 144h is 324 bytes: the 4-byte page header and 64 flags of 5 bytes each, so the whole page
    // fits.
    run(ID_SCSI_LOG_SENSE, IDD_LOG_SENSE, logSense("2E", "144"));
    ASSERT_EQ(sent().size(), 1u);
    // Byte 2 is 6Eh, 40h for cumulative values with page 2Eh, although no radio was clicked:
    // cumulative is the default.
    EXPECT_EQ(bytesHex(sent()[0].cdb), "4D 00 6E 00 00 00 00 01 44 00");
    const std::string log = newLog();
    EXPECT_EQ(log.rfind(parameterLines("Cummulative values", "2E", "0000", "00000144"), 0), 0u) << log;
    const std::string summary =
        "<TS>Tape Alert Flag summary....\n<TS>Tape parameter #3 (0x03) is SET\n<TS>Tape parameter #20 (0x14) is SET\n"
        "<TS>There were 2 tape alert flags set\n";
    // Guards the subtraction below, which would wrap around if the log were shorter than the
    // summary.
    ASSERT_GE(log.size(), summary.size());
    EXPECT_EQ(log.substr(log.size() - summary.size()), summary) << log;

    // The page was read: the drive cleared its flags, and a short buffer covers flags 1 to 12 only.
    drive_->withCore([](sim::DriveCore& core) {
        // Flag 12 is the last one inside the short buffer and flag 13 the first one outside: 40h
        // is 64 bytes, 4 for the header and 12 times 5 for the flags.
        sim::raiseTapeAlert(core, 12);
        sim::raiseTapeAlert(core, 13);
    });
    run(ID_SCSI_LOG_SENSE, IDD_LOG_SENSE, logSense("2E", "40"));
    const std::string shortSummary =
        "<TS>Tape Alert Flag summary....\n<TS>Tape parameter #12 (0x0C) is SET\n<TS>Insufficient data was supplied\n"
        "<TS>There were 1 tape alert flags set\n";
    const std::string shortLog = newLog();
    ASSERT_GE(shortLog.size(), shortSummary.size());
    EXPECT_EQ(shortLog.substr(shortLog.size() - shortSummary.size()), shortSummary) << shortLog;
}

TEST_F(LogSenseDialog, TheSummaryOfAFailedLogSenseSeesTheEmptyBuffer) {
    drive_->withCore([](sim::DriveCore& core) { sim::raiseTapeAlert(core, 1); });
    // Makes the drive answer LOG SENSE (4Dh) with a check condition, so no page data comes back.
    auto fault = drive_->faults().failCommand(sim::status::kCheckCondition,
                                              sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
                                              {.opcode = 0x4D});
    run(ID_SCSI_LOG_SENSE, IDD_LOG_SENSE, logSense("2E", "144"));
    const std::string log = newLog();
    EXPECT_NE(log.find("Illegal Request"), std::string::npos) << log;
    // Flag 1 is raised in the drive, so a listed flag would mean that the summary did not work
    // from the empty buffer.
    EXPECT_EQ(log.find("is SET"), std::string::npos) << log;
    EXPECT_NE(log.find("<TS>Tape Alert Flag summary....\n<TS>There were 0 tape alert flags set\n"), std::string::npos)
        << log;
}

TEST_F(LogSenseDialog, TheEventListingDumpsEachEventOfTheDrive) {
    // The drive starts with events of its own. Their number is read instead of assumed, because
    // the parameter numbers and line counts below depend on it.
    const size_t before = drive_->withCore([](sim::DriveCore& core) {
        const size_t n = sim::logState(core).events.size();  // the drive's own events, oldest first
        sim::addErrorEvent(core, "AB-1");
        sim::addErrorEvent(core, "Head clog");
        return n;
    });
    // 1E04h is 7684 bytes: the 4-byte header and room for 30 events, each with a 4-byte parameter
    // header and 252 value bytes.
    run(ID_SCSI_LOG_SENSE, IDD_LOG_SENSE, logSense("07", "1E04"));
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(bytesHex(sent()[0].cdb), "4D 00 47 00 00 00 00 1E 04 00");
    const std::string log = newLog();
    const std::string title = "<TS>Events listed from oldest to most recent\n";
    const size_t at = log.find(title);
    ASSERT_NE(at, std::string::npos) << log;
    // The listing is one entry without a time stamp, right after its title, and ends the log.
    const std::string listing = log.substr(at + title.size());
    EXPECT_EQ(listing.find("<TS>"), std::string::npos);
    EXPECT_EQ(listing.rfind("PARAM #0\t\n  0x0000: ", 0), 0u) << listing;
    const std::string zeros = " 00 00 00 00 00 00 00 00 00 00 00 00";
    // Numbering starts at 0, so the first added event has the number of events that were there
    // before. The hyphen (2D) shows as a dot in the character column, as does the space in the
    // next event.
    const std::string first = "PARAM #" + std::to_string(before) + "\t\n  0x0000: 41 42 2D 31" + zeros +
                              " \tAB.1............\n  0x0010: 00";
    EXPECT_NE(listing.find(first), std::string::npos) << listing;
    const std::string second = "PARAM #" + std::to_string(before + 1) +
                               "\t\n  0x0000: 48 65 61 64 20 63 6C 6F 67 00 00 00 00 00 00 00 \tHead.clog.......\n";
    EXPECT_NE(listing.find(second), std::string::npos) << listing;
    // 252 value bytes each: 16 dump lines, the last one of 12 bytes padded to the character column.
    size_t lines = 0;
    // Searching on from p + 1 steps past the match just counted; from p it would be found again
    // without end.
    for (size_t p = listing.find("\n  0x"); p != std::string::npos; p = listing.find("\n  0x", p + 1)) ++lines;
    // 252 bytes are 15 full lines and one of 12 bytes, so 16 lines per event, for the drive's own
    // events and the two added here.
    EXPECT_EQ(lines, 16 * (before + 2));
    // The 13 blanks are 12 for the four missing bytes, three columns each, and the one that
    // follows the last byte.
    const std::string lastLine = "\n  0x00F0:" + zeros + std::string(13, ' ') + "\t............\n";
    ASSERT_GE(listing.size(), lastLine.size());
    EXPECT_EQ(listing.substr(listing.size() - lastLine.size()), lastLine) << listing;
}

// The dump's layout on pages made to show its edges.
std::vector<BYTE> page(std::vector<BYTE> parameters, int pageLength = -1) {
    // By default the header tells the true length; a given pageLength makes it claim more or less
    // than the buffer holds.
    const size_t length = pageLength < 0 ? parameters.size() : static_cast<size_t>(pageLength);
    std::vector<BYTE> p(4 + parameters.size());
    p[0] = 0x07;
    // The length goes in high byte first and does not count the 4-byte header: 400h becomes 04 00.
    p[2] = static_cast<BYTE>(length >> 8);
    p[3] = static_cast<BYTE>(length);
    for (size_t i = 0; i < parameters.size(); ++i) p[4 + i] = parameters[i];
    return p;
}

std::string listing(const std::vector<BYTE>& p) {
    // The buffer size goes along with the page, so the formatter has two limits to respect: this
    // one and the length in the page header.
    CString text = FormatLogEvents(p.data(), static_cast<DWORD>(p.size()));
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

TEST(LogEventListing, ValueDumpLinesAndTheirCharacterColumn) {
    // A parameter is a two-byte number, a control byte, a length byte and the value. Seventeen
    // bytes are one more than a dump line holds, so the second line has a single byte and 45
    // blanks for the 15 missing ones.
    std::vector<BYTE> seventeen = {0x00, 0x05, 0x00, 17};
    for (BYTE b = 0; b < 17; ++b) seventeen.push_back(b);
    const std::string firstLine = "\n  0x0000: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ";
    // Fixes the width of the dump column: 11 characters up to the first byte and 16 times 3 for
    // the bytes. The empty value of parameter 7 below is padded with the same 59 blanks.
    ASSERT_EQ(firstLine.size(), 59u);
    EXPECT_EQ(listing(page(seventeen)),
              "PARAM #5\t" + firstLine + "\t................" + "\n  0x0010: 10 " + std::string(45, ' ') + "\t.\n");

    // The number is read high byte first: 01 02 is 258. Twelve missing bytes make 36 blanks.
    EXPECT_EQ(listing(page({0x01, 0x02, 0x00, 4, 'A', 'B', '-', '1'})),
              "PARAM #258\t\n  0x0000: 41 42 2D 31 " + std::string(36, ' ') + "\tAB.1\n");
    EXPECT_EQ(listing(page({0x00, 0x07, 0x00, 0})), "PARAM #7" + std::string(59, ' ') + "\t\n");
    EXPECT_EQ(listing(page({})), "");
}

TEST(LogEventListing, StopsAtTheLastParameterInsideTheBuffer) {
    // The first parameter of the three pages that follow, and the sole one that may be listed. In
    // the first page, parameter 2 claims 8 bytes but has one, so it is left out whole. In the
    // third, a page length of 5 covers just the 4 header bytes and the one value byte of parameter
    // 1.
    const std::string one = "PARAM #1\t\n  0x0000: 61 " + std::string(45, ' ') + "\ta\n";
    // The page claims more than the buffer holds: the listing keeps the whole parameters.
    EXPECT_EQ(listing(page({0x00, 0x01, 0x00, 1, 'a', 0x00, 0x02, 0x00, 8, 'b'}, 0x400)), one);
    // A parameter header cut by the end of the buffer.
    EXPECT_EQ(listing(page({0x00, 0x01, 0x00, 1, 'a', 0x00, 0x02})), one);
    // The page length ends the listing before the buffer does.
    EXPECT_EQ(listing(page({0x00, 0x01, 0x00, 1, 'a', 0x00, 0x02, 0x00, 1, 'b'}, 5)), one);
    // Bytes from 128 up are no letters.
    EXPECT_EQ(listing(page({0x00, 0x01, 0x00, 1, 0xC4})), "PARAM #1\t\n  0x0000: C4 " + std::string(45, ' ') + "\t.\n");
}

}  // namespace
}  // namespace shelltest
