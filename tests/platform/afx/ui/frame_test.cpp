// The application, its frame, document and view under the scripted driver: start-up through the
// document template, command routing and update handlers, the bars, messages posted by workers,
// message boxes of workers, timers on the virtual clock, saving, and the profile.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "platform/afx/ui/afxext.h"
#include "platform/afx/ui/afxrich.h"
#include "platform/afx/ui/scripted.h"
#include "platform/win32/registry.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_windows.h"

using namespace afx::ui::rc;
using afx::ui::ScriptedDriver;

namespace {

using namespace testwindows;

// Builds the resources that SetUp installs before the application exists. Many expectations below
// are taken from these values, so a changed size, string or control ID here must be carried
// through to the tests.
std::shared_ptr<afx::ui::ResourceSet> appResources() {
    auto r = std::make_shared<afx::ui::ResourceSet>();
    // The IDR_MAIN string is the document template's newline-separated list of substrings. Its
    // second one, the document name, is empty, so new documents are called "Untitled", as the
    // caption and Save As tests expect. In a command's string the part before the newline is the
    // status bar prompt.
    r->string(IDR_MAIN, "TestApp\n\nTest\n\n\nTestApp.Document\nTest Document")
        .string(AFX_IDS_APP_TITLE, "TestApp")
        .string(ID_CMD_READY, "Run the ready command\nReady")
        .string(ID_PANE, "CustomStatusBarItem1<------------------------------------------->");
    r->menu(IDR_MAIN, {POPUP("&File", {MENUITEM("&New\tCtrl+N", ID_FILE_NEW), MENUITEM("&Save\tCtrl+S", ID_FILE_SAVE),
                                       MENUITEM("Save &As...", ID_FILE_SAVE_AS), SEPARATOR(), MENUITEM("E&xit", ID_APP_EXIT)}),
                       POPUP("&Tools", {MENUITEM("View", ID_CMD_VIEW), MENUITEM("Frame", ID_CMD_FRAME),
                                        MENUITEM("Doc", ID_CMD_DOC), MENUITEM("Ready", ID_CMD_READY),
                                        MENUITEM("Nothing", ID_CMD_NOHANDLER)}),
                       POPUP("&Help", {MENUITEM("About...", ID_APP_ABOUT)})});
    // Ctrl+R and Alt+R both lead to ID_CMD_READY, while Ctrl+A, Ctrl+V and Ctrl+F are also keys
    // that an edit field or dialog may want. The find dialog test needs this overlap to see who
    // receives a key.
    r->accelerators(IDR_MAIN, {ACCELKEY('N', ID_FILE_NEW, FCONTROL), ACCELKEY('R', ID_CMD_READY, FCONTROL),
                               ACCELKEY('R', ID_CMD_READY, FALT), ACCELKEY('A', ID_EDIT_SELECT_ALL, FCONTROL),
                               ACCELKEY('V', ID_EDIT_PASTE, FCONTROL), ACCELKEY('F', ID_EDIT_FIND, FCONTROL),
                               ACCELKEY(VK_F3, ID_EDIT_REPEAT)});
    // ID_CMD_VIEW has a menu item but no button here; the flyby test uses it as a command the bar
    // does not hold.
    r->toolbar(IDR_MAIN, 32, 32, {ID_FILE_NEW, ID_SEPARATOR, ID_CMD_READY, ID_CMD_NOHANDLER, ID_APP_ABOUT});
    // Button 1506 starts hidden and has no image of its own in the template, so a test must show
    // it before clicking it. Button 1549 has no handler and is greyed at idle time.
    r->dialog(IDD_BAR, "", 0, 0, 486, 35, "MS Sans Serif", 8, WS_CHILD)
        .add(LTEXT("HOST NAME", 1490, 48, 1, 356, 14))
        .add(PROGRESS(1505, 40, 17, 173, 14).with(WS_DISABLED))
        .add(PUSHBUTTON("Stop Test", 1506, 216, 17, 28, 14, BS_ICON).without(WS_VISIBLE))
        .add(PUSHBUTTON("Default", 1549, 441, 2, 35, 14));
    r->icon(231, afx::ui::Image::framed(16, 16, 0xFFFF0000, 0xFF000000));
    // The splash window takes its size from this bitmap: 520 by 317 is checked in the popup test.
    r->bitmap(105, afx::ui::Image::framed(520, 317, 0xFF008080, 0xFFFFFFFF));
    // The template behind CParams: edit field 1236 is the one its data exchange reads and writes.
    r->dialog(IDD_BAR + 1, "Seek Test Parameters", 0, 0, 100, 40)
        .add(EDITTEXT(1236, 10, 10, 40, 12))
        .add(DEFPUSHBUTTON("OK", IDOK, 60, 10, 30, 12));
    return r;
}

// Holds a driver and an application that is constructed but not started. Tests call InitInstance
// themselves, which leaves room to change the environment first, as the OLE failure test does.
class FrameTest : public vrktest::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        setup.pane = "";
        // Pairs of timer ID and period in milliseconds: timer 3 ticks every second and timer 4
        // every three. Only the times of timer 4 are traced.
        setup.timers = {{3, 1000}, {4, 3000}};
        setup.tracedTimer = 4;
        setup.dockableToolbar = true;
        setup.dialogBarStyle = CBRS_BOTTOM | CBRS_TOOLTIPS;
        setup.stopIcon = 231;
        setup.splashMs = 1500;
        setup.splashArrowCursor = true;
        // The windows work with these two members through their addresses, so both must be
        // installed before the application is built and must outlive it. TearDown withdraws them
        // once the application is gone.
        Install(&setup, &trace);
        afx::ui::installResources(appResources());
        drv = std::make_unique<ScriptedDriver>();
        app = std::make_unique<CTestApp>();
        const char* argv[] = {"TestApp.exe"};
        app->SetCommandLine(1, argv);
    }
    void TearDown() override {
        // The main window is null after a failed start, after Exit and in tests that never start
        // the application. Otherwise it has to be destroyed while the application and the driver
        // still exist.
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        app.reset();
        drv.reset();
        Install(nullptr, nullptr);
        PlatformFixture::TearDown();
    }
    // Null until InitInstance has succeeded and again after the frame has closed. The cast is
    // unchecked and relies on CTestApp making a CTestFrame its main window.
    CTestFrame* frame() { return static_cast<CTestFrame*>(app->m_pMainWnd); }
    TestWindowsSetup setup;  // placed at 25, 25, 900 by 700
    TestWindowsTrace trace;
    std::unique_ptr<ScriptedDriver> drv;
    std::unique_ptr<CTestApp> app;
};

