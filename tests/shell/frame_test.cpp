// The main frame on the scripted driver: start-up, the dialog bar, the timers, the worker messages,
// the commands and their enabling, the log view, saving, the splash screen, the About box, closing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "log/log_buffer.h"
#include "platform/afx/ui/afxcmn.h"
#include "platform/win32/system.h"
#include "platform/win32/version.h"
#include "shell/SettingsStore.h"
#include "shell/command_registry.h"
#include "shell/command_table.h"
#include "shell/main_window.h"
#include "shell/resource.h"
#include "shell/settings/font.h"
#include "shell/splash.h"
#include "tests/shell/shell_fixture.h"
#include "shell/file_beside.h"
#include "tests/support/file_owners.h"
#include "tests/support/scripted_random.h"
#include "tests/support/small_file_system.h"

namespace shelltest {
namespace {

using afx::ui::snapshot;

class Frame : public ShellFixture {
protected:
    Frame() { keepDataOut_ = true; }  // the tests look at the data sent
    // Lines appended straight to the log, as a worker writes them.
    static void log(int n, const char* text = "line %d\n") {
        for (int i = 0; i < n; ++i) {
            CString s;
            s.Format(text, i);
            g_pLogBuffer->AppendLine(s, FALSE);
        }
    }
    int firstVisibleLine() { return afx::ui::ui().find(view()->m_hWnd)->firstVisibleLine; }
    int viewLineCount() { return view()->GetRichEditCtrl().GetLineCount(); }
    // The texts of the message boxes so far.
    std::vector<std::string> boxTexts() {
        std::vector<std::string> texts;
        for (const auto& b : drv().messageBoxes()) texts.emplace_back(b.text.GetString());
        return texts;
    }
    // Save As onto a file that exists: the save dialog's question, answered Yes.
    std::string replaceWhenAsked(const char* name) {
        drv().answerMessageBox(IDYES, "already exists");
        return std::string(name) + " already exists.\nDo you want to replace it?";
    }
    // The log as File > Save writes it: every line the buffer holds, "\r\n" line ends.
    std::string savedLog() const {
        std::string saved;
        for (char ch : logText()) {
            if (ch == '\n') saved += '\r';
            saved += ch;
        }
        return saved;
    }
};

std::string fileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST_F(Frame, StartsAsTheProgramDoes) {
    startApp();
    CRect r;
    frame()->GetWindowRect(&r);
    EXPECT_EQ(r, CRect(25, 25, 925, 725));
    CString caption;
    frame()->GetWindowText(caption);
    EXPECT_EQ(caption, "Untitled - Kestrelix");
    EXPECT_TRUE(frame()->IsWindowVisible());

    // The profile's key, no recent-file list, and the one template of the log document.
    EXPECT_STREQ(app().m_pszRegistryKey, "Morvale Kestrelix Application");
    EXPECT_STREQ(app().m_pszAppName, "Kestrelix");
    EXPECT_EQ(app().m_nMaxMRU, 0u);
    ASSERT_EQ(app().DocTemplates().size(), 1u);
    const CDocTemplate* tmpl = app().DocTemplates()[0];
    EXPECT_EQ(tmpl->m_nIDResource, 128u);
    EXPECT_EQ(tmpl->m_nIDContainerResource, 6u);
    EXPECT_EQ(tmpl->m_pDocClass, RUNTIME_CLASS(CKestrelixDoc));
    EXPECT_EQ(tmpl->m_pFrameClass, RUNTIME_CLASS(CMainFrame));
    EXPECT_EQ(tmpl->m_pViewClass, RUNTIME_CLASS(CKestrelixView));

    EXPECT_EQ(barControl(IDC_HOST_NAME).text, "No device");
    EXPECT_TRUE(barControl(IDC_CONNECTED_LABEL).visible);
    EXPECT_FALSE(barControl(IDC_PROGRESS_LABEL).enabled);
    EXPECT_FALSE(barControl(IDC_PROGRESS).enabled);
    EXPECT_EQ(barControl(IDC_PROGRESS).rangeHigh, 100);
    // Stop Test shows its icon, once shown; the console line and the log-all toggle never show.
    EXPECT_FALSE(barControl(IDC_STOP_TEST).visible);
    const afx::ui::Window* stop = afx::ui::ui().find(::GetDlgItem(frame()->GetDialogBar().m_hWnd, IDC_STOP_TEST));
    EXPECT_EQ(stop->imageType, static_cast<UINT>(IMAGE_ICON));
    EXPECT_NE(stop->image, nullptr);
    for (int id : {IDC_SOS_LABEL, IDC_SOS_COMMAND, IDC_SOS_EXECUTE, IDC_VERBOSITY_LABEL, IDC_LOG_ALL})
        EXPECT_FALSE(barControl(id).visible) << id;
    EXPECT_EQ(barControl(IDC_LOG_ALL).text, "Override");

    // The status pane is as wide as its string and shows the (empty) status text.
    UINT id, style;
    int width;
    frame()->GetStatusBar().GetPaneInfo(1, id, style, width);
    EXPECT_EQ(id, static_cast<UINT>(ID_INDICATOR_CUSTOM));
    EXPECT_EQ(width, afx::ui::textWidth(afx::ui::ui().defaultGuiFont(),
                                        "CustomStatusBarItem1<------------------------------------------->"));
    EXPECT_EQ(frame()->GetStatusBar().GetPaneText(1), "");
    EXPECT_EQ(frame()->GetToolBar().GetCount(), 15);

    // The view: read-only rich edit in Courier New 12.
    const afx::ui::Window* vw = afx::ui::ui().find(view()->m_hWnd);
    EXPECT_EQ(vw->kind, afx::ui::Kind::RichEdit);
    EXPECT_TRUE(vw->options & ECO_READONLY);
    EXPECT_TRUE(vw->options & ECO_AUTOVSCROLL);
    EXPECT_EQ(snapshot(view()->m_hWnd).fontFace, "Courier New");
    EXPECT_EQ(snapshot(view()->m_hWnd).fontPointTenths, 120);
    EXPECT_EQ(view()->GetMargins(), CRect(720, 720, 720, 720));
    EXPECT_EQ(g_nOsVersion, 7);  // the platform reports Windows XP

    // Two timers on the frame: 1000 and 3000 ms.
    std::vector<UINT> periods;
    for (const auto& t : afx::ui::ui().timers())
        if (t.window == frame()->m_hWnd) periods.push_back(t.elapse);
    std::sort(periods.begin(), periods.end());
    EXPECT_EQ(periods, (std::vector<UINT>{1000, 3000}));
}

TEST_F(Frame, OleFailureEndsTheStartWithItsMessage) {
    afx::ui::ui().oleInit = [] { return FALSE; };
    const char* argv[] = {"Kestrelix.exe"};
    app().SetCommandLine(1, argv);
    EXPECT_FALSE(app().InitInstance());
    auto boxes = drv().messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "OLE initialization failed.  Make sure that the OLE libraries are the correct version.");
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    EXPECT_EQ(app().m_pMainWnd, nullptr);
}

class OsCode : public Frame, public ::testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(OsCode, IsTakenFromTheReportedSystem) {
    pf::win32::OsVersion v;
    std::string name = GetParam().first;
    if (name == "6.0") {
        v.major = 6;
        v.minor = 0;
    } else {
        ASSERT_TRUE(pf::win32::OsVersion::preset(name, v)) << name;
    }
    pf::win32::state().setOsVersion(v);
    startApp();
    EXPECT_EQ(g_nOsVersion, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Systems, OsCode,
                         ::testing::Values(std::make_pair("95", 1), std::make_pair("98", 2), std::make_pair("me", 3),
                                           std::make_pair("nt351", 4), std::make_pair("nt4", 5),
                                           std::make_pair("2000", 6), std::make_pair("xp", 7),
                                           std::make_pair("2003", 8), std::make_pair("6.0", 0)));

TEST_F(Frame, BeforeAConnectionOnlyConnectionSaveAsExitAndAboutAreEnabled) {
    addDrive();
    startApp();
    // Every command the menu or the toolbar offers, after the update handlers ran.
    for (const CommandInfo& c : CommandTable()) {
        bool expected = c.id == ID_SETUP_CONNECTION || c.id == ID_TB_SCAN || c.id == ID_FILE_SAVE_AS ||
                        c.id == ID_APP_EXIT || c.id == ID_APP_ABOUT || c.id == ID_HELP_WEB_TOOL || c.id == ID_TB_WEB_TOOL;
        auto item = drv().menuItem(c.id);
        if (item.found) {
            EXPECT_EQ(item.enabled, expected) << c.id << " " << c.name;
        } else {
            CToolBar& tb = frame()->GetToolBar();
            int index = tb.CommandToIndex(c.id);
            ASSERT_GE(index, 0) << c.id;
            EXPECT_EQ(!(tb.GetButtonStyle(index) & TBBS_DISABLED), expected) << c.id << " " << c.name;
        }
    }
    // Sent straight to the frame, a greyed command is not carried out either.
    frame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SCSI_REQUEST_SENSE, 0), 0);
    frame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TB_TEST_UNIT_READY, 0), 0);
    EXPECT_EQ(drive_->count(), 0u);
}

