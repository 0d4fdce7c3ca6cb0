// The Canned Testing dialog and its run thread: the names offered, the chosen list, and what the
// thread does for each chosen name (drive wait, rewind, the test or nothing) and at the end.
#include <gtest/gtest.h>

#include "platform/afx/core/afxcontext.h"
#include "shell/main_window.h"
#include "shell/resource.h"
#include "sim/asc.h"
#include "tests/canned/canned_fixture.h"
#include "tools/canned_testing.h"

namespace cannedtest {
namespace {

// The command bytes, in the form bytesHex prints, of the TEST UNIT READY that the run thread polls
// with and of the REWIND that follows it. The thread sends both for each name it reaches, before
// it looks at whether the name stands for a test, so the cases below use them to tell the thread's
// own traffic from a test's.
const char* const kTur = "00 00 00 00 00 00";
const char* const kRewind = "01 00 00 00 00 00";

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t Occurrences(const std::string& log, const std::string& text) {
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}

// Offers two ways into a run. runScripted goes through the dialog, while runList skips it and
// starts the thread directly, which allows names the dialog would never offer. Either way the
// run's log text ends up in lastLog_.
class CannedDialog : public CannedFixture {
protected:
    // The thread started as the dialog starts it, with a run list of the test's own.
    std::string runList(const std::vector<const char*>& names) {
        // Taken before the thread starts, so that logSince returns the text of this run alone;
        // some tests call runList more than once.
        const int from = mark();
        // The thread receives this pointer as its parameter, so the list is made on the heap; it
        // is neither read nor freed here after the start.
        auto* list = new CStringArray;
        for (const char* n : names) list->Add(n);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function returns a string.
        EXPECT_NE(AfxBeginThread(CannedTestingThread, list, THREAD_PRIORITY_NORMAL, 0, 0, nullptr), nullptr);
        // The log is complete only when the thread has ended, so the wait must come before
        // logSince.
        awaitWorkers();
        lastLog_ = logSince(from);
        return lastLog_;
    }
    // The button sits on the main frame's dialog bar and not in the Canned Testing dialog, so it
    // can be pressed while a run is going on.
    void pressStopTest() { ASSERT_TRUE(drv().click(frame()->GetDialogBar().m_hWnd, IDC_STOP_TEST)); }
};

TEST_F(CannedDialog, OffersTheFortyTwoNamesInTableOrderAndStartsWithAnEmptyChoice) {
    start();
    runScripted([](afx::ui::DialogScript& s) { s.cancel(); });
    auto dialogs = drv().dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    const auto& d = dialogs[0];
    EXPECT_EQ(std::string(d.caption), "Canned Testing");
    EXPECT_EQ(d.result, IDCANCEL);
    const auto* available = d.control(IDC_CANNED_AVAILABLE);
    ASSERT_NE(available, nullptr);
    ASSERT_EQ(available->items.size(), 42u);
    // Indexes 0 to 16 are the PFT names, 17 a separator, 18 to 34 the DVT names, 35 a separator,
    // 36 to 38 the three single tests, 39 a separator, and 40 and 41 the append entries. That
    // makes 42, and other tests rely on these positions.
    const char* expected[] = {
        "PFT Test Suite", "PFT02 - Basic SCSI Commands", "PFT04 - Basic Positioning", "PFT06 - More Positioning",
        "PFT08 - Writing var size records to 65534", "PFT10 - Wr/Rd Variable (diff block sizes)",
        "PFT12 - Wr/Rd Inc. Records, Fixed Mode", "PFT14 - Wr Rndm size Records & Locate", "PFT16 - Wr/Rd/Append Records",
        "PFT18 - Wr/Rd/Locate, Fixed Mode", "PFT20 - Emulate backup applications",
        "PFT22 - Wr/Rd Number inc, Length dec", "PFT24 - Write Read Space", "PFT26 - Write Stop Writes and Read",
        "PFT28 - Write, Read, Locate to EOM", "PFT32 - Appends", "PFT38 - Write Read All Repeat Test",
        "                    ----------------", "DVT Test Suite", "DVT02 - Basic SCSI Commands",
        "DVT04 - Basic Positioning", "DVT06 - More Positioning", "DVT08 - Writing var size records to 65534",
        "DVT10 - Wr/Rd Variable (diff block sizes)", "DVT12 - Wr/Rd Inc. Records, Fixed Mode",
        "DVT14 - Wr Rndm size Records & Locate", "DVT16 - Wr/Rd/Append Records", "DVT18 - Wr/Rd/Locate, Fixed Mode",
        "DVT20 - Emulate backup applications", "DVT22 - Wr/Rd Number inc, Length dec", "DVT24 - Write Read Space",
        "DVT26 - Write Stop Writes and Read", "DVT28 - Write, Read, Locate to EOM", "DVT32 - Appends",
        "DVT38 - Write Read All Repeat Test", "                    ----------------", "Reports Test (Vistrum)",
        "Seek Test (Vistrum)", "Compression Test (Vistrum)", "                    ----------------", "Write Append",
        "Constant Interchange Append"};
    for (size_t i = 0; i < 42; ++i) EXPECT_EQ(std::string(available->items[i]), expected[i]) << i;
    // The names take indexes 0 to 41; the table has one more entry after them, which is an empty
    // string.
    EXPECT_TRUE(g_CannedTestNames[42].IsEmpty());
    EXPECT_TRUE(d.control(IDC_CANNED_CHOSEN)->items.empty());
    // Cancel starts nothing.
    EXPECT_EQ(lastLog_, "");
    EXPECT_TRUE(drive_->received().empty());
}

TEST_F(CannedDialog, TheTemplateHasItsControlsWhereTheyBelong) {
    start();
    runScripted([](afx::ui::DialogScript& s) { s.cancel(); });
    const auto dialogs = drv().dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    const auto& d = dialogs[0];
    // dlu holds the four edges in dialog units, not a position and a size. Execute, for example,
    // is 224 - 174 = 50 wide and 150 - 136 = 14 high, and both lists are 157 wide and 164 high.
    struct Control {
        int id;
        const char* text;
        RECT dlu;
    } controls[] = {
        {IDC_CANNED_EXECUTE, "Execute", {174, 136, 224, 150}},
        {IDCANCEL, "Cancel", {174, 156, 224, 170}},
        {IDC_CANNED_CHOSEN, "", {234, 7, 391, 171}},
        {IDC_CANNED_AVAILABLE, "", {7, 7, 164, 171}},
        {IDC_CANNED_ADD, "Add >>", {174, 7, 224, 21}},
        {IDC_CANNED_REMOVE, "<< Remove", {174, 28, 224, 42}},
        {IDC_CANNED_AVAILABLE_LABEL, "List of possible tests for execution", {29, 173, 142, 181}},
        {IDC_CANNED_CHOSEN_LABEL, "List of tests that will execute", {266, 173, 360, 181}},
    };
    for (const Control& c : controls) {
        // The checks in this loop share their lines for all controls, so the trace adds the
        // control's id to a failure.
        SCOPED_TRACE(c.id);
        const auto* got = d.control(c.id);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(std::string(got->text), c.text);
        EXPECT_EQ(got->dluRect.left, c.dlu.left);
        EXPECT_EQ(got->dluRect.top, c.dlu.top);
        EXPECT_EQ(got->dluRect.right, c.dlu.right);
        EXPECT_EQ(got->dluRect.bottom, c.dlu.bottom);
    }
    // Several names can be picked at once from the available list, but only one from the chosen
    // list. Neither may sort: the available list has to keep the table's order, and the chosen
    // list the order in which the tests will run.
    EXPECT_NE(d.control(IDC_CANNED_AVAILABLE)->style & LBS_EXTENDEDSEL, 0u);
    EXPECT_EQ(d.control(IDC_CANNED_CHOSEN)->style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL | LBS_SORT), 0u);
    EXPECT_EQ(d.control(IDC_CANNED_AVAILABLE)->style & LBS_SORT, 0u);
}

TEST_F(CannedDialog, AddTakesTheSelectionInIndexOrderAndRemoveTheChosenEntry) {
    start();
    const int pft04 = IndexOf("PFT04 - Basic Positioning");
    // The position of the first separator, given as a number because the same text stands in the
    // table three times and a search by name could not tell which one is meant.
    const int separator = 17;
    runScripted([&](afx::ui::DialogScript& s) {
        // The picks are given as 2, 17, 1 but are added by index as 1, 2, 17, so the chosen list
        // reads PFT02, PFT04, separator. The second Add appends PFT04 at index 3. Removing index 2
        // then leaves PFT02, PFT04, PFT04.
        s.selectMany(IDC_CANNED_AVAILABLE, {pft04, separator, 1})
            .click(IDC_CANNED_ADD)
            .select(IDC_CANNED_AVAILABLE, pft04)
            .click(IDC_CANNED_ADD)
            .select(IDC_CANNED_CHOSEN, 2)  // the separator
            .click(IDC_CANNED_REMOVE)
            .then([](CWnd& dlg) {
                auto* chosen = static_cast<CListBox*>(dlg.GetDlgItem(IDC_CANNED_CHOSEN));
                ASSERT_EQ(chosen->GetCount(), 3);
                CString text;
                chosen->GetText(0, text);
                EXPECT_EQ(std::string(text), "PFT02 - Basic SCSI Commands");
                chosen->GetText(1, text);
                EXPECT_EQ(std::string(text), "PFT04 - Basic Positioning");
                chosen->GetText(2, text);
                EXPECT_EQ(std::string(text), "PFT04 - Basic Positioning");
                // The available list is not changed.
                auto* available = static_cast<CListBox*>(dlg.GetDlgItem(IDC_CANNED_AVAILABLE));
                EXPECT_EQ(available->GetCount(), 42);
            })
            .click(IDC_CANNED_EXECUTE);
    });
    EXPECT_EQ(drv().dialogs().at(0).result, IDOK);
    // A name chosen twice runs twice, each time a fresh object.
    EXPECT_EQ(Occurrences(lastLog_, "<TS>Starting PFT02 - Basic SCSI Commands  v/1.0\n"), 1u);
    EXPECT_EQ(Occurrences(lastLog_, "<TS>Starting PFT04 - Basic Positioning  v/1.0\n"), 2u);
    EXPECT_EQ(Occurrences(lastLog_, "<TS>PFT04 - Basic Positioning test passed\n"), 2u);
    // One rewind for each of the three entries left, the repeated one included.
    EXPECT_EQ(Occurrences(lastLog_, "<TS>Rewind to BOT...please wait...\n"), 3u);
    EXPECT_TRUE(Has(lastLog_, "<TS>All execution completed SUCCESSFULLY!\n")) << lastLog_;
}

TEST_F(CannedDialog, AnEmptyListLogsTheTitleAndSuccessAndSendsNothing) {
    start();
    const std::string log = runScripted([](afx::ui::DialogScript& s) { s.click(IDC_CANNED_EXECUTE); });
    // The drive wait and the rewind belong to each name and not to the start of the run, so
    // without names the title is followed at once by the success line.
    EXPECT_EQ(log, "\n<TS>Canned Testing\n<TS>All execution completed SUCCESSFULLY!\n");
    EXPECT_TRUE(drive_->received().empty());
}

TEST_F(CannedDialog, ASeparatorOrAnUnknownNameCostsOneWaitAndOneRewindAndRunsNothing) {
    start();
    // The lookup compares the exact text. After the separator come a name with a small p, one with
    // a trailing blank and one with a small m in "more", and each of them misses.
    const char* names[] = {"                    ----------------", "pft02 - Basic SCSI Commands",
                           "PFT02 - Basic SCSI Commands ", "DVT06 - more Positioning"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FindCannedTest(name), nullptr);
        // Forgets the commands of the previous name, so that the count of two below holds for this
        // one alone.
        drive_->clear();
        const std::string log = runList({name});
        EXPECT_EQ(log, "\n<TS>Canned Testing\n<TS>Rewind to BOT...please wait...\n"
                       "<TS>All execution completed SUCCESSFULLY!\n");
        const auto got = drive_->received();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(devicetest::bytesHex(got[0].cdb), kTur);
        EXPECT_EQ(got[0].timeout, 30u);
        EXPECT_EQ(devicetest::bytesHex(got[1].cdb), kRewind);
        EXPECT_EQ(got[1].timeout, 1200u);
    }
}