TEST_F(FrameTest, StartUpBuildsFrameDocumentAndViewWithTheirCaption) {
    ASSERT_TRUE(app->InitInstance());
    ASSERT_NE(frame(), nullptr);
    CString caption;
    frame()->GetWindowText(caption);
    EXPECT_EQ(caption, "Untitled - TestApp");
    CRect r;
    frame()->GetWindowRect(&r);
    // Position 25, 25 plus size 900 by 700 gives right 925 and bottom 725.
    EXPECT_EQ(r, CRect(25, 25, 925, 725));
    auto* view = dynamic_cast<CTestView*>(frame()->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_NE(dynamic_cast<CTestDoc*>(view->GetDocument()), nullptr);
    const afx::ui::Window* vw = afx::ui::ui().find(view->m_hWnd);
    EXPECT_EQ(vw->kind, afx::ui::Kind::RichEdit);
    EXPECT_TRUE(vw->options & ECO_READONLY);
    auto fs = afx::ui::snapshot(view->m_hWnd);
    EXPECT_EQ(fs.fontFace, "Courier New");
    // Tenths of a point: 120 is 12 points.
    EXPECT_EQ(fs.fontPointTenths, 120);
    // The dialog bar: the template's controls with the image set at creation.
    const afx::ui::Window* stop = afx::ui::ui().find(::GetDlgItem(frame()->m_wndDlgBar, 1506));
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->imageType, static_cast<UINT>(IMAGE_ICON));
    EXPECT_NE(stop->image, nullptr);
    EXPECT_FALSE(stop->visible());
    // The indicator pane is as wide as its string.
    UINT id, style;
    int width;
    frame()->m_wndStatusBar.GetPaneInfo(1, id, style, width);
    EXPECT_EQ(id, static_cast<UINT>(ID_PANE));
    EXPECT_EQ(width, afx::ui::textWidth(afx::ui::ui().defaultGuiFont(),
                                        "CustomStatusBarItem1<------------------------------------------->"));
    // A lower bound that does not depend on textWidth, so the comparison above cannot pass merely
    // because both sides measured nothing.
    EXPECT_GT(width, 200);
}