TEST_F(Frame, AfterConnectingTheReadyCommandsWithSomethingBehindThemAreEnabled) {
    addDrive();
    startApp();
    connect();
    drv().pump();
    EXPECT_TRUE(drv().menuItem(ID_SCSI_REQUEST_SENSE).enabled);
    EXPECT_TRUE(drv().menuItem(ID_FILE_NEW).enabled);
    EXPECT_TRUE(drv().menuItem(ID_FILE_SAVE).enabled);
    EXPECT_TRUE(drv().menuItem(ID_FONT_LARGER).enabled);
    // Every dialog and tool is built into this program: each command has what runs behind it.
    for (const CommandInfo& c : CommandTable()) {
        if (c.action == CommandAction::Dialog) {
            EXPECT_TRUE(FindCommandDialog(c.id)) << c.name;
        }
        if (c.action == CommandAction::Registered) {
            EXPECT_TRUE(FindCommandHandler(c.id)) << c.name;
        }
    }
    // The drive test is registered by the program; a later registration replaces its handler.
    EXPECT_TRUE(drv().menuItem(ID_TESTING_DRIVE_TEST).enabled);
    int runs = 0;
    ASSERT_TRUE(RegisterCommandHandler(ID_TESTING_DRIVE_TEST, [&runs](CMainFrame&) { ++runs; }));
    EXPECT_TRUE(drv().menuItem(ID_TESTING_DRIVE_TEST).enabled);
    EXPECT_TRUE(drv().command(ID_TESTING_DRIVE_TEST));
    EXPECT_EQ(runs, 1);
    // The engineering commands follow their own rule in the full edition.
    ASSERT_TRUE(RegisterCommandHandler(ID_TOOLS_READ_ANY_TAPE, [&runs](CMainFrame&) { runs += 10; }));
    EXPECT_TRUE(drv().command(ID_TOOLS_READ_ANY_TAPE));
    EXPECT_EQ(runs, 11);
    // The three spare toolbar buttons have nothing behind them.
    CToolBar& tb = frame()->GetToolBar();
    for (UINT spare : {ID_TB_UNUSED1, ID_TB_UNUSED2, ID_TB_UNUSED3})
        EXPECT_TRUE(tb.GetButtonStyle(tb.CommandToIndex(spare)) & TBBS_DISABLED) << spare;
}

TEST_F(Frame, RegistrationsAreCheckedAgainstTheTable) {
    EXPECT_FALSE(RegisterCommandDialog(ID_SCSI_REQUEST_SENSE, [](CWnd*) -> CDialog* { return nullptr; }));
    EXPECT_FALSE(RegisterCommandHandler(ID_SCSI_ERASE, [](CMainFrame&) {}));
    EXPECT_FALSE(RegisterCommandHandler(ID_TOOLS_DEVICE_REPORTER, CommandHandler()));
    EXPECT_TRUE(RegisterCommandDialog(ID_SCSI_ERASE, [](CWnd*) -> CDialog* { return nullptr; }));
}

TEST_F(Frame, TheDocumentTimerMovesNewLinesToTheViewOnceASecond) {
    startApp();
    log(3);
    tick(999);
    EXPECT_EQ(viewText(), "");
    tick(1);
    EXPECT_EQ(viewText(), "line 0\nline 1\nline 2\n");
    EXPECT_EQ(doc()->GetWindowLineCount(), 3);
    // With fewer than ten lines the view stays at the top.
    EXPECT_EQ(firstVisibleLine(), 0);

    // The window keeps the newest 3,000 lines; the tenth line from the end is the first visible.
    log(3200, "more %d\n");
    tick(1000);
    EXPECT_EQ(doc()->GetWindowLineCount(), 3000);
    std::string text = viewText();
    EXPECT_EQ(text.substr(0, 9), "more 200\n");
    EXPECT_EQ(text.substr(text.size() - 10), "more 3199\n");
    EXPECT_EQ(firstVisibleLine(), viewLineCount() - 10);
    // The buffer still holds every line for saving.
    EXPECT_EQ(g_pLogBuffer->GetLineCount(), 3203);
}

// The log view's keys: lines numbered from 0, every fourth one "mark N", the rest "line N".
class LogKeys : public Frame {
protected:
    void SetUp() override {
        Frame::SetUp();
        startApp();
        // The splash screen takes the first key for itself.
        ASSERT_TRUE(drv().runUntil([] { return CSplashWnd::Current() == nullptr; }, 5000));
        ASSERT_EQ(g_pLogBuffer->GetLineCount(), 0);
        ::SetFocus(view()->m_hWnd);
    }
    void logMarked(int n) {
        for (int end = logged + n; logged < end; ++logged) {
            CString s;
            s.Format(logged % 4 ? "line %d\n" : "mark %d\n", logged);
            g_pLogBuffer->AppendLine(s, FALSE);
        }
    }
    CHARRANGE selection() {
        CHARRANGE cr{};
        view()->GetRichEditCtrl().GetSel(cr);
        return cr;
    }
    // The line of the view that holds the selection's start.
    std::string selectedLine() {
        const std::string text = viewText();
        const size_t at = static_cast<size_t>(selection().cpMin);
        const size_t begin = text.rfind('\n', at == 0 ? 0 : at - 1);
        const size_t from = at == 0 || begin == std::string::npos ? 0 : begin + 1;
        return text.substr(from, text.find('\n', from) - from);
    }
    // The view shows its last lines as following the end puts them.
    bool follows() { return firstVisibleLine() == viewLineCount() - 10; }
    // Ctrl+F, the text, a direction, Find Next.
    void find(const char* what, bool down) {
        ASSERT_TRUE(drv().key('F', true));
        HWND dlg = nullptr;
        for (HWND h : afx::ui::ui().topLevelWindows())
            if (const afx::ui::Window* w = afx::ui::ui().find(h); w && w->templateId == FINDDLGORD && w->visible()) dlg = h;
        ASSERT_NE(dlg, nullptr);
        ASSERT_TRUE(afx::ui::userSetText(::GetDlgItem(dlg, edt1), what));
        ASSERT_TRUE(drv().click(dlg, down ? rad2 : rad1));
        ASSERT_TRUE(drv().click(dlg, IDOK));
        ::SetFocus(view()->m_hWnd);
    }
    void findNext() { ASSERT_TRUE(drv().key(VK_F3)); }
    int logged = 0;
};