TEST_F(CannedDialog, TheNameTableBuildsEachFormInItsMode) {
    // name is the entry as the dialog lists it, and built is what the created object calls itself.
    // The PFT or DVT prefix of built shows which mode the factory passed on.
    struct Row {
        const char* name;
        const char* built;
    } rows[] = {
        {"PFT02 - Basic SCSI Commands", "PFT02 - Basic SCSI Commands"},
        {"DVT02 - Basic SCSI Commands", "DVT02 - Basic SCSI Commands"},
        {"PFT04 - Basic Positioning", "PFT04 - Basic Positioning"},
        {"DVT04 - Basic Positioning", "DVT04 - Basic Positioning"},
        // The list's names of PFT08 to PFT16 are short forms of the tests' own.
        {"PFT06 - More Positioning", "PFT06 - More Positioning"},
        {"DVT06 - More Positioning", "DVT06 - More Positioning"},
        {"PFT08 - Writing var size records to 65534", "PFT08 - Writing variable size records to 65534"},
        {"DVT08 - Writing var size records to 65534", "DVT08 - Writing variable size records to 65534"},
        {"PFT10 - Wr/Rd Variable (diff block sizes)", "PFT10 Test - Write/Read Variable (different block sizes)"},
        {"DVT10 - Wr/Rd Variable (diff block sizes)", "DVT10 Test - Write/Read Variable (different block sizes)"},
        {"PFT12 - Wr/Rd Inc. Records, Fixed Mode", "PFT12 - Write/Read Incrementing Records, Fixed Mode."},
        {"DVT12 - Wr/Rd Inc. Records, Fixed Mode", "DVT12 - Write/Read Incrementing Records, Fixed Mode."},
        {"PFT14 - Wr Rndm size Records & Locate", "PFT14 - Write Random size Records and Locates."},
        {"DVT14 - Wr Rndm size Records & Locate", "DVT14 - Write Random size Records and Locates."},
        {"PFT16 - Wr/Rd/Append Records", "PFT16 - Write/Read/Append Records."},
        {"DVT16 - Wr/Rd/Append Records", "DVT16 - Write/Read/Append Records."},
    };
    for (const Row& r : rows) {
        const CannedTestRow* row = FindCannedTest(r.name);
        ASSERT_NE(row, nullptr) << r.name;
        ASSERT_NE(row->build, nullptr);
        // These rows make a test object through build, so they have no routine.
        EXPECT_EQ(row->routine, nullptr);
        // build returns a new object that the caller owns; the unique_ptr frees it at the end of
        // each round.
        std::unique_ptr<CTestObj> test(row->build());
        EXPECT_EQ(std::string(test->GetName()), r.built);
    }
}