TEST_F(FrameTest, OleFailureShowsItsMessageAndEndsTheStart) {
    // The hook has to be replaced before InitInstance, which is where OLE is initialised.
    afx::ui::ui().oleInit = [] { return FALSE; };
    EXPECT_FALSE(app->InitInstance());
    auto boxes = drv->messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "OLE initialization failed.  Make sure that the OLE libraries are the correct version.");
    EXPECT_EQ(app->m_pMainWnd, nullptr);
}

TEST_F(FrameTest, CommandsGoViewThenDocumentThenFrameThenApplication) {
    ASSERT_TRUE(app->InitInstance());
    EXPECT_TRUE(drv->command(ID_CMD_VIEW));   // the view's handler comes first
    EXPECT_TRUE(drv->command(ID_CMD_DOC));    // the document's, through the view
    EXPECT_TRUE(drv->command(ID_CMD_FRAME));  // the frame's own
    EXPECT_TRUE(drv->command(ID_APP_ABOUT));  // the frame's handler before the application's
    // The order of the entries is the order of the commands above. Exactly one entry per command
    // also shows that a handled command is not passed on to a later target.
    EXPECT_EQ(trace.calls, (std::vector<std::string>{"view", "doc", "frame", "frame-about"}));
}

TEST_F(FrameTest, ADisabledCommandIsNeverCarriedOut) {
    ASSERT_TRUE(app->InitInstance());
    // Menu and toolbar states come from the update handlers, which run when the pump reaches idle.
    // trace.ready is still false here, so the ready command is disabled.
    drv->pump();
    EXPECT_FALSE(drv->menuItem(ID_CMD_READY).enabled);
    EXPECT_FALSE(drv->menuItem(ID_CMD_NOHANDLER).enabled);  // no handler: greyed by the framework
    EXPECT_TRUE(drv->menuItem(ID_FILE_SAVE_AS).enabled);
    EXPECT_FALSE(drv->command(ID_CMD_READY));
    EXPECT_FALSE(drv->toolbar(ID_CMD_READY));
    // The key counts as handled although nothing runs: the accelerator takes the keystroke even
    // when its command is disabled. The empty trace below is what proves that no handler was
    // called.
    EXPECT_TRUE(drv->key('R', true));
    // Even sent straight to the frame, as a stale menu or toolbar would, it is not dispatched.
    frame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_READY, 0), 0);
    EXPECT_TRUE(trace.calls.empty());
    // The toolbar's state follows the update handlers at idle time.
    auto& tb = frame()->m_wndToolBar;
    // Button styles are read by index, and separators count as well: ID_CMD_READY is at index 2,
    // after ID_FILE_NEW and the separator. CommandToIndex keeps the test independent of that
    // layout.
    EXPECT_TRUE(tb.GetButtonStyle(tb.CommandToIndex(ID_CMD_READY)) & TBBS_DISABLED);
    EXPECT_TRUE(tb.GetButtonStyle(tb.CommandToIndex(ID_CMD_NOHANDLER)) & TBBS_DISABLED);
    EXPECT_FALSE(tb.GetButtonStyle(tb.CommandToIndex(ID_APP_ABOUT)) & TBBS_DISABLED);
    // Setting the flag alone does not change the button; the next idle pass runs the update
    // handler that reads it.
    trace.ready = true;
    drv->pump();
    EXPECT_FALSE(tb.GetButtonStyle(tb.CommandToIndex(ID_CMD_READY)) & TBBS_DISABLED);
    EXPECT_TRUE(drv->command(ID_CMD_READY));
    EXPECT_TRUE(drv->toolbar(ID_CMD_READY));
    EXPECT_TRUE(drv->key('R', true));
    EXPECT_EQ(trace.calls, (std::vector<std::string>{"ready", "ready", "ready"}));
}

