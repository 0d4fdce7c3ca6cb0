// The command dialog pattern, on two dialogs of the test's own: the record shown at open and written
// at Execute, range checks, Cancel, tick boxes and radio groups by control number, hexadecimal
// fields, the direct form and the worker form, and the frame opening a registered dialog.
#include <gtest/gtest.h>

#include <atomic>

#include "apps/kestrelix/resources.h"
#include "log/log_buffer.h"
#include "platform/afx/core/afxcontext.h"
#include "shell/command_dialog.h"
#include "shell/command_registry.h"
#include "shell/resource.h"
#include "tests/shell/shell_fixture.h"

using namespace afx::ui::rc;

namespace shelltest {
namespace {

// Two dialogs derived from CCommandDialog are driven by scripted user input, and the tests check
// the settings they leave, the commands the drive receives and the log. SetUp installs their
// templates, registers both classes under command ids of the menu, resets the settings and
// connects a drive, so a test queues a script with onDialog and then issues the menu command.
// CTestLocate sends its command straight from Run, while CTestPasses hands a heap block to a
// worker thread. g_locate and g_storedPasses outlive the dialogs, which is how one opening shows
// what the last one stored. The atomic counters let the main thread follow the worker.
constexpr UINT IDD_TEST_LOCATE = 9001;
constexpr UINT IDD_TEST_WORKER = 9002;
enum : int {
    IDC_EXECUTE = 1348,
    IDC_IMMEDIATE = 1349,
    IDC_BLOCK = 1350,
    IDC_PARTITION = 1352,
    // The radio buttons must keep consecutive numbers, because SetRadio and GetRadio are given
    // only the first and the last of the group.
    IDC_CODE_FIRST = 1300,
    IDC_CODE_LAST = 1303,
    IDC_PASSES = 1305,
    IDC_RUN = 1306,
};

// The dialog's settings record.
struct LocateRecord {
    UINT block = 0;
    int immediate = 0;       // the tick box's control number, or 0
    int code = IDC_CODE_FIRST;  // the chosen radio button
    DWORD partition = 0;     // shown and read as hexadecimal text
};
LocateRecord g_locate;

class CTestLocate : public CCommandDialog {
public:
    explicit CTestLocate(CWnd* pParent = nullptr) : CCommandDialog(IDD_TEST_LOCATE, IDC_EXECUTE, pParent) {}
    // Only the block number passes through data exchange, so it alone is range checked;
    // LoadSettings and ReadControls move the other three fields themselves.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_BLOCK, m_nBlock);
        // The range check has to follow the DDX call of the same control, since a failed check
        // puts the focus back on the control exchanged last.
        DDV_MinMaxUInt(pDX, m_nBlock, 0, 1000);
    }

protected:
    // m_nBlock has to be set before UpdateData(FALSE), which copies the member into its edit
    // field.
    void LoadSettings() override {
        m_nBlock = g_locate.block;
        UpdateData(FALSE);
        SetTick(IDC_IMMEDIATE, g_locate.immediate);
        SetRadio(IDC_CODE_FIRST, IDC_CODE_LAST, g_locate.code);
        SetHex(IDC_PARTITION, g_locate.partition);
    }
    void ReadControls() override {
        m_nImmediate = GetTick(IDC_IMMEDIATE);
        m_nCode = GetRadio(IDC_CODE_FIRST, IDC_CODE_LAST);
        m_nPartition = GetHex(IDC_PARTITION);
    }
    // The braces fill LocateRecord by position, so the members must stay in the order of its
    // fields: block, immediate, code, partition.
    void StoreSettings() override { g_locate = {m_nBlock, m_nImmediate, m_nCode, m_nPartition}; }
    void Run() override {
        LogTitle("Locate");
        CString line;
        line.Format("Block address: %u\n", m_nBlock);
        LogParameter(line);
        // m_nImmediate holds the tick box's control number, 1349, or 0, so it is turned into 1 or
        // 0 before it is passed as a flag.
        g_pCurrentDevice->Locate(1, 0, m_nImmediate ? 1 : 0, m_nBlock, static_cast<int>(m_nPartition), 0, 300);
    }