TEST_F(LogKeys, FindNextGoesOnAfterTheLastMatchThoughPullsAddLinesAndDropOldOnes) {
    logMarked(3100);  // the window: lines 100 to 3099
    tick(1000);
    ASSERT_TRUE(follows());

    // Found near the end while the view follows it: up to the last two marks, then down.
    find("mark", false);
    EXPECT_EQ(selectedLine(), "mark 3096");
    findNext();
    EXPECT_EQ(selectedLine(), "mark 3092");
    find("mark", true);
    EXPECT_EQ(selectedLine(), "mark 3096");
    ASSERT_TRUE(follows());
    // Pulls add lines and drop as many old ones; the view follows the end, and F3 goes on from
    // the last match, not round from the start of the window.
    const struct { const char *found, *next; } rounds[] = {{"mark 3096", "mark 3100"}, {"mark 3100", "mark 3104"}};
    for (const auto& r : rounds) {
        logMarked(6);
        tick(1000);
        EXPECT_TRUE(follows()) << r.next;
        EXPECT_EQ(selectedLine(), r.found);
        findNext();
        EXPECT_EQ(selectedLine(), r.next);
    }

    // At the start (the window begins at mark 112): the match moves with the dropped lines, and
    // F3 finds the one after it.
    ASSERT_TRUE(drv().key(VK_HOME, true));
    findNext();
    EXPECT_EQ(selectedLine(), "mark 112");
    findNext();
    ASSERT_EQ(selectedLine(), "mark 116");
    logMarked(4);  // lines 112 to 115 drop out
    tick(1000);
    EXPECT_EQ(selectedLine(), "mark 116");
    EXPECT_EQ(selection().cpMin, 0);
    findNext();
    EXPECT_EQ(selectedLine(), "mark 120");
    // A match that dropped out: F3 finds the first one that is left.
    logMarked(14);  // the window starts at line 130
    tick(1000);
    findNext();
    EXPECT_EQ(selectedLine(), "mark 132");
    EXPECT_FALSE(follows());
}

// Keys typed in the find dialog are its own, not the main window's editing keys: Ctrl+V pastes
// into "Find what", Ctrl+A selects that text, Shift+Delete cuts it. With the dialog open and the
// focus back in the log, F3 and Ctrl+F are the log's.
TEST_F(LogKeys, KeysTypedInTheFindDialogAreItsOwnAndF3AndCtrlFStayTheLogs) {
    logMarked(12);
    tick(1000);
    ASSERT_TRUE(drv().key(VK_HOME, true));
    ASSERT_TRUE(drv().key('F', true));
    HWND dlg = nullptr;
    for (HWND h : afx::ui::ui().topLevelWindows())
        if (const afx::ui::Window* w = afx::ui::ui().find(h); w && w->templateId == FINDDLGORD && w->visible()) dlg = h;
    ASSERT_NE(dlg, nullptr);
    const HWND what = ::GetDlgItem(dlg, edt1);
    ASSERT_EQ(::GetFocus(), what);
    const std::string text = viewText();
    auto whatText = [&] { return snapshot(what).text; };

    afx::ui::ui().clipboard = "mark";
    ASSERT_TRUE(drv().key('V', true));
    EXPECT_EQ(whatText(), "mark");
    EXPECT_TRUE(snapshot(::GetDlgItem(dlg, IDOK)).enabled);
    ASSERT_TRUE(drv().key('A', true));
    DWORD from = 0, to = 0;
    ::SendMessageA(what, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 4u);
    EXPECT_EQ(selection().cpMin, 0) << "Ctrl+A selected the log";
    EXPECT_EQ(selection().cpMax, 0) << "Ctrl+A selected the log";
    ASSERT_TRUE(drv().key(VK_DELETE, false, true));
    EXPECT_EQ(whatText(), "");
    EXPECT_EQ(afx::ui::ui().clipboard, "mark");
    ASSERT_TRUE(drv().key('V', true));
    EXPECT_EQ(viewText(), text);

    // Enter: Find Next, down from the start.
    ASSERT_TRUE(drv().key(VK_RETURN));
    EXPECT_EQ(selectedLine(), "mark 0");
    ::SetFocus(view()->m_hWnd);
    findNext();
    EXPECT_EQ(selectedLine(), "mark 4");
    ASSERT_TRUE(drv().key('F', true));
    HWND focus = ::GetFocus();
    EXPECT_TRUE(focus == dlg || ::GetParent(focus) == dlg);
    EXPECT_EQ(whatText(), "mark");
    ::SetFocus(view()->m_hWnd);
    findNext();
    EXPECT_EQ(selectedLine(), "mark 8");
}

TEST_F(LogKeys, CtrlHomeAndCtrlEndGoToTheStartAndTheEndAndAtTheEndTheViewFollowsAgain) {
    logMarked(3100);
    tick(1000);
    ASSERT_TRUE(follows());

    // Ctrl+Home: the caret and the view at the start; pulls leave the view there.
    ASSERT_TRUE(drv().key(VK_HOME, true));
    EXPECT_EQ(selection().cpMin, 0);
    EXPECT_EQ(selection().cpMax, 0);
    EXPECT_EQ(firstVisibleLine(), 0);
    logMarked(8);
    tick(1000);
    EXPECT_EQ(firstVisibleLine(), 0);
    EXPECT_EQ(selectedLine(), "mark 108");

    // Ctrl+End: the caret at the end and its line at the bottom of the view, which then follows
    // the end again.
    ASSERT_TRUE(drv().key(VK_END, true));
    EXPECT_EQ(selection().cpMin, view()->GetWindowTextLength());
    EXPECT_EQ(selection().cpMax, view()->GetWindowTextLength());
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    ASSERT_TRUE(view()->GetScrollInfo(SB_VERT, &si));
    EXPECT_EQ(si.nPos, si.nMax - static_cast<int>(si.nPage) + 1);
    for (int round = 0; round < 2; ++round) {
        logMarked(8);
        tick(1000);
        EXPECT_TRUE(follows()) << round;
        EXPECT_EQ(selection().cpMin, view()->GetWindowTextLength()) << round;
    }

    // Ctrl+Home again, then a pull: the view stays at the start.
    ASSERT_TRUE(drv().key(VK_HOME, true));
    logMarked(8);
    tick(1000);
    EXPECT_EQ(firstVisibleLine(), 0);
    EXPECT_FALSE(follows());
}

TEST_F(Frame, WithoutAnActiveViewBothTimersStopForGood) {
    startApp();
    frame()->SetActiveView(nullptr);
    tick(3000);
    for (const auto& t : afx::ui::ui().timers()) EXPECT_NE(t.window, frame()->m_hWnd);
    log(1);
    tick(3000);
    EXPECT_EQ(viewText(), "");
}

TEST_F(Frame, TheThroughputTickShowsTheRateOfTheCurrentDevice) {
    addDrive();
    startApp();
    tick(3000);
    EXPECT_EQ(frame()->GetStatusBar().GetPaneText(1), "");  // no device: nothing
    connect();
    tick(3000);
    EXPECT_EQ(frame()->GetStatusBar().GetPaneText(1), " Idle");
    // 6 blocks of 1000 bytes read within one 3000 ms interval.
    BYTE data[1000];
    g_pCurrentDevice->WriteFilemarks(0, 0, 1, 30);
    g_pCurrentDevice->Rewind(0, 1, 30);
    for (int i = 0; i < 6; ++i) g_pCurrentDevice->Write6(0, sizeof data, data, sizeof data, 1, 30);
    tick(3000);
    EXPECT_EQ(frame()->GetStatusBar().GetPaneText(1), " Writing 2000 bytes/s, 1 KB/s, 0 MB/s");
    EXPECT_EQ(frame()->GetStatusText(), " Writing 2000 bytes/s, 1 KB/s, 0 MB/s");
}