// The view's find dialog, which stays open beside the frame: the keys typed in it are its
// controls' (Ctrl+V pastes into the text to find, Ctrl+A selects that text), none reaches the
// frame's accelerators, with Ctrl or with Alt; from the view the frame's keys still work.
TEST_F(FrameTest, KeysTypedInAModelessDialogAreItsControlsAndTheFramesKeysWorkFromTheView) {
    ASSERT_TRUE(app->InitInstance());
    auto* view = static_cast<CTestView*>(frame()->GetActiveView());
    CRichEditCtrl& log = view->GetRichEditCtrl();
    view->Append("alpha one\nbeta two\nalpha three\n");
    // With the ready command enabled, a Ctrl+R or Alt+R that slipped through to the frame would
    // leave an entry in the trace. Were it disabled, the empty trace further down would prove
    // nothing.
    trace.ready = true;
    drv->pump();
    ::SetFocus(view->m_hWnd);
    // The search starts from the selection, so an empty one at the top makes the first Find Next
    // stop at the "alpha" at 0 to 5.
    log.SetSel(0, 0);
    ASSERT_TRUE(drv->key('F', true));
    HWND dlg = nullptr;
    // The dialog is recognised by its template ID among the visible top-level windows, so the test
    // does not need the view's own pointer to it.
    for (HWND h : afx::ui::ui().topLevelWindows())
        if (const afx::ui::Window* w = afx::ui::ui().find(h); w && w->templateId == FINDDLGORD && w->visible()) dlg = h;
    ASSERT_NE(dlg, nullptr);
    CWnd* what = CWnd::FromHandle(::GetDlgItem(dlg, edt1));
    ASSERT_EQ(::GetFocus(), what->m_hWnd);
    using Sel = std::pair<LONG, LONG>;
    // Reads the selection as a pair of first and past-the-end positions. The same message serves
    // both the dialog's edit field and the view's rich edit control.
    auto selection = [](CWnd* c) {
        CHARRANGE cr{};
        c->SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
        return Sel(cr.cpMin, cr.cpMax);
    };

    afx::ui::ui().clipboard = "alpha";
    ASSERT_TRUE(drv->key('V', true));
    CString text;
    what->GetWindowText(text);
    EXPECT_EQ(text, "alpha");
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dlg, IDOK))) << "Find Next with the pasted text";
    ASSERT_TRUE(drv->key('A', true));
    EXPECT_EQ(selection(what), Sel(0, 5));
    EXPECT_EQ(selection(view), Sel(0, 0)) << "the log kept its selection";
    ASSERT_TRUE(drv->key('R', true));
    ASSERT_TRUE(drv->key('R', false, false, /*alt=*/true));
    EXPECT_TRUE(trace.calls.empty());
    EXPECT_EQ(::GetFocus(), what->m_hWnd);

    // Find Next, by its button and by Enter.
    CString all;
    view->GetWindowText(all);
    // The offsets of later matches are computed from the text the control returns, not from the
    // appended literal, so they follow the control's own line breaks.
    const std::string logText = all.GetString();
    ASSERT_TRUE(drv->click(dlg, IDOK));
    EXPECT_EQ(selection(view), Sel(0, 5));
    // Enter presses the dialog's default button, Find Next. The search goes on from the match at 0
    // to 5 and stops at the "alpha" of the third line, five characters long.
    ASSERT_TRUE(drv->key(VK_RETURN));
    const auto third = static_cast<LONG>(logText.find("alpha three"));
    EXPECT_EQ(selection(view), Sel(third, third + 5));

    // The dialog stays open, the view has the focus: F3 finds the next one (round from the top),
    // the frame's accelerators are its own again, and Ctrl+F goes back to the dialog.
    ::SetFocus(view->m_hWnd);
    // The last match is selected at this point, so the next one can only be found by wrapping
    // round to 0.
    ASSERT_TRUE(drv->key(VK_F3));
    EXPECT_EQ(selection(view), Sel(0, 5));
    ASSERT_TRUE(drv->key('R', true));
    ASSERT_TRUE(drv->key('R', false, false, /*alt=*/true));
    EXPECT_EQ(trace.calls, (std::vector<std::string>{"ready", "ready"}));
    ASSERT_TRUE(drv->key('A', true));
    EXPECT_EQ(selection(view), Sel(0, static_cast<LONG>(logText.size())));
    ASSERT_TRUE(drv->key('F', true));
    EXPECT_TRUE(::IsWindowVisible(dlg));
    HWND focus = ::GetFocus();
    // Focus may return to the dialog itself or to one of its controls; both are accepted.
    EXPECT_TRUE(focus == dlg || ::GetParent(focus) == dlg);
    what->GetWindowText(text);
    EXPECT_EQ(text, "alpha");
}