    UINT m_nBlock = 0;
    int m_nImmediate = 0, m_nCode = 0;
    DWORD m_nPartition = 0;
};

// The worker form: a block with the passes to run, freed by the worker.
std::atomic<int> g_blocksAlive{0};
// Written by the worker and read by the tests on the main thread, hence atomic. SetUp sets it to 0
// but leaves g_blocksAlive alone, so a block leaked by one test would still be counted in the
// next.
std::atomic<int> g_passesRun{0};
// Constructor and destructor keep the count of live blocks, so a block that is never freed shows
// as a count above 0.
struct PassesBlock {
    int passes = 0;
    CString title;
    PassesBlock() { ++g_blocksAlive; }
    ~PassesBlock() { --g_blocksAlive; }
};

// Runs on the worker thread. The abort flag is looked at before each pass only, so a stop takes
// effect once the current pass and its one-second sleep are over.
void RunPasses(PassesBlock& b) {
    LogLine(b.title);
    for (int i = 0; i < b.passes && !g_bUserAbort; ++i) {
        g_pCurrentDevice->TestUnitReady(1, 30);
        // Multiplying before dividing keeps the integer percentage: the second of 5 passes gives
        // 100 * 2 / 5 = 40. The divisor cannot be 0, as the loop body needs at least one pass.
        PostToMainWindow(WM_WORKER_PROGRESS, static_cast<WPARAM>(100 * (i + 1) / b.passes));
        // Counted after the progress is posted, so a test that sees 2 passes knows that their
        // progress messages are already in the queue.
        ++g_passesRun;
        ::Sleep(1000);
    }
}

int g_storedPasses = 3;

class CTestPasses : public CCommandDialog {
public:
    explicit CTestPasses(CWnd* pParent = nullptr) : CCommandDialog(IDD_TEST_WORKER, IDC_RUN, pParent) {}
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_PASSES, m_nPasses); }

protected:
    void LoadSettings() override {
        m_nPasses = g_storedPasses;
        UpdateData(FALSE);
    }
    void StoreSettings() override { g_storedPasses = m_nPasses; }
    void Run() override {
        // The block lives on the heap because the dialog closes while the worker is still running.
        // After StartWorker it belongs to the worker side and must not be touched here.
        auto* block = new PassesBlock;
        block->passes = m_nPasses;
        block->title = "\nPasses\n";
        StartWorker(CommandWorker<PassesBlock, &RunPasses>, block);
    }
    int m_nPasses = 0;
};

class CommandDialog : public ShellFixture {
protected:
    // The templates are added to the program's own resources, so the frame still finds its menu,
    // bar and dialogs. Resources, registrations and settings are in place before startApp, and
    // connect comes last because both commands need a connected drive.
    void SetUp() override {
        ShellFixture::SetUp();
        auto r = KestrelixResources();
        r->dialog(IDD_TEST_LOCATE, "Locate", 0, 0, 200, 100)
            .add(DEFPUSHBUTTON("Execute", IDC_EXECUTE, 140, 7, 50, 14))
            .add(PUSHBUTTON("Cancel", IDCANCEL, 140, 24, 50, 14))
            .add(AUTOCHECKBOX("Immediate", IDC_IMMEDIATE, 7, 7, 60, 10))
            .add(EDITTEXT(IDC_BLOCK, 7, 20, 60, 14, ES_AUTOHSCROLL))
            .add(EDITTEXT(IDC_PARTITION, 7, 36, 60, 14, ES_AUTOHSCROLL))
            .add(AUTORADIOBUTTON("Blocks", 1300, 7, 52, 60, 10).with(WS_GROUP))
            .add(AUTORADIOBUTTON("Filemarks", 1301, 7, 62, 60, 10))
            .add(AUTORADIOBUTTON("Sequential", 1302, 7, 72, 60, 10))
            .add(AUTORADIOBUTTON("End of data", 1303, 7, 82, 60, 10));
        r->dialog(IDD_TEST_WORKER, "Passes", 0, 0, 200, 60)
            .add(DEFPUSHBUTTON("Execute", IDC_RUN, 140, 7, 50, 14))
            .add(PUSHBUTTON("Cancel", IDCANCEL, 140, 24, 50, 14))
            .add(EDITTEXT(IDC_PASSES, 7, 7, 60, 14, ES_NUMBER));
        afx::ui::installResources(r);
        ASSERT_TRUE(RegisterCommandDialog<CTestLocate>(ID_SCSI_LOCATE));
        ASSERT_TRUE(RegisterCommandDialog<CTestPasses>(ID_SCSI_WRITE));
        g_locate = LocateRecord{};
        g_storedPasses = 3;
        g_passesRun = 0;
        addDrive();
        startApp();
        connect();
    }
    // Keeps the records in the fixture so that the returned reference stays valid after the call.
    // The next call replaces them and ends earlier references; at least one dialog must have run,
    // or back() has nothing to return.
    const afx::ui::ScriptedDriver::DialogRecord& lastDialog() {
        records_ = drv().dialogs();
        return records_.back();
    }
    std::vector<afx::ui::ScriptedDriver::DialogRecord> records_;
};