TEST_F(Frame, WorkerNoticesDriveTheDialogBarAndTheBusyState) {
    addDrive();
    startApp();
    connect();
    std::atomic<bool> release{false};
    std::atomic<bool> done{false};
    std::thread worker = pf::startThread([&] {
        NotifyWorkerStart();
        PostToMainWindow(WM_WORKER_PROGRESS, 40);
        LogLine("worker line\n");
        pf::Clock& c = pf::clock();
        std::unique_lock<std::mutex> lock(c.mutex());
        c.waitFor(lock, std::chrono::seconds(600), [&] { return release.load(); });
        lock.unlock();
        NotifyWorkerEnd();
        done = true;
    });
    // The progress the worker posts after its start notice (which clears the abort flag) arrives.
    ASSERT_TRUE(drv().runUntil([&] { return barControl(IDC_PROGRESS).pos == 40; }, 1000));
    EXPECT_EQ(g_bBusy, 1);
    EXPECT_TRUE(barControl(IDC_STOP_TEST).visible);
    EXPECT_TRUE(barControl(IDC_PROGRESS).enabled);
    EXPECT_TRUE(barControl(IDC_PROGRESS_LABEL).enabled);
    EXPECT_EQ(barControl(IDC_PROGRESS).pos, 40);
    // Commands that need the device, the connection command, New and Save are greyed; Save As is not.
    EXPECT_FALSE(drv().menuItem(ID_SCSI_TEST_UNIT_READY).enabled);
    EXPECT_FALSE(drv().menuItem(ID_SETUP_CONNECTION).enabled);
    EXPECT_FALSE(drv().menuItem(ID_FILE_NEW).enabled);
    EXPECT_FALSE(drv().menuItem(ID_FILE_SAVE).enabled);
    EXPECT_TRUE(drv().menuItem(ID_FILE_SAVE_AS).enabled);
    EXPECT_TRUE(drv().menuItem(ID_APP_ABOUT).enabled);

    EXPECT_TRUE(drv().click(frame()->GetDialogBar().m_hWnd, IDC_STOP_TEST));
    EXPECT_EQ(g_bUserAbort.load(), 1);
    {
        // The clock's waiters are looked at under its mutex, which the worker's wait takes too.
        std::lock_guard<std::mutex> g(clock().mutex());
        release = true;
        clock().notifyAll();
    }
    ASSERT_TRUE(drv().runUntil([&] { return done.load() && g_bBusy == 0; }, 1000));
    worker.join();
    tick(1000);
    EXPECT_FALSE(barControl(IDC_STOP_TEST).visible);
    EXPECT_FALSE(barControl(IDC_PROGRESS).enabled);
    EXPECT_EQ(barControl(IDC_PROGRESS).pos, 0);
    EXPECT_EQ(g_bUserAbort.load(), 0);
    std::string log = logText();
    size_t line = log.find("worker line\n");
    size_t abort = log.find("-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n");
    ASSERT_NE(abort, std::string::npos);
    EXPECT_GT(abort, line);
    EXPECT_EQ(log.find("PREVIOUS PROCESS", abort + 10), std::string::npos);  // exactly one
    EXPECT_NE(viewText().find("TERMINATED BY USER"), std::string::npos);

    // A worker that ends normally leaves no abort line, and starts with the flag clear.
    std::thread second = pf::startThread([] {
        NotifyWorkerStart();
        NotifyWorkerEnd();
    });
    second.join();
    drv().pump();
    EXPECT_EQ(g_bBusy, 0);
    EXPECT_EQ(logText().find("PREVIOUS PROCESS", abort + 10), std::string::npos);
}

TEST_F(Frame, PostedCaptionsAndStatusTextsArriveInOrder) {
    startApp();
    for (const char* t : {"first", "second"}) PostToMainWindow(WM_SET_DEVICE_CAPTION, reinterpret_cast<WPARAM>(new CString(t)));
    PostToMainWindow(WM_SET_STATUS_TEXT, reinterpret_cast<WPARAM>(new CString(" Idle")));
    PostToMainWindow(WM_WORKER_STARTED);
    PostToMainWindow(WM_SET_DEVICE_CAPTION, reinterpret_cast<WPARAM>(new CString("while busy")));
    drv().pump();
    EXPECT_EQ(barControl(IDC_HOST_NAME).text, "while busy");
    EXPECT_EQ(frame()->GetStatusBar().GetPaneText(1), " Idle");
    PostToMainWindow(WM_HIDE_STOP_BUTTON);
    drv().pump();
    EXPECT_FALSE(barControl(IDC_STOP_TEST).visible);
    EXPECT_EQ(g_bBusy, 1);
}

TEST_F(Frame, TheConsoleControlsFollowTheProbe) {
    startApp();
    PostToMainWindow(WM_SOS_ENABLE);
    drv().pump();
    EXPECT_FALSE(barControl(IDC_SOS_COMMAND).enabled);  // the probe failed (no connection)
    g_bSosAvailable = 1;
    PostToMainWindow(WM_SOS_ENABLE);
    drv().pump();
    EXPECT_TRUE(barControl(IDC_SOS_COMMAND).enabled);
    EXPECT_TRUE(barControl(IDC_SOS_LABEL).enabled);
    EXPECT_FALSE(barControl(IDC_SOS_COMMAND).visible);  // enabled, but never shown
    PostToMainWindow(WM_SOS_DISABLE);
    drv().pump();
    EXPECT_FALSE(barControl(IDC_SOS_COMMAND).enabled);
    EXPECT_FALSE(barControl(IDC_SOS_LABEL).enabled);
}

TEST_F(Frame, DirectCommandsSendTheirOneCommandWithFullLogging) {
    addDrive();
    startApp();
    connect();
    struct {
        UINT id;
        std::vector<uint8_t> cdb;
        uint32_t timeout;
        uint32_t length;
    } cases[] = {
        {ID_SCSI_TEST_UNIT_READY, {0x00, 0, 0, 0, 0, 0}, 30, 0},
        {ID_TB_TEST_UNIT_READY, {0x00, 0, 0, 0, 0, 0}, 30, 0},
        {ID_SCSI_REQUEST_SENSE, {0x03, 0, 0, 0, 252, 0}, 30, 252},
        {ID_TB_REQUEST_SENSE, {0x03, 0, 0, 0, 252, 0}, 30, 252},
        {ID_SCSI_READ_BLOCK_LIMITS, {0x05, 0, 0, 0, 0, 0}, 30, 6},
        {ID_TB_INQUIRY, {0x12, 0, 0, 0, 58, 0}, 300, 58},
        {ID_TB_REWIND, {0x01, 0, 0, 0, 0, 0}, 1200, 0},
        {ID_TB_UNLOAD, {0x1B, 0, 0, 0, 0, 0}, 300, 0},
    };
    for (const auto& c : cases) {
        drive_->clear();
        size_t before = g_pLogBuffer->GetLineCount();
        bool viaMenu = drv().menuItem(c.id).found;
        EXPECT_TRUE(viaMenu ? drv().command(c.id) : drv().toolbar(c.id)) << c.id;
        auto got = drive_->received();
        ASSERT_EQ(got.size(), 1u) << c.id;
        EXPECT_EQ(got[0].cdb, c.cdb) << c.id;
        EXPECT_EQ(got[0].timeout, c.timeout) << c.id;
        EXPECT_EQ(got[0].length, c.length) << c.id;
        // Not quiet: the device layer logged the request and the result.
        EXPECT_GE(static_cast<size_t>(g_pLogBuffer->GetLineCount()), before + 2) << c.id;
    }
    EXPECT_EQ(afx::ui::ui().waitCursor, 0);
}

TEST_F(Frame, FontCommandsStepTheLogFontBetweenSevenAndEighteen) {
    addDrive();
    startApp();
    connect();  // applies the stored face and size first
    EXPECT_EQ(snapshot(view()->m_hWnd).fontFace, "Courier New");
    EXPECT_EQ(snapshot(view()->m_hWnd).fontPointTenths, 110);
    while (drv().menuItem(ID_FONT_LARGER).enabled) ASSERT_TRUE(drv().command(ID_FONT_LARGER));
    EXPECT_EQ(g_Settings.m_pFontSettings->GetFontSize(), 18);
    EXPECT_EQ(snapshot(view()->m_hWnd).fontPointTenths, 180);
    EXPECT_FALSE(drv().command(ID_FONT_LARGER));
    while (drv().menuItem(ID_FONT_SMALLER).enabled) ASSERT_TRUE(drv().command(ID_FONT_SMALLER));
    EXPECT_EQ(g_Settings.m_pFontSettings->GetFontSize(), 7);
    EXPECT_TRUE(drv().menuItem(ID_FONT_LARGER).enabled);
}