TEST_F(FrameTest, IdleUpdatesStatusPaneAndDialogBarButtonsReachTheFrame) {
    ASSERT_TRUE(app->InitInstance());
    // The frame's update handler copies m_pane into pane 1 during idle, so the text appears only
    // after a pump. Pane 0 is the message line.
    frame()->m_pane = " Idle";
    drv->pump();
    EXPECT_EQ(frame()->m_wndStatusBar.GetPaneText(1), " Idle");
    // The button was created hidden and must be visible before the driver can click it as a user
    // would.
    frame()->m_wndDlgBar.GetDlgItem(1506)->ShowWindow(SW_SHOW);
    EXPECT_TRUE(drv->click(frame()->m_wndDlgBar.m_hWnd, 1506));
    EXPECT_EQ(trace.calls, std::vector<std::string>{"stop"});
    // A dialog-bar button without a handler is disabled at idle time.
    EXPECT_FALSE(frame()->m_wndDlgBar.GetDlgItem(1549)->IsWindowEnabled());
}

TEST_F(FrameTest, AFlybyToolbarShowsThePromptOfTheButtonUnderThePointer) {
    ASSERT_TRUE(app->InitInstance());
    CStatusBar& status = frame()->m_wndStatusBar;
    HWND bar = frame()->m_wndToolBar.m_hWnd;
    ASSERT_EQ(status.GetPaneText(0), "Ready");
    // Without CBRS_FLYBY the pointer over a button changes nothing.
    EXPECT_FALSE(afx::ui::userToolbarHover(bar, ID_CMD_READY));
    EXPECT_EQ(status.GetPaneText(0), "Ready");
    frame()->m_wndToolBar.SetBarStyle(frame()->m_wndToolBar.GetBarStyle() | CBRS_FLYBY);
    EXPECT_TRUE(afx::ui::userToolbarHover(bar, ID_CMD_READY));
    EXPECT_EQ(status.GetPaneText(0), "Run the ready command");
    EXPECT_FALSE(afx::ui::userToolbarHover(bar, ID_CMD_VIEW));  // not a button of the bar
    EXPECT_EQ(status.GetPaneText(0), "Run the ready command");
    EXPECT_TRUE(afx::ui::userToolbarHover(bar, 0));  // the pointer left: the idle message again
    EXPECT_EQ(status.GetPaneText(0), "Ready");
}

TEST_F(FrameTest, AMessagePostedByAWorkerIsHandledOnTheUserInterfaceThread) {
    ASSERT_TRUE(app->InitInstance());
    HWND main = frame()->m_hWnd;
    // The worker gets only the window handle, copied by value, and never touches the frame object.
    // Posting returns at once, so the worker does not wait for the handler.
    std::thread worker = pf::startThread([main] { ::PostMessageA(main, WM_PROGRESS, 42, 0); });
    // Runs the message loop until the handler has stored 42, or gives up after 5000 ms. The
    // predicate reads trace.progress on the thread that also writes it, as the thread check below
    // confirms.
    EXPECT_TRUE(drv->runUntil([&] { return trace.progress == 42; }, 5000));
    worker.join();
    EXPECT_EQ(trace.progressThread, std::this_thread::get_id());
    auto bar = afx::ui::snapshot(::GetDlgItem(frame()->m_wndDlgBar, 1505));
    EXPECT_EQ(bar.pos, 42);
    EXPECT_EQ(bar.rangeHigh, 100);
}

TEST_F(FrameTest, AWorkersMessageBoxWaitsForTheScriptedAnswer) {
    ASSERT_TRUE(app->InitInstance());
    // The answer is queued before the worker starts, so it is ready whenever the box appears. It
    // applies to a box whose text contains "Insert".
    drv->answerMessageBox(IDCANCEL, "Insert");
    // Zero means "not answered yet"; message box results such as IDCANCEL are never zero.
    std::atomic<int> answer{0};
    std::thread::id boxThread;
    std::thread worker = pf::startThread([&] { answer = AfxMessageBox("Insert a cartridge", MB_OKCANCEL); });
    // The loop must run before the join: the worker is blocked until this thread has answered its
    // box, and joining first would leave both waiting.
    EXPECT_TRUE(drv->runUntil([&] { return answer.load() != 0; }, 5000));
    worker.join();
    EXPECT_EQ(answer.load(), IDCANCEL);
    auto boxes = drv->messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].fromWorker);
    EXPECT_EQ(boxes[0].caption, "TestApp");
}