TEST_F(CommandDialog, OpensWithTheRecordAndExecuteWritesItBackBeforeSending) {
    // The whole script is queued first, because command() returns only after the dialog has
    // closed.
    drv().onDialog(IDD_TEST_LOCATE).type(IDC_BLOCK, "123").check(IDC_IMMEDIATE).click(1302).type(IDC_PARTITION, "0x1F").click(IDC_EXECUTE);
    // Drops what connecting sent, so the single command expected below is the one from Run.
    drive_->clear();
    ASSERT_TRUE(drv().command(ID_SCSI_LOCATE));
    EXPECT_EQ(lastDialog().result, IDOK);
    EXPECT_EQ(g_locate.block, 123u);
    EXPECT_EQ(g_locate.immediate, IDC_IMMEDIATE);  // a tick box is stored as its control number
    EXPECT_EQ(g_locate.code, 1302);
    EXPECT_EQ(g_locate.partition, 0x1Fu);
    auto got = drive_->received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].cdb[0], 0x2B);
    EXPECT_EQ(got[0].cdb[1] & 0x01, 0x01);  // immediate
    // The block address is big-endian in bytes 3 to 6 of the command, so 123 sits in the last of
    // them; the partition is in byte 8.
    EXPECT_EQ(got[0].cdb[6], 123);
    EXPECT_EQ(got[0].cdb[8], 0x1F);
    std::string log = devicetest::stamps(logText());
    EXPECT_NE(log.find("\n<TS>Locate\n<TS>Block address: 123\n\n"), std::string::npos) << log;

    // Opened again, it shows what was just used.
    drv().onDialog(IDD_TEST_LOCATE).cancel();
    ASSERT_TRUE(drv().command(ID_SCSI_LOCATE));
    const auto& again = lastDialog();
    EXPECT_EQ(again.control(IDC_BLOCK)->text, "123");
    EXPECT_EQ(again.control(IDC_IMMEDIATE)->check, BST_CHECKED);
    EXPECT_EQ(again.control(1302)->check, BST_CHECKED);
    EXPECT_EQ(again.control(1300)->check, BST_UNCHECKED);
    // The partition is shown as upper-case digits without a prefix, although it was typed as 0x1F.
    EXPECT_EQ(again.control(IDC_PARTITION)->text, "1F");
}