TEST_F(Frame, SavingWritesEveryLineOfTheBufferWithCarriageReturns) {
    addDrive();
    startApp();
    connect();
    g_pLogBuffer->AppendLine("two\nlines\n", FALSE);
    g_pLogBuffer->AppendLine("no end", FALSE);
    g_pLogBuffer->AppendLine("-next\n", FALSE);
    log(3100);  // more than the window holds
    tick(1000);
    const std::string expected = savedLog();
    ASSERT_NE(expected.find("two\r\nlines\r\nno end-next\r\n"), std::string::npos);
    drv().answerFileDialog(tmp().file("saved.log").c_str());
    ASSERT_TRUE(drv().command(ID_FILE_SAVE));
    EXPECT_EQ(tmp().read("saved.log"), expected);
    EXPECT_EQ(tmp().read("saved.log").find("\r\r"), std::string::npos);
}

// Saving the log onto a disk of a few pages as it fills up. A save that finds no room, at the
// archive's last flush or halfway through a long log, says so in the framework's box, leaves no
// file of its own behind, keeps the log saved there before as it was, and leaves the document
// unsaved, under its old name, with the log in the window; File > New, whose save fails, does not
// empty the window either.
TEST_F(Frame, ASaveOntoAFullDiskSaysSoAndKeepsTheFileSavedBeforeAndTheLogInTheWindow) {
    const std::string mountPoint = tmp().file("small");
    std::filesystem::create_directory(mountPoint);
    vrktest::SmallFileSystem disk(mountPoint, 64 * 1024);
    if (disk.root().empty()) GTEST_SKIP() << "no file system of its own can be made here";
    // The disk is a folder of drive C:, where a person saves to it.
    std::filesystem::create_directory_symlink(disk.root(), tmp().file("disk"));
    const std::string file = disk.root() + "/run.log";
    const char* const name = "C:\\disk\\run.log";
    const std::string full = "Destination disk drive is full.";
    std::vector<std::string> texts;
    auto boxes = [&] {
        texts.clear();
        for (const auto& b : drv().messageBoxes()) texts.emplace_back(b.text.GetString());
        return texts;
    };
    addDrive();
    startApp();
    log(3);
    tick(2000);  // the lines in the window, the splash screen gone
    const std::string shown = viewText();
    ASSERT_NE(shown, "");
    ASSERT_LT(savedLog().size(), 4096u) << "the log should go out in the archive's last flush alone";

    // A disk without room: the one write, at the end, fails.
    {
        std::ofstream filler(disk.root() + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), block.size())) {}
    }
    drv().answerFileDialog(name);
    ASSERT_TRUE(drv().command(ID_FILE_SAVE_AS));
    EXPECT_EQ(boxes(), std::vector<std::string>{full});
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file)))
        << "a cut log left under its name";
    EXPECT_EQ(vrktest::namesBeside(file), std::vector<std::string>{});
    EXPECT_TRUE(doc()->IsModified());
    EXPECT_EQ(doc()->GetPathName(), "");
    EXPECT_EQ(viewText(), shown);

    // With room: saved.
    std::filesystem::remove(disk.root() + "/filler");
    drv().answerFileDialog(name);
    ASSERT_TRUE(drv().command(ID_FILE_SAVE_AS));
    ASSERT_EQ(boxes().size(), 1u);
    const std::string saved = fileBytes(file);
    ASSERT_EQ(saved, savedLog());
    EXPECT_FALSE(doc()->IsModified());

    // A log longer than the disk holds, saved over it: the write runs out of room halfway.
    connect();
    log(3000, "a line of the long run that follows, number %d\n");
    tick(1000);
    ASSERT_GT(savedLog().size(), 64u * 1024);
    ASSERT_TRUE(doc()->IsModified());
    const std::string longer = viewText();
    ASSERT_TRUE(drv().command(ID_FILE_SAVE));
    EXPECT_EQ(boxes(), (std::vector<std::string>{full, full}));
    EXPECT_TRUE(fileBytes(file) == saved)
        << "the log saved before was lost: " << fileBytes(file).size() << " bytes left";
    EXPECT_EQ(vrktest::namesBeside(file), std::vector<std::string>{});
    EXPECT_TRUE(doc()->IsModified());
    EXPECT_EQ(doc()->GetPathName(), name);
    EXPECT_EQ(viewText(), longer);

    // File > New asks to save first; that save fails, and the window keeps the log.
    drv().answerMessageBox(IDYES, "Save changes");
    ASSERT_TRUE(drv().command(ID_FILE_NEW));
    ASSERT_EQ(boxes().size(), 4u);
    EXPECT_EQ(texts[2], "Save changes to run.log?");
    EXPECT_EQ(texts[3], full);
    EXPECT_EQ(viewText(), longer);
    EXPECT_TRUE(fileBytes(file) == saved);
    EXPECT_TRUE(doc()->IsModified());
}

// A save over a longer file leaves the log alone in it, and a file of the user's that has the name
// the save writes first ("run.log.new") is neither written nor removed. A file reached through a
// link is replaced where it is, as it was written there in place.
TEST_F(Frame, ASaveReplacesTheFileWholeAndKeepsTheUsersFileBesideItAndALinkToIt) {
    startApp();
    log(3);
    tick(2000);
    tmp().write("run.log", std::string(20000, 'o'));
    tmp().write("run.log.new", "the user's own\r\n");
    const std::string replaceRun = replaceWhenAsked("C:\\run.log");
    drv().answerFileDialog("C:\\run.log");
    ASSERT_TRUE(drv().command(ID_FILE_SAVE_AS));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{replaceRun});
    EXPECT_EQ(tmp().read("run.log"), savedLog());
    EXPECT_EQ(tmp().read("run.log.new"), "the user's own\r\n");
    EXPECT_EQ(vrktest::namesBeside(tmp().file("run.log")), std::vector<std::string>{"run.log.new"});
    EXPECT_FALSE(doc()->IsModified());

    // A name that is a symbolic link: the log is saved in the file it leads to, with that file's
    // permissions, and the link stays.
    std::filesystem::create_directory(tmp().file("share"));
    tmp().write("share/kept.log", "the log saved before\r\n");
    std::filesystem::permissions(tmp().file("share/kept.log"), std::filesystem::perms(0600));
    std::filesystem::create_symlink(tmp().file("share/kept.log"), tmp().file("linked.log"));
    log(1, "one more\n");
    tick(1000);
    const std::string replaceLinked = replaceWhenAsked("C:\\linked.log");
    drv().answerFileDialog("C:\\linked.log");
    ASSERT_TRUE(drv().command(ID_FILE_SAVE_AS));
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{replaceRun, replaceLinked}));
    EXPECT_TRUE(std::filesystem::is_symlink(tmp().file("linked.log")));
    EXPECT_EQ(tmp().read("share/kept.log"), savedLog());
    EXPECT_EQ(std::filesystem::status(tmp().file("share/kept.log")).permissions(),
              std::filesystem::perms(0600));
    EXPECT_EQ(vrktest::namesBeside(tmp().file("share/kept.log")), std::vector<std::string>{});
    EXPECT_EQ(vrktest::namesBeside(tmp().file("linked.log")), std::vector<std::string>{});

    // A link whose file does not exist yet: the log makes that file, and the link stays.
    std::filesystem::create_symlink("share/first.log", tmp().file("dangling.log"));
    log(1, "and one more\n");
    tick(1000);
    drv().answerFileDialog("C:\\dangling.log");
    ASSERT_TRUE(drv().command(ID_FILE_SAVE_AS));
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{replaceRun, replaceLinked}))
        << "no file there to replace";
    EXPECT_TRUE(std::filesystem::is_symlink(tmp().file("dangling.log")));
    EXPECT_EQ(tmp().read("share/first.log"), savedLog());
    EXPECT_EQ(vrktest::namesBeside(tmp().file("share/first.log")), std::vector<std::string>{});
}