TEST_F(FrameTest, TimersTickOnTheVirtualClock) {
    ASSERT_TRUE(app->InitInstance());
    int64_t start = clock().nowMs();
    drv->runFor(9000);
    // In 9000 ms the 1000 ms timer ticks nine times and the 3000 ms timer three times; the tick
    // due exactly at the end is included.
    EXPECT_EQ(trace.ticks3, 9);
    EXPECT_EQ(trace.ticks4, 3);
    EXPECT_EQ(trace.tickTimes, (std::vector<int64_t>{start + 3000, start + 6000, start + 9000}));
    EXPECT_EQ(clock().nowMs(), start + 9000);
    // Only timer 3 is stopped. Over the next 3000 ms its count stays at 9 while timer 4 adds one
    // tick and reaches 4.
    frame()->KillTimer(3);
    drv->runFor(3000);
    EXPECT_EQ(trace.ticks3, 9);
    EXPECT_EQ(trace.ticks4, 4);
}

TEST_F(FrameTest, SaveAsWritesTheDocumentAndNewAsksBeforeDroppingChanges) {
    ASSERT_TRUE(app->InitInstance());
    std::string path = tmp().file("log.txt");
    drv->answerFileDialog(path.c_str());
    EXPECT_TRUE(drv->command(ID_FILE_SAVE_AS));
    EXPECT_EQ(tmp().read("log.txt"), "line one\r\nline two\r\n");
    auto files = drv->fileDialogs();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_FALSE(files[0].request.open);
    EXPECT_EQ(files[0].request.title, "Save As");
    EXPECT_EQ(files[0].request.fileName, "Untitled");
    // Text put into the control marks the document modified; File New asks first.
    auto& ctrl = static_cast<CTestView*>(frame()->GetActiveView())->GetRichEditCtrl();
    // The range 0 to -1 selects the whole text, so ReplaceSel swaps all of it and sets the
    // modified state that File New checks.
    ctrl.SetSel(0, -1);
    ctrl.ReplaceSel("new text\n");
    // No drops the changes and lets File New go on, which is why the control ends up empty. Cancel
    // would have kept the document.
    drv->answerMessageBox(IDNO);
    EXPECT_TRUE(drv->command(ID_FILE_NEW));
    auto boxes = drv->messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Save changes to log.txt?");
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
    CString text;
    ctrl.GetWindowText(text);
    EXPECT_EQ(text, "");
}