TEST_F(CannedDialog, AFailedTestEndsTheRunWithTheDumpOfItsLastCommand) {
    start();
    // The first WRITE(6) of PFT04 refused with a medium error.
    auto refuse = drive_->faults().failCommand(sim::status::kCheckCondition,
                                               sim::Sense::fixed(sim::key::kMediumError, sim::asc::kWriteError),
                                               {.opcode = 0x0A});
    const std::string log = runList({"PFT04 - Basic Positioning", "PFT02 - Basic SCSI Commands"});
    // The refused WRITE(6) is step 4 of PFT04, so the test has already passed three steps when the
    // fault strikes.
    EXPECT_TRUE(Has(log, "*** FAILED Step 4***\n")) << log;
    const size_t banner = log.find("<TS> ---------------- Processing Failed Test --------------------\n"
                                   "<TS> - The following is a dump of the last command...\n");
    ASSERT_NE(banner, std::string::npos) << log;
    // The device's request and result texts of the failed WRITE(6) follow, then the verdict.
    const std::string dump = log.substr(banner);
    // Opcode 0A with the fixed bit clear and a transfer length of 00 80 00: one variable-length
    // record of 0x8000, or 32768, bytes.
    EXPECT_TRUE(Has(dump, "0A 00 00 80 00 00")) << dump;
    // The error number is made up of the injected sense: key 03 (medium error), then additional
    // code 0C and qualifier 00 (write error).
    EXPECT_TRUE(Has(dump, "<TS>AUTO-SENSE:\nERROR: 0x030C00")) << dump;
    EXPECT_TRUE(dump.ends_with("<TS>END:\n<TS>Execution FAILED.\n")) << dump;
    // The tests after it do not run.
    EXPECT_FALSE(Has(log, "Starting PFT02"));
    // The rewind for PFT04 is the only one. The run stops before the second name gets its drive
    // wait and rewind.
    EXPECT_EQ(Occurrences(log, "Rewind to BOT"), 1u);
}