// Files that saves cut short left beside the log ("run.log.new", "run.log.new2" and on, as earlier
// versions named them) keep no save out: it passes over them to a name of its own, and leaves
// them as they are.
TEST_F(Frame, ASaveBesideTheNewFilesOfSavesCutShortPassesOverThem) {
    startApp();
    log(3);
    tick(2000);
    tmp().write("run.log", "the log saved before\r\n");
    std::vector<std::string> left;
    for (int n = 1; n <= 16; ++n) {
        left.push_back("run.log.new" + (n > 1 ? std::to_string(n) : std::string()));
        tmp().write(left.back(), "cut short " + std::to_string(n));
    }
    std::sort(left.begin(), left.end());
    const std::string replaceRun = replaceWhenAsked("C:\\run.log");
    drv().answerFileDialog("C:\\run.log");
    ASSERT_TRUE(drv().command(ID_FILE_SAVE_AS));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{replaceRun});
    EXPECT_EQ(tmp().read("run.log"), savedLog());
    EXPECT_EQ(vrktest::namesBeside(tmp().file("run.log")), left);
    EXPECT_EQ(tmp().read("run.log.new16"), "cut short 16");
    EXPECT_FALSE(doc()->IsModified());
}

// A save keeps what the log's user gave the file: its mode, never wider while the new file is
// written, and its owner and group as far as the program may give them. A second link parts: it
// keeps the log saved before.
TEST_F(Frame, ASaveKeepsTheFilesModeOwnerAndGroupAndPartsFromASecondLink) {
    if (!vrktest::mayGiveFilesAway()) GTEST_SKIP() << "files of other users can be made only as root";
    auto cases = vrktest::keptFileCases();
    cases.push_back({"read-only", 0444});
    cases.push_back({"read-only, a second link", 0444, true});
    startApp();
    const std::string file = tmp().file("kept.log");
    const std::string other = tmp().file("other.log");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        std::filesystem::remove(file);
        std::filesystem::remove(other);
        tmp().write("kept.log", "the log saved before\r\n");
        const ino_t ino = vrktest::giveAway(file, k, other);
        log(1, (std::string(k.what) + "\n").c_str());
        tick(1000);
        std::optional<vrktest::CaseRights> without(std::in_place, k);
        ASSERT_TRUE(without->active());
        const size_t boxes = drv().messageBoxes().size();
        const std::string replaceKept = replaceWhenAsked("C:\\kept.log");
        {
            vrktest::FirstWrite first;
            drv().answerFileDialog("C:\\kept.log");
            const bool ran = drv().command(ID_FILE_SAVE_AS);
            first.end();
            ASSERT_TRUE(ran);
            ASSERT_TRUE(first.came());
            vrktest::expectNoWiderThanTheFile(first.openFiles(tmp().path() + "/", file), k);
        }
        ASSERT_EQ(drv().messageBoxes().size(), boxes + 2) << "the question, then the write that failed";
        EXPECT_EQ(boxTexts()[boxes], replaceKept);
        EXPECT_NE(boxTexts()[boxes + 1], replaceKept);
        EXPECT_EQ(tmp().read("kept.log"), "the log saved before\r\n");
        EXPECT_EQ(vrktest::namesBeside(file), std::vector<std::string>{});
        replaceWhenAsked("C:\\kept.log");
        drv().answerFileDialog("C:\\kept.log");
        ASSERT_TRUE(drv().command(ID_FILE_SAVE_AS));
        without.reset();
        EXPECT_EQ(drv().messageBoxes().size(), boxes + 3) << drv().messageBoxes().back().text;
        EXPECT_EQ(boxTexts().back(), replaceKept);
        EXPECT_EQ(tmp().read("kept.log"), savedLog());
        vrktest::expectKept(file, k, ino, other);
        if (k.secondLink) {
            EXPECT_EQ(tmp().read("other.log"), "the log saved before\r\n");
        }
        EXPECT_EQ(vrktest::namesBeside(file), std::vector<std::string>{});
    }
}

// Names up to the longest the folder takes are saved, new and over the file saved before: where no name
// beside them fits, the log is written in place, as it always was.
TEST_F(Frame, ALogOfTheLongestNameTheFolderTakesIsSavedAndSavedAgain) {
    startApp();
    std::vector<std::string> asked;  // the boxes: only the questions before the saves over a file
    for (size_t length : {size_t(250), size_t(251), size_t(252), size_t(255)}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".log";
        log(1, ("line of " + std::to_string(length) + "\n").c_str());
        tick(1000);
        drv().answerFileDialog(("C:\\" + name).c_str());
        ASSERT_TRUE(drv().command(ID_FILE_SAVE_AS));
        EXPECT_EQ(boxTexts(), asked);
        EXPECT_EQ(tmp().read(name), savedLog());
        log(1, "one more\n");
        tick(1000);
        asked.push_back(replaceWhenAsked(("C:\\" + name).c_str()));
        drv().answerFileDialog(("C:\\" + name).c_str());
        ASSERT_TRUE(drv().command(ID_FILE_SAVE_AS));
        EXPECT_EQ(boxTexts(), asked);
        EXPECT_EQ(tmp().read(name), savedLog());
        EXPECT_FALSE(doc()->IsModified());
        EXPECT_EQ(vrktest::namesBeside(tmp().file(name)), std::vector<std::string>{});
    }
}

// A name that leaves no room for the new file's name beside it (252 bytes and more, or 243 to 251
// once "<name>.new" is taken) is saved through a new file of a name the folder takes, never by
// cutting the old file: a save whose writes all fail (as on a disk that takes no more) leaves the
// old log whole, and a save that can write puts the new one in its place.
TEST_F(Frame, ALongNameWhoseWritesFailKeepsTheLogSavedBefore) {
    startApp();
    const std::string old(8000, 'o');
    const struct {
        size_t length;
        bool newTaken;
    } cases[] = {{252, false}, {255, false}, {243, true}, {251, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + (c.newTaken ? ", .new taken" : ""));
        const std::string base = std::string(c.length - 4, 'n') + ".log";
        tmp().write(base, old);
        if (c.newTaken) tmp().write(base + ".new", "the user's own");
        const std::vector<std::string> before = vrktest::namesIn(tmp().path());
        log(10, "a line of the log, number %d\n");
        tick(1000);
        const size_t boxes = drv().messageBoxes().size();
        const std::string name = "C:\\" + base;
        const std::string replace = replaceWhenAsked(name.c_str());
        {
            vrktest::FirstWrite first;
            drv().answerFileDialog(name.c_str());
            const bool ran = drv().command(ID_FILE_SAVE_AS);
            first.end();
            ASSERT_TRUE(ran);
            EXPECT_TRUE(first.came());
        }
        ASSERT_EQ(drv().messageBoxes().size(), boxes + 2) << "the question, then the failed save";
        EXPECT_EQ(boxTexts()[boxes], replace);
        EXPECT_NE(boxTexts()[boxes + 1], replace);
        EXPECT_TRUE(tmp().read(base) == old) << "the log saved before was cut: " << tmp().read(base).size() << " bytes";
        EXPECT_EQ(vrktest::namesIn(tmp().path()), before);
        replaceWhenAsked(name.c_str());
        drv().answerFileDialog(name.c_str());
        ASSERT_TRUE(drv().command(ID_FILE_SAVE_AS));
        EXPECT_EQ(drv().messageBoxes().size(), boxes + 3) << drv().messageBoxes().back().text;
        EXPECT_EQ(boxTexts().back(), replace);
        EXPECT_TRUE(tmp().read(base) == savedLog()) << "not the log";
        EXPECT_EQ(vrktest::namesIn(tmp().path()), before);
        if (c.newTaken) {
            EXPECT_EQ(tmp().read(base + ".new"), "the user's own");
        }
        std::filesystem::remove(tmp().file(base));
        if (c.newTaken) std::filesystem::remove(tmp().file(base + ".new"));
    }
}