// The framework's save prompt (Save As, Save of an untitled document, a saved copy) asks before it
// replaces a file that exists: Yes replaces it, No replaces nothing and the save is cancelled. Save
// of a document that has its name writes it without a question.
TEST_F(FrameTest, SavePromptsAskBeforeReplacingAFileAndSaveOfANamedDocumentDoesNot) {
    ASSERT_TRUE(app->InitInstance());
    CDocument* doc = frame()->GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    const std::string path = tmp().file("log.txt");
    const std::string question = path + " already exists.\nDo you want to replace it?";
    const std::string kept = "a log saved before\r\n";
    auto boxTexts = [&] {
        std::vector<std::string> t;
        for (const auto& b : drv->messageBoxes()) t.emplace_back(b.text.GetString());
        return t;
    };
    struct Case {
        const char* what;
        std::function<bool()> save;
        int answer;
    };
    // The order matters. "Save As, Yes" must come last because it gives the document a path, after
    // which a plain Save would no longer prompt. DoSave with a null path also prompts, and its
    // FALSE argument keeps the document from taking the chosen name.
    const std::vector<Case> cases = {
        {"Save As, No", [&] { return drv->command(ID_FILE_SAVE_AS); }, IDNO},
        {"Save of an untitled document, No", [&] { return drv->command(ID_FILE_SAVE); }, IDNO},
        {"a saved copy, No", [&] { return doc->DoSave(nullptr, FALSE) == FALSE; }, IDNO},
        {"a saved copy, Yes", [&] { return doc->DoSave(nullptr, FALSE) == TRUE; }, IDYES},
        {"Save As, Yes", [&] { return drv->command(ID_FILE_SAVE_AS); }, IDYES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Forgets the dialogs and boxes of the previous case, so the counts of one below belong to
        // this case alone.
        drv->clearRecords();
        // Puts the old contents back, because a Yes case has overwritten them. An unchanged file
        // then shows that No really wrote nothing.
        tmp().write("log.txt", kept);
        drv->answerFileDialog(path.c_str());
        drv->answerMessageBox(c.answer, "already exists");
        // For the menu cases this says only that the command was carried out, even if the save was
        // then cancelled. The DoSave cases compare the result of the save itself.
        ASSERT_TRUE(c.save());
        auto files = drv->fileDialogs();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].request.flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT),
                  static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
        EXPECT_EQ(boxTexts(), std::vector<std::string>{question});
        // Answering No to the question ends the file dialog as cancelled, although the script had
        // supplied a path.
        EXPECT_EQ(files[0].result, c.answer == IDYES ? IDOK : IDCANCEL);
        EXPECT_EQ(tmp().read("log.txt"), c.answer == IDYES ? "line one\r\nline two\r\n" : kept);
        // Only Save As names the document after the file; a copy leaves it untitled.
        EXPECT_EQ(doc->GetPathName(), std::string(c.what) == "Save As, Yes" ? path.c_str() : "");
    }

    // The document has its name now: Save writes the file again without a dialog or a question.
    drv->clearRecords();
    // Different contents are written first, so that the final read can succeed only if Save wrote
    // the file again.
    tmp().write("log.txt", kept);
    ASSERT_TRUE(drv->command(ID_FILE_SAVE));
    EXPECT_TRUE(drv->fileDialogs().empty());
    EXPECT_TRUE(drv->messageBoxes().empty());
    EXPECT_EQ(tmp().read("log.txt"), "line one\r\nline two\r\n");
}

TEST_F(FrameTest, ExitClosesTheFrameAndEndsTheLoop) {
    ASSERT_TRUE(app->InitInstance());
    EXPECT_TRUE(drv->command(ID_APP_EXIT));
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_TRUE(afx::ui::ui().quitPosted());
    // The quit message is already posted, so Run returns at once with its exit code 0 instead of
    // waiting for input.
    EXPECT_EQ(app->Run(), 0);
}

TEST_F(FrameTest, TheProfileLivesInTheRegistryUnderTheApplicationsKey) {
    app->SetRegistryKey("Morvale Test Application");
    // Nothing is stored yet, so the default 11 comes back. The same default is passed again after
    // the write, where 14 shows that the stored value wins.
    EXPECT_EQ(app->GetProfileInt("Settings", "Size", 11), 11u);
    EXPECT_TRUE(app->WriteProfileInt("Settings", "Size", 14));
    EXPECT_TRUE(app->WriteProfileString("Settings", "Face", "Courier New"));
    EXPECT_EQ(app->GetProfileInt("Settings", "Size", 11), 14u);
    EXPECT_EQ(app->GetProfileString("Settings", "Face"), "Courier New");
    HKEY k = nullptr;
    // The key path is Software, the registry key name, the application name and then the section.
    // Opening it directly checks the location, which the profile calls alone would not reveal.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Morvale Test Application\\TestApp\\Settings", 0, KEY_READ, &k), 0);
    RegCloseKey(k);
}