TEST_F(CommandDialog, ARecordIsWrittenAlsoWhenTheCommandFails) {
    drive_->setAnswer([](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        // Returning false leaves every other command to the simulated drive's normal answer; only
        // LOCATE (0x2B) is made to fail.
        if (r.cdb[0] != 0x2B) return false;
        res.status = sim::status::kCheckCondition;
        res.senseLength = 18;
        res.sense = {};
        res.sense[0] = 0x70;
        res.sense[2] = 0x05;
        // Fixed-format sense: 8 leading bytes plus the 10 announced here make the 18 of
        // senseLength.
        res.sense[7] = 10;
        res.sense[12] = 0x24;
        return true;
    });
    drv().onDialog(IDD_TEST_LOCATE).type(IDC_BLOCK, "7").click(IDC_EXECUTE);
    ASSERT_TRUE(drv().command(ID_SCSI_LOCATE));
    EXPECT_EQ(lastDialog().result, IDOK);
    EXPECT_EQ(g_locate.block, 7u);
    EXPECT_NE(g_pCurrentDevice->GetLastResult(), 0u);
}

TEST_F(CommandDialog, ARangeViolationKeepsTheDialogOpenAndSendsNothing) {
    // The answer is queued ahead of the click because the message box appears, and waits, in the
    // middle of it.
    drv().answerMessageBox(IDOK, "between");
    drv().onDialog(IDD_TEST_LOCATE).type(IDC_BLOCK, "5000").click(IDC_EXECUTE).then([](CWnd& dlg) {
        EXPECT_TRUE(dlg.IsWindowVisible());
        EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(IDC_BLOCK)->m_hWnd);
    }).cancel();
    drive_->clear();
    ASSERT_TRUE(drv().command(ID_SCSI_LOCATE));
    auto boxes = drv().messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Please enter an integer between 0 and 1000.");
    EXPECT_EQ(lastDialog().result, IDCANCEL);
    EXPECT_EQ(g_locate.block, 0u);
    EXPECT_EQ(drive_->count(), 0u);
}

TEST_F(CommandDialog, CancelAfterEditingLeavesTheRecordAsItWas) {
    g_locate = {42, 0, 1301, 3};
    drv().onDialog(IDD_TEST_LOCATE).type(IDC_BLOCK, "99").check(IDC_IMMEDIATE).click(1303).cancel();
    ASSERT_TRUE(drv().command(ID_SCSI_LOCATE));
    EXPECT_EQ(g_locate.block, 42u);
    EXPECT_EQ(g_locate.immediate, 0);
    EXPECT_EQ(g_locate.code, 1301);
    EXPECT_EQ(g_locate.partition, 3u);
}

TEST_F(CommandDialog, StoredControlNumbersTickTheirButtonsAndStrangeOnesTickNone) {
    // Execute reads the controls back, so the stray 1777 is also replaced in the record, by 0.
    g_locate = {0, 1349, 1777, 0};  // a radio number outside the group, as an edited file may hold
    drv().onDialog(IDD_TEST_LOCATE).click(IDC_EXECUTE);
    ASSERT_TRUE(drv().command(ID_SCSI_LOCATE));
    const auto& d = lastDialog();
    EXPECT_EQ(d.control(IDC_IMMEDIATE)->check, BST_CHECKED);
    for (int id = IDC_CODE_FIRST; id <= IDC_CODE_LAST; ++id) EXPECT_EQ(d.control(id)->check, BST_UNCHECKED) << id;
    EXPECT_EQ(g_locate.code, 0);  // no button chosen reads 0
    EXPECT_EQ(g_locate.immediate, IDC_IMMEDIATE);
}

TEST(ParseHex, Base16WithOrWithoutItsPrefixAndZeroForText) {
    struct {
        const char* text;
        // Reading stops at the first character that is no hexadecimal digit, so 12zz gives 0x12
        // and G1 gives 0. A value above 32 bits sticks at FFFFFFFF, and -1 wraps round to the same
        // number.
        DWORD value;
    } cases[] = {{"1F", 0x1F},      {"0x1F", 0x1F},  {"0X1f", 0x1F},        {"  1f", 0x1F}, {"", 0},
                 {"zz", 0},         {"G1", 0},       {"12zz", 0x12},        {"FFFFFFFF", 0xFFFFFFFF},
                 {"100000000", 0xFFFFFFFF},          {"-1", 0xFFFFFFFF},    {"00", 0}};
    for (const auto& c : cases) EXPECT_EQ(CCommandDialog::ParseHex(c.text), c.value) << c.text;
    // Only the first 99 characters are read.
    std::string longText(99, '0');
    // The F is character 100. Were it read, the result would be 0xF instead of 0.
    longText += "F";
    EXPECT_EQ(CCommandDialog::ParseHex(longText.c_str()), 0u);
}