// The new file's names beside the log: "<name>.new", then "<name>.new." and eight hex digits from
// the system's random bytes, a new draw for each name; when all 16 names are taken the save says so
// in the framework's box and touches none of them.
TEST_F(Frame, TheNamesBesideTheLogAreRandomAndASaveWithAllOfThemTakenSaysSo) {
    startApp();
    log(3);
    tick(2000);
    tmp().write("run.log", "the log saved before\r\n");
    tmp().write("run.log.new", "the user's own");
    // Two new files at once, both of the save's own kind: their random parts differ.
    std::vector<std::string> made;
    for (int i = 0; i < 2; ++i) {
        CString name;
        DWORD error = 0;
        HANDLE h = CreateFileBeside("C:\\run.log", INVALID_HANDLE_VALUE, name, error);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << error;
        ::CloseHandle(h);
        const std::string windowsName = name.GetString();
        made.push_back(windowsName.substr(windowsName.rfind('\\') + 1));
        EXPECT_EQ(made.back().size(), std::string("run.log.new.").size() + 8) << made.back();
        EXPECT_EQ(made.back().rfind("run.log.new.", 0), 0u) << made.back();
        EXPECT_EQ(made.back().find_first_not_of("0123456789abcdef", 12), std::string::npos) << made.back();
    }
    EXPECT_NE(made[0], made[1]);
    for (const std::string& m : made) std::filesystem::remove(tmp().file(m));

    // Every name taken: the 15 random ones are known in advance.
    std::vector<uint32_t> tags;
    for (uint32_t n = 1; n <= 15; ++n) tags.push_back(0x1000u * n + 0xabcu);
    for (uint32_t t : tags) {
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", t);
        tmp().write(std::string("run.log.new.") + hex, "taken");
    }
    const std::vector<std::string> before = vrktest::namesIn(tmp().path());
    const std::string replaceRun = replaceWhenAsked("C:\\run.log");
    {
        vrktest::ScriptedRandom random(tags);
        drv().answerFileDialog("C:\\run.log");
        ASSERT_TRUE(drv().command(ID_FILE_SAVE_AS));
        EXPECT_EQ(random.given(), tags.size());
    }
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{replaceRun, "Invalid filename."}));
    EXPECT_EQ(tmp().read("run.log"), "the log saved before\r\n");
    EXPECT_EQ(vrktest::namesIn(tmp().path()), before);
    for (const std::string& n : before) {
        if (n.rfind("run.log.new.", 0) == 0) {
            EXPECT_EQ(tmp().read(n), "taken") << n;
        }
    }
    EXPECT_TRUE(doc()->IsModified());
}

// A save cut short removes its own new file by the name alone: where another program has put a
// symbolic link in its place meanwhile (a folder others may write), the link goes and the file it
// leads to keeps its mode, although the new file had a read-only file's.
TEST_F(Frame, ASaveCutShortRemovesItsNewFileByNameNeverWhatALinkThereLeadsTo) {
    startApp();
    log(3);
    tick(2000);
    tmp().write("kept.log", "the log saved before\r\n");
    ASSERT_EQ(0, ::chmod(tmp().file("kept.log").c_str(), 0444));
    tmp().write("victim", "another's file");
    ASSERT_EQ(0, ::chmod(tmp().file("victim").c_str(), 0444));
    struct Swap {
        std::string made, moved, victim;
    } swap{tmp().file("kept.log.new"), tmp().file("moved"), tmp().file("victim")};
    std::string replace;
    {
        vrktest::FirstWrite first(
            [](void* arg) {
                auto* s = static_cast<Swap*>(arg);
                ::rename(s->made.c_str(), s->moved.c_str());
                ::symlink(s->victim.c_str(), s->made.c_str());
            },
            &swap);
        drv().answerFileDialog("C:\\kept.log");
        replace = replaceWhenAsked("C:\\kept.log");
        const bool ran = drv().command(ID_FILE_SAVE_AS);
        first.end();
        ASSERT_TRUE(ran);
        ASSERT_TRUE(first.came());
    }
    const std::vector<std::string> texts = boxTexts();
    ASSERT_EQ(texts.size(), 2u) << "the failed save is said";
    EXPECT_EQ(texts[0], replace);
    EXPECT_EQ(vrktest::looksOf(tmp().file("victim")).mode, 0444u) << std::oct << vrktest::looksOf(tmp().file("victim")).mode;
    EXPECT_EQ(tmp().read("victim"), "another's file");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(tmp().file("kept.log.new"))));
    EXPECT_EQ(tmp().read("kept.log"), "the log saved before\r\n");
    EXPECT_TRUE(std::filesystem::exists(tmp().file("moved"))) << "the swap did not come";
}

// A name that is a folder, or a symbolic link to one, says that it is a folder, not that it is
// read-only or opened by someone else; nothing is written there.
TEST_F(Frame, ASaveToAFolderSaysItIsAFolder) {
    startApp();
    log(3);
    tick(2000);
    std::filesystem::create_directory(tmp().file("logs"));
    std::filesystem::create_directory_symlink(tmp().file("logs"), tmp().file("linked.log"));
    for (const char* name : {"C:\\logs", "C:\\linked.log"}) {
        SCOPED_TRACE(name);
        const size_t boxes = drv().messageBoxes().size();
        drv().answerFileDialog(name);
        ASSERT_TRUE(drv().command(ID_FILE_SAVE_AS));
        ASSERT_EQ(drv().messageBoxes().size(), boxes + 1);
        EXPECT_EQ(std::string(drv().messageBoxes().back().text.GetString()),
                  std::string("Unable to write to ") + name + ", it is a folder.");
        EXPECT_TRUE(std::filesystem::is_directory(tmp().file("logs")));
        EXPECT_EQ(vrktest::namesIn(tmp().file("logs")), std::vector<std::string>{});
        EXPECT_TRUE(doc()->IsModified());
    }
    EXPECT_TRUE(std::filesystem::is_symlink(tmp().file("linked.log")));
    EXPECT_EQ(vrktest::namesBeside(tmp().file("linked.log")), std::vector<std::string>{});
}

TEST_F(Frame, FileNewEmptiesTheViewUntilTheNextLineAndTheBufferKeepsEverything) {
    addDrive();
    startApp();
    connect();
    tick(1000);
    ASSERT_NE(viewText(), "");
    int held = g_pLogBuffer->GetLineCount();
    drv().answerMessageBox(IDNO, "Save changes");
    ASSERT_TRUE(drv().command(ID_FILE_NEW));
    auto boxes = drv().messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Save changes to Untitled?");
    EXPECT_EQ(viewText(), "");
    tick(3000);
    EXPECT_EQ(viewText(), "");
    log(1, "after new\n");
    tick(1000);
    EXPECT_EQ(viewText(), "after new\n");
    EXPECT_EQ(g_pLogBuffer->GetLineCount(), held + 1);
}

TEST_F(Frame, OpeningAFileShowsNothingOfIt) {
    startApp();
    log(2);
    tick(2000);  // the splash screen has gone
    ASSERT_EQ(doc()->GetWindowLineCount(), 2);
    tmp().write("other.txt", "not a log\r\n");
    drv().answerFileDialog(tmp().file("other.txt").c_str());
    drv().answerMessageBox(IDNO, "Save changes");  // the view's text counts as a change
    EXPECT_TRUE(drv().key('O', true));
    ASSERT_EQ(drv().fileDialogs().size(), 1u);
    EXPECT_EQ(doc()->GetWindowLineCount(), 0);
    EXPECT_EQ(viewText().find("not a log"), std::string::npos);
}