TEST_F(CannedDialog, AFailedRewindEndsTheRunWithItsTexts) {
    start();
    // The fault is in force as long as this object lives, so it is held in a variable until the
    // run is over. Opcode 0x01 is REWIND.
    auto refuse = drive_->faults().failCommand(sim::status::kCheckCondition,
                                               sim::Sense::fixed(sim::key::kMediumError, sim::asc::kWriteError),
                                               {.opcode = 0x01});
    const std::string log = runList({"PFT02 - Basic SCSI Commands"});
    EXPECT_FALSE(Has(log, "Starting PFT02"));
    EXPECT_TRUE(Has(log, "<TS>Rewind to BOT...please wait...\n")) << log;
    EXPECT_TRUE(Has(log, "01 00 00 00 00 00")) << log;
    EXPECT_TRUE(Has(log, "<TS>Execution FAILED.\n"));
    // The dump of the last command belongs to a failed test. Here the thread's own rewind failed
    // before any test object had run, so the log carries only the rewind's error text and the
    // verdict.
    EXPECT_FALSE(Has(log, "Processing Failed Test"));
}

TEST_F(CannedDialog, TheDriveWaitTellsOnceAndGoesOnWhenTheDriveIsReady) {
    start();
    auto notReady = drive_->faults().failCommand(sim::status::kCheckCondition,
                                                 sim::Sense::fixed(sim::key::kNotReady, sim::asc::kBecomingReady),
                                                 {.opcode = 0x00, .times = 5});
    const std::string log = runList({"                    ----------------", "PFT04 - Basic Positioning"});
    // The prompt is written once for the whole wait and not once per refused poll. The second name
    // finds the drive ready at once and adds no prompt of its own.
    EXPECT_EQ(Occurrences(log, "<TS>Please insert a tape, or wait for it to calibrate\n"), 1u) << log;
    EXPECT_EQ(notReady.fired(), 5u);
    EXPECT_TRUE(Has(log, "<TS>All execution completed SUCCESSFULLY!\n")) << log;
    // Six TEST UNIT READY for the separator, the polls without a pause between them.
    const auto got = drive_->received();
    // Makes sure that got[6] exists. The count is a lower bound because the commands of the second
    // name follow.
    ASSERT_GE(got.size(), 7u);
    // Five polls are refused and the sixth succeeds, which gives indexes 0 to 5; the separator's
    // rewind is then at index 6.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(devicetest::bytesHex(got[i].cdb), kTur);
    EXPECT_EQ(devicetest::bytesHex(got[6].cdb), kRewind);
}