TEST_F(FrameTest, ACentredWindowGoesToTheMiddleOfTheScreensWorkAreaAndStaysInsideIt) {
    // The screen a driver found: 1024 by 768 with a bar of the desktop over its top 30 pixels.
    afx::ui::ui().setScreen(SIZE{1024, 768}, RECT{0, 30, 1024, 768});
    EXPECT_EQ(::GetSystemMetrics(SM_CXSCREEN), 1024);
    CWnd owner;
    // The owner spans 900 to 1200 across and 700 to 900 down, partly beyond the screen; its centre
    // is at 1050, 800.
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_POPUP | WS_CAPTION, 900, 700, 300, 200, nullptr, nullptr));
    struct Case {
        const char* what;
        bool overOwner;
        int width, height;
        POINT expected;
    };
    // The work area's centre is 512, 399, so a 520 by 317 window starts at 252, 241. For 1200 by
    // 900 the start would be -88, -51 and is moved to the corner 0, 30. Over the owner it would be
    // 790, 642, ending past the screen, so it is pushed back to 504, 451.
    const Case cases[] = {
        {"over the screen", false, 520, 317, {252, 399 - 158}},
        {"larger than the screen", false, 1200, 900, {0, 30}},
        {"over an owner near the corner", true, 520, 317, {1024 - 520, 768 - 317}},
    };
    // CenterWindow uses an owner only while it is visible; with a hidden one the third case would
    // be centred on the screen.
    owner.ShowWindow(SW_SHOW);
    for (const Case& c : cases) {
        CWnd w;
        ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP, 0, 0, c.width, c.height,
                               c.overOwner ? owner.m_hWnd : nullptr, nullptr))
            << c.what;
        w.CenterWindow();
        CRect r;
        w.GetWindowRect(&r);
        EXPECT_EQ(r.TopLeft(), CPoint(c.expected)) << c.what;
        EXPECT_EQ(r.Size(), CSize(c.width, c.height)) << c.what;
        w.DestroyWindow();
    }
    owner.DestroyWindow();
}

TEST_F(FrameTest, APopupPaintsItsBitmapAndGoesAfterItsTimer) {
    ASSERT_TRUE(app->InitInstance());
    CSplash splash;
    ASSERT_TRUE(splash.Create(frame()));
    CRect r;
    splash.GetWindowRect(&r);
    EXPECT_EQ(r.Size(), CSize(520, 317));
    // The frame is 900 wide and starts at 25, so the popup's left edge is 25 + 190 = 215.
    EXPECT_EQ(r.left, 25 + (900 - 520) / 2);  // centred over its visible owner
    splash.UpdateWindow();
    const afx::ui::Window* w = afx::ui::ui().find(splash.m_hWnd);
    ASSERT_EQ(w->painted.size(), 1u);
    EXPECT_EQ(w->painted[0].bitmap, static_cast<HBITMAP>(splash.m_bitmap));
    EXPECT_EQ(w->painted[0].dest.right, 520);
    // Stops one millisecond short of the 1500 ms set in SetUp; the single millisecond after it
    // reaches the deadline exactly.
    drv->runFor(1499);
    EXPECT_NE(splash.m_hWnd, nullptr);
    drv->runFor(1);
    // Destroying the window clears the handle, while the splash object itself lives on the stack
    // until the test ends.
    EXPECT_EQ(splash.m_hWnd, nullptr);
}

// A dialog with one number, 5 unless changed, which must lie between 1 and 50.
class CParams : public CDialog {
public:
    CParams() : CDialog(IDD_BAR + 1) {}
    int m_passes = 5;
    void DoDataExchange(CDataExchange* pDX) override {
        // The same call fills the control when the dialog opens and reads it back on OK. The range
        // check has to follow directly, since it applies to the control exchanged last; a value
        // outside the range keeps the dialog open.
        DDX_Text(pDX, 1236, m_passes);
        DDV_MinMaxInt(pDX, m_passes, 1, 50);
    }
};

TEST_F(FrameTest, ADialogOfAWorkerRunsOnTheUserInterfaceThreadWhileTheWorkerWaits) {
    ASSERT_TRUE(app->InitInstance());
    // The script is registered before the worker starts, so the dialog finds its input waiting: 7
    // replaces the initial 5, then OK is pressed.
    drv->onDialog(IDD_BAR + 1).type(1236, "7").ok();
    std::atomic<INT_PTR> result{0};
    std::atomic<int> passes{0};
    std::thread worker = pf::startThread([&] {
        CParams dlg;
        // The dialog object belongs to the worker, and DoModal blocks that thread until the user
        // interface thread has closed the window.
        result = dlg.DoModal();
        passes = dlg.m_passes;
    });
    EXPECT_TRUE(drv->runUntil([&] { return result.load() != 0; }, 5000));
    // The result is stored before passes, so the loop above may end while passes is still 0. Only
    // after the join is it certain to hold the value.
    worker.join();
    EXPECT_EQ(result.load(), IDOK);
    EXPECT_EQ(passes.load(), 7);
    EXPECT_TRUE(frame()->IsWindowEnabled());  // the owner takes input again
}

}  // namespace