TEST_F(CommandDialog, TheWorkerFormRunsBetweenTheNoticesAndFreesItsBlock) {
    drv().onDialog(IDD_TEST_WORKER).type(IDC_PASSES, "5").click(IDC_RUN);
    ASSERT_TRUE(drv().command(ID_SCSI_WRITE));
    EXPECT_EQ(lastDialog().result, IDOK);  // the dialog does not wait for its worker
    EXPECT_EQ(g_storedPasses, 5);
    ASSERT_TRUE(drv().runUntil([] { return g_bBusy != 0; }, 1000));
    drv().pump();
    EXPECT_TRUE(barControl(IDC_STOP_TEST).visible);
    EXPECT_FALSE(drv().menuItem(ID_SCSI_WRITE).enabled);  // one worker at a time
    ASSERT_TRUE(drv().runUntil([] { return g_passesRun >= 2; }, 10000));
    drv().pump();
    // Two of five passes make 40 percent; a third may have finished meanwhile, so the check is a
    // lower bound.
    EXPECT_GE(barControl(IDC_PROGRESS).pos, 40);
    EXPECT_TRUE(drv().click(frame()->GetDialogBar().m_hWnd, IDC_STOP_TEST));
    // The frame clears busy when it handles the end notice; the worker's last steps follow it.
    ASSERT_TRUE(drv().runUntil(
        [] { return g_bBusy == 0 && g_blocksAlive == 0 && afx::context().runningThreads() == 0; }, 10000));
    drv().pump();
    EXPECT_LT(g_passesRun.load(), 5);
    EXPECT_EQ(barControl(IDC_PROGRESS).pos, 0);
    std::string log = devicetest::stamps(logText());
    EXPECT_NE(log.find("\n<TS>Passes\n"), std::string::npos);
    EXPECT_NE(log.find("-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n"), std::string::npos);
    EXPECT_TRUE(drv().menuItem(ID_SCSI_WRITE).enabled);
}

// Closing the program while a worker runs stops the worker before the device and the log go.
TEST_F(CommandDialog, ClosingDuringAWorkerStopsItFirst) {
    // Fifty passes sleep for fifty seconds in all, so a count below 50 after closing shows that
    // the worker was cut short.
    drv().onDialog(IDD_TEST_WORKER).type(IDC_PASSES, "50").click(IDC_RUN);
    ASSERT_TRUE(drv().command(ID_SCSI_WRITE));
    ASSERT_TRUE(drv().runUntil([] { return g_passesRun >= 1; }, 10000));
    closeApp();
    EXPECT_EQ(afx::context().runningThreads(), 0);
    EXPECT_LT(g_passesRun.load(), 50);
    EXPECT_EQ(g_blocksAlive.load(), 0);
}

TEST_F(CommandDialog, TheFrameKeepsTheOpenDialogInItsSlotWhileItRuns) {
    const CommandInfo* c = FindCommand(ID_SCSI_LOCATE);
    ASSERT_NE(c, nullptr);
    bool inSlot = false;
    // The step runs while the dialog is open, the only time the slot is filled. It compares the
    // address and the class, so a different dialog in the slot would fail too.
    drv().onDialog(IDD_TEST_LOCATE)
        .then([&](CWnd& dlg) { inSlot = frame()->m_pActiveDialog[c->dialogSlot] == &dlg && dynamic_cast<CTestLocate*>(&dlg); })
        .cancel();
    ASSERT_TRUE(drv().command(ID_SCSI_LOCATE));
    EXPECT_TRUE(inSlot);
    EXPECT_EQ(frame()->m_pActiveDialog[c->dialogSlot], nullptr);
    for (CDialog* d : frame()->m_pActiveDialog) EXPECT_EQ(d, nullptr);
}

}  // namespace
}  // namespace shelltest