TEST_F(CannedDialog, StopTestInTheDriveWaitEndsItAndTheRewindReportsTheUserAbort) {
    start();
    // So many refusals that the drive never becomes ready within the test; only the stop flag can
    // end the wait.
    auto noTape = drive_->faults().failCommand(sim::status::kCheckCondition,
                                               sim::Sense::fixed(sim::key::kNotReady, sim::asc::kMediumNotPresent),
                                               {.opcode = 0x00, .times = 1000000});
    // This run is started from the menu command and not through a fixture helper, so the test
    // marks the log itself.
    const int from = mark();
    // The answers are laid down first, because the command on the menu opens the dialog and needs
    // them at that moment.
    drv().onDialog(IDD_CANNED_TESTING)
        .select(IDC_CANNED_AVAILABLE, IndexOf("PFT02 - Basic SCSI Commands"))
        .click(IDC_CANNED_ADD)
        .click(IDC_CANNED_EXECUTE);
    ASSERT_TRUE(drv().command(ID_TESTING_CANNED));
    // A hundred refused polls prove that the thread is inside the drive wait before the button is
    // pressed. Pressing earlier could catch it at some other point.
    ASSERT_TRUE(drv().runUntil([&] { return noTape.fired() >= 100; }, 600000));
    EXPECT_EQ(g_bBusy, 1);
    pressStopTest();
    awaitWorkers();
    const std::string log = logSince(from);
    EXPECT_EQ(Occurrences(log, "<TS>Please insert a tape, or wait for it to calibrate\n"), 1u);
    EXPECT_FALSE(Has(log, "Starting PFT02"));
    // The rewind sent with the flag set completed, and reports the user abort.
    const size_t rewind = log.find("<TS>Rewind to BOT...please wait...\n");
    const size_t failed = log.find("<TS>Execution FAILED.\n");
    const size_t stopped = log.find("<TS>-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n");
    ASSERT_NE(rewind, std::string::npos) << log;
    ASSERT_NE(failed, std::string::npos) << log;
    ASSERT_NE(stopped, std::string::npos) << log;
    // The order matters as well as the presence: the rewind is announced, the run fails, and only
    // then comes the line about the user's stop.
    EXPECT_LT(rewind, failed);
    EXPECT_LT(failed, stopped);
    // Searching only between the rewind line and the verdict ties the abort error to the rewind
    // and not to one of the polls before it.
    EXPECT_TRUE(Has(log.substr(rewind, failed - rewind), "<TS>CDB: 01 00 00 00 00 00\n"
                                                          "<TS>ERROR: 0x123004 (User chose to abort execution/operations)\n"))
        << log;
    // The rewind is the last command the drive received, so nothing of PFT02 was sent after the
    // stop.
    EXPECT_EQ(devicetest::bytesHex(drive_->received().back().cdb), kRewind);
}