TEST_F(Frame, TheSplashGoesAfter1500MsOrAtTheFirstKeyWhichGoesNoFurther) {
    startApp();
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    CRect r;
    splash->GetWindowRect(&r);
    EXPECT_EQ(r.Size(), CSize(520, 317));
    ASSERT_FALSE(afx::ui::ui().find(splash->m_hWnd)->painted.empty());
    // A second request while one is shown does nothing.
    CSplashWnd::ShowSplashScreen(frame());
    EXPECT_EQ(CSplashWnd::Current(), splash);
    tick(1499);
    EXPECT_NE(CSplashWnd::Current(), nullptr);
    tick(1);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);

    // Shown again: Ctrl+O closes it and opens no file dialog.
    CSplashWnd::ShowSplashScreen(frame());
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    drv().key('O', true);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_TRUE(drv().fileDialogs().empty());
}

TEST_F(Frame, TheAboutBoxShowsTheVersionCaption) {
    startApp();
    drv().onDialog(IDD_ABOUTBOX).ok();
    ASSERT_TRUE(drv().command(ID_APP_ABOUT));
    pf::win32::registerVersionInfo(pf::win32::buildVersionInfo("Kestrelix.exe", "Kestrelix", "Kestrelix", "(C)"));
    drv().onDialog(IDD_ABOUTBOX).ok();
    ASSERT_TRUE(drv().toolbar(ID_APP_ABOUT));
    auto dialogs = drv().dialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].caption, "About Kestrelix");
    EXPECT_EQ(dialogs[0].control(IDC_VERSION_TEXT)->text, "Kestrelix v/Unknown1\nDefault Release");
    EXPECT_EQ(dialogs[1].control(IDC_VERSION_TEXT)->text,
              CString("Kestrelix v/") + pf::win32::buildVersionText() + "\nFull Release");
    EXPECT_EQ(dialogs[1].result, IDOK);
}

TEST_F(Frame, AHighlightedMenuItemShowsItsPromptUntilTheMenuCloses) {
    startApp();
    CStatusBar& bar = frame()->GetStatusBar();
    EXPECT_EQ(bar.GetPaneText(0), "Ready");
    // In a popup or a submenu, enabled or (nothing connected yet) not: the prompt part of the
    // command's string, without its tooltip.
    struct Case {
        UINT id;
        const char* prompt;
    };
    const Case cases[] = {
        {ID_TOOLS_FIRMWARE, "Perform a code update"},
        {ID_SCSI_WRITE_FILEMARKS, "Issue the write filemarks SCSI command to the target"},
        {ID_SCSI_WRITE, "Issue the write SCSI command to the target"},
        {ID_TOOLS_WRITE_TAPE, "Write an entire tape"},
        {ID_TOOLS_WRITE_READ_TAPE, "Write then read an entire tape"},
        {ID_TOOLS_WRITE_A_FILE, "Write an entire file to tape"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(drv().highlightMenuItem(c.id)) << c.id;
        EXPECT_EQ(bar.GetPaneText(0), c.prompt) << c.id;
    }
    // A submenu's own item has no prompt of its own.
    HMENU tools = nullptr, codeUpdate = nullptr;
    int index = -1;
    ASSERT_TRUE(afx::ui::findMenuItem(::GetMenu(frame()->m_hWnd), ID_TOOLS_FIRMWARE, codeUpdate, index));
    const afx::ui::Menu* menuBar = afx::ui::ui().findMenu(::GetMenu(frame()->m_hWnd));
    for (const afx::ui::MenuItem& it : menuBar->items)
        if (it.text == "&Tools") tools = it.popup;
    ASSERT_NE(tools, nullptr);
    const afx::ui::Menu* toolsMenu = afx::ui::ui().findMenu(tools);
    int submenu = -1;
    for (size_t i = 0; i < toolsMenu->items.size(); ++i)
        if (toolsMenu->items[i].popup == codeUpdate) submenu = static_cast<int>(i);
    ASSERT_TRUE(afx::ui::userMenuHighlight(frame()->m_hWnd, tools, submenu));
    EXPECT_EQ(bar.GetPaneText(0), "");
    ASSERT_TRUE(drv().closeMenu());
    EXPECT_EQ(bar.GetPaneText(0), "Ready");

    // A command chosen from the menu runs once the menu has closed.
    CString whileOpen;
    ASSERT_TRUE(drv().highlightMenuItem(ID_TOOLS_FIRMWARE));
    drv().onDialog(IDD_ABOUTBOX).then([&](CWnd&) { whileOpen = bar.GetPaneText(0); }).ok();
    ASSERT_TRUE(drv().command(ID_APP_ABOUT));
    EXPECT_EQ(whileOpen, "Ready");
}

TEST_F(Frame, ClosingNeverAsksAndStoresTheSettings) {
    addDrive();
    startApp();
    connect();
    tick(1000);
    ASSERT_TRUE(view()->GetRichEditCtrl().GetModify());
    struct stat st;
    ASSERT_NE(::stat(settingsPath().c_str(), &st), 0);
    closeApp();
    EXPECT_TRUE(drv().messageBoxes().empty());
    std::string file = tmp().read("Kestrelix.config");
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(file.substr(0, 4), std::string("\x0A\x00\x00\x00", 4));
    EXPECT_EQ(g_pCurrentDevice, nullptr);  // the frame deleted the device
    EXPECT_EQ(g_pLogBuffer, nullptr);      // and the document its log
    EXPECT_EQ(GetMainWindowHandle(), nullptr);
}

TEST_F(Frame, TheHiddenConsoleAndLogAllButtonsWorkForTheirHandlersInTheFullEdition) {
    addDrive();
    startApp();
    connect();
    frame()->GetDialogBar().SetDlgItemText(IDC_SOS_COMMAND, "zstats\n");
    drive_->clear();
    frame()->OnSosSend();
    auto got = drive_->received();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].cdb[0], 0x3B);
    EXPECT_EQ(std::string(got[0].dataOut.begin(), got[0].dataOut.begin() + 6), "zstats");
    EXPECT_EQ(barControl(IDC_SOS_COMMAND).text, "");
    // The toggle's text names what the next press does.
    frame()->OnLogAllToggle();
    EXPECT_EQ(barControl(IDC_LOG_ALL).text, "Default");
    EXPECT_EQ(g_pCurrentDevice->GetLogAll(), 1);
    EXPECT_EQ(g_bLogAll, 1);
    frame()->OnLogAllToggle();
    EXPECT_EQ(barControl(IDC_LOG_ALL).text, "Override");
    EXPECT_EQ(g_pCurrentDevice->GetLogAll(), 0);
    EXPECT_EQ(g_bLogAll, 0);
    // The flag is the frame's and survives a new connection, whose device starts with log-all off.
    frame()->OnLogAllToggle();
    connect();
    EXPECT_EQ(g_bLogAll, 1);
    EXPECT_EQ(g_pCurrentDevice->GetLogAll(), 0);
}

TEST_F(Frame, TheWebToolOpensTheConfiguredAddressInTheFullEdition) {
    startApp();
    tmp().write("opener.sh", "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened.txt\"\n");
    ASSERT_EQ(::chmod(tmp().file("opener.sh").c_str(), 0755), 0);
    pf::settings().set("desktop.opener", tmp().file("opener.sh"));
    pf::settings().set("kestrelix.webtool", "https://zentoro.example.com/zentoro/");
    ASSERT_TRUE(drv().command(ID_HELP_WEB_TOOL));  // enabled without a connection
    EXPECT_EQ(tmp().read("opened.txt"), "https://zentoro.example.com/zentoro/");
}

}  // namespace
}  // namespace shelltest