TEST_F(CannedDialog, StopTestDuringATestFailsItAndBetweenTwoTestsEndsTheRunAsSuccessful) {
    start();
    // The press lands while the drive works on PFT04's fourth WRITE(6) (step 10): the command after it
    // reports the user abort and the test fails there.
    editReplies(0x0A, [](const sim::ScsiRequest&, sim::ScsiResult&, int nth) {
        // Setting the flag from inside the drive's reply places the stop at an exact command,
        // which a click could not do. The reply itself is left as it is, so the fourth WRITE(6)
        // still succeeds and step 10 passes.
        if (nth == 4) g_bUserAbort = 1;
    });
    std::string log = runList({"PFT04 - Basic Positioning", "PFT02 - Basic SCSI Commands"});
    EXPECT_TRUE(Has(log, "*** FAILED Step 11***\nAction of this step: Send - Write File Marks.\n")) << log;
    EXPECT_TRUE(Has(log, "<TS> ---------------- Processing Failed Test --------------------\n"));
    EXPECT_TRUE(Has(log, "<TS>Execution FAILED.\n<TS>-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n")) << log;
    EXPECT_FALSE(Has(log, "Starting PFT02"));

    // The press lands during the serial-number INQUIRY at the end of PFT04 (its result is not
    // looked at): PFT04 passes, PFT02 does not start, and the run ends with the success line.
    sim::Drive* model = drive_.get();
    drive_->setAnswer([model](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        // Only an INQUIRY (0x12) with the EVPD bit set, which asks for a vital product data page,
        // is taken over here. Returning false leaves all other commands to the drive's normal
        // handling.
        if (r.cdb[0] != 0x12 || !(r.cdb[1] & 1)) return false;
        // The qualified name calls sim::Drive's own execute without virtual dispatch, so the
        // request gets its regular answer. The flag is raised only after that, and returning true
        // marks the request as answered.
        res = model->sim::Drive::execute(r);
        g_bUserAbort = 1;
        return true;
    });
    log = runList({"PFT04 - Basic Positioning", "PFT02 - Basic SCSI Commands"});
    EXPECT_TRUE(Has(log, "<TS>PFT04 - Basic Positioning test passed\n")) << log;
    EXPECT_FALSE(Has(log, "Starting PFT02"));
    // A stop noticed between two tests is not a failure: the success line comes first and the line
    // about the user's stop directly after it.
    EXPECT_TRUE(Has(log, "<TS>All execution completed SUCCESSFULLY!\n"
                         "<TS>-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n"))
        << log;
}

}  // namespace
}  // namespace cannedtest
