// The application's frame under the Qt driver: its menu, toolbar, status bar with its panes, dialog
// bar and rich-edit view with its font in real widgets at the model's rectangles and in a picture;
// commands from the menu and the toolbar (never a disabled one), timers on the platform clock, a
// worker's messages, the splash screen, and the application's run under Qt to its exit.
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/afx/qt/afxqt.h"
#include "platform/afx/ui/afxdlgs.h"
#include "platform/afx/ui/afxext.h"
#include "platform/afx/ui/afxrich.h"
#include "platform/base/context.h"
#include "tests/gui/gui_support.h"
#include "tests/support/test_windows.h"

using namespace afx::ui::rc;

namespace {

using namespace testwindows;

std::shared_ptr<afx::ui::ResourceSet> appResources() {
    auto r = std::make_shared<afx::ui::ResourceSet>();
    r->string(IDR_MAIN, "Kestrelix\n\nKestre\n\n\nKestrelix.Document\nKestre Document")
        .string(AFX_IDS_APP_TITLE, "Kestrelix")
        .string(ID_CMD_RUN, "Run the test\nRun")
        .string(ID_CMD_READY, "Run when ready\nReady")
        .string(ID_PANE, "Drive: none selected");
    r->menu(IDR_MAIN, {POPUP("&File", {MENUITEM("&New\tCtrl+N", ID_FILE_NEW), SEPARATOR(), MENUITEM("E&xit", ID_APP_EXIT)}),
                       POPUP("&Tools", {MENUITEM("&Run", ID_CMD_RUN), MENUITEM("Re&ady", ID_CMD_READY)}),
                       POPUP("&Help", {MENUITEM("&About Kestrelix...", ID_APP_ABOUT)})});
    r->accelerators(IDR_MAIN, {ACCELKEY('R', ID_CMD_RUN, FCONTROL), ACCELKEY('R', ID_CMD_RUN, FALT),
                               ACCELKEY('A', ID_EDIT_SELECT_ALL, FCONTROL), ACCELKEY('V', ID_EDIT_PASTE, FCONTROL),
                               ACCELKEY('F', ID_EDIT_FIND, FCONTROL), ACCELKEY(VK_F3, ID_EDIT_REPEAT)});
    r->toolbar(IDR_MAIN, 16, 15, {ID_FILE_NEW, ID_SEPARATOR, ID_CMD_RUN, ID_CMD_READY, ID_APP_ABOUT});
    r->dialog(IDD_BAR, "", 0, 0, 400, 35, "MS Sans Serif", 8, WS_CHILD)
        .add(LTEXT("HOST NAME", 1490, 8, 3, 200, 10))
        .add(PROGRESS(1505, 8, 17, 173, 12))
        .add(PUSHBUTTON("Stop Test", 1506, 190, 16, 50, 14));
    r->bitmap(IDB_SPLASH, afx::ui::Image::framed(260, 160, 0xFF008080, 0xFFFFFFFF));
    return r;
}

class FrameTest : public guitest::QtFixture {
protected:
    explicit FrameTest(pf::ClockMode mode = pf::ClockMode::Virtual) : QtFixture(mode) {}
    explicit FrameTest(std::function<std::shared_ptr<pf::Clock>()> makeClock) : QtFixture(std::move(makeClock)) {}
    void SetUp() override {
        QtFixture::SetUp();
        setup.placement = RECT{20, 20, 660, 500};
        setup.viewOptions = ECO_READONLY;
        setup.indicators = {ID_SEPARATOR, ID_PANE, ID_INDICATOR_CAPS};
        setup.pane = "Drive: VRK-P3 0";
        setup.timers = {{3, 1000}};
        setup.tracedTimer = 3;
        setup.dialogBarStyle = CBRS_BOTTOM;
        setup.splashMs = 750;
        Install(&setup, &trace);
        afx::ui::installResources(appResources());
        app = std::make_unique<CTestApp>();
        const char* argv[] = {"Kestrelix.exe"};
        app->SetCommandLine(1, argv);
    }
    void TearDown() override {
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        app.reset();
        QtFixture::TearDown();
        Install(nullptr, nullptr);
    }
    void start() {
        startDriver();
        afx::ui::ui().bindUiThread();
        ASSERT_TRUE(app->InitInstance());
        drv->processEvents();
    }
    CTestFrame* frame() { return static_cast<CTestFrame*>(app->m_pMainWnd); }
    HWND bar(UINT id) { return ::GetDlgItem(frame()->m_hWnd, static_cast<int>(id)); }
    void runUntil(const std::function<bool()>& pred) { guitest::runUntil(pred); }
    TestWindowsSetup setup;
    TestWindowsTrace trace;
    std::unique_ptr<CTestApp> app;
};

TEST_F(FrameTest, TheFrameShowsItsBarsAndViewAtTheModelsRectanglesAndRendersToAPicture) {
    start();
    QWidget* top = drv->widget(frame()->m_hWnd);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->isVisible());
    EXPECT_EQ(top->windowTitle(), QStringLiteral("Untitled - Kestrelix"));
    auto* menu = top->findChild<QMenuBar*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("&Tools"));
    // Each bar and the view where the frame's layout put it.
    for (UINT id : std::vector<UINT>{AFX_IDW_TOOLBAR, AFX_IDW_STATUS_BAR, 104, AFX_IDW_PANE_FIRST}) {
        const afx::ui::Window* w = afx::ui::ui().find(bar(id));
        ASSERT_NE(w, nullptr) << id;
        RECT r = guitest::rectOf(drv->widget(bar(id)));
        EXPECT_EQ(r.left, w->rect.left) << id;
        EXPECT_EQ(r.top, w->rect.top) << id;
        EXPECT_EQ(r.right, w->rect.right) << id;
        EXPECT_EQ(r.bottom, w->rect.bottom) << id;
        EXPECT_EQ(drv->widget(bar(id))->parentWidget(), drv->clientArea(frame()->m_hWnd));
    }
    RECT client;
    frame()->GetClientRect(&client);
    EXPECT_EQ(guitest::rectOf(drv->clientArea(frame()->m_hWnd)).bottom - guitest::rectOf(drv->clientArea(frame()->m_hWnd)).top,
              client.bottom);
    // The toolbar's buttons (not its separator), the dialog bar's controls, the view's font.
    EXPECT_EQ(drv->widget(bar(AFX_IDW_TOOLBAR))->findChildren<QToolButton*>().size(), 4);
    HWND progress = ::GetDlgItem(bar(104), 1505);
    ASSERT_NE(drv->widget(progress), nullptr);
    EXPECT_EQ(drv->widget(progress)->parentWidget(), drv->widget(bar(104)));
    auto* view = dynamic_cast<QPlainTextEdit*>(drv->widget(frame()->GetActiveView()->m_hWnd));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->font().families().value(0), QStringLiteral("Courier New"));
    EXPECT_EQ(view->font().pixelSize(), 16);  // 12 points at 96 dpi
    EXPECT_TRUE(view->isReadOnly());
    static_cast<CTestView*>(frame()->GetActiveView())->Append("Inquiry: VRK-P3\r\nSerial \xa7 0042\r\n");
    static_cast<CTestView*>(frame()->GetActiveView())->Append("Passed\r\n");
    EXPECT_EQ(view->toPlainText(), QString::fromUtf8("Inquiry: VRK-P3\nSerial \xc2\xa7 0042\nPassed\n"));
    // The status bar's pane shows what its update handler set at idle time.
    drv->processEvents();
    EXPECT_EQ(frame()->m_wndStatusBar.GetPaneText(1), "Drive: VRK-P3 0");

    ASSERT_TRUE(afx::qt::saveWindowPng(frame()->m_hWnd, "main_frame.png"));
    QImage img(QStringLiteral("main_frame.png"));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), 640);
    EXPECT_EQ(img.height(), 480);
    EXPECT_EQ(afx::qt::windowPictureSize(frame()->m_hWnd).cx, 640);
    EXPECT_GT(guitest::colours(img), 8u);
}

TEST_F(FrameTest, MenuAndToolbarCommandsReachTheFrameButADisabledOneNever) {
    start();
    QWidget* top = drv->widget(frame()->m_hWnd);
    QMenu* tools = top->findChild<QMenuBar*>()->actions()[1]->menu();
    ASSERT_NE(tools, nullptr);
    tools->popup(QPoint(0, 0));  // the update handlers run before the popup shows
    drv->processEvents();
    ASSERT_EQ(tools->actions().size(), 2);
    EXPECT_TRUE(tools->actions()[0]->isEnabled());
    EXPECT_FALSE(tools->actions()[1]->isEnabled());  // Ready: its handler says not yet
    tools->actions()[1]->trigger();
    tools->actions()[0]->trigger();
    tools->hide();
    drv->processEvents();
    EXPECT_EQ(trace.calls, std::vector<std::string>({"run"}));
    // The toolbar's Ready button is disabled by the idle update, then enabled once ready.
    QList<QToolButton*> buttons = drv->widget(bar(AFX_IDW_TOOLBAR))->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_FALSE(buttons[2]->isEnabled());
    EXPECT_EQ(buttons[2]->toolTip(), QStringLiteral("Ready"));
    trace.ready = true;
    QTest::mouseClick(buttons[1], Qt::LeftButton);  // Run: any input runs the idle update after it
    drv->processEvents();
    EXPECT_TRUE(buttons[2]->isEnabled());
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    // The dialog bar's button works for the frame; the accelerator Ctrl+R from the view.
    QTest::mouseClick(drv->widget(::GetDlgItem(bar(104), 1506)), Qt::LeftButton);
    QTest::keyClick(drv->widget(frame()->GetActiveView()->m_hWnd), Qt::Key_R, Qt::ControlModifier);
    drv->processEvents();
    EXPECT_EQ(trace.calls, std::vector<std::string>({"run", "run", "ready", "stop", "run"}));
}

// The view's find dialog stays open beside the frame: the keys typed in its widgets are theirs
// (Ctrl+V pastes, Ctrl+A selects the text to find), the frame's accelerators never see them, with
// Ctrl or with Alt; from the view the frame's keys still work while the dialog is open.
TEST_F(FrameTest, KeysTypedInAModelessDialogAreItsWidgetsAndTheFramesKeysWorkFromTheView) {
    start();
    auto* view = static_cast<CTestView*>(frame()->GetActiveView());
    view->Append("alpha one\nbeta two\nalpha three\n");
    auto* log = dynamic_cast<QPlainTextEdit*>(drv->widget(view->m_hWnd));
    ASSERT_NE(log, nullptr);
    view->GetRichEditCtrl().SetSel(0, 0);
    drv->processEvents();
    QTest::keyClick(log, Qt::Key_F, Qt::ControlModifier);
    drv->processEvents();
    HWND dlg = nullptr;
    for (HWND h : afx::ui::ui().topLevelWindows())
        if (const afx::ui::Window* w = afx::ui::ui().find(h); w && w->templateId == FINDDLGORD && w->visible()) dlg = h;
    ASSERT_NE(dlg, nullptr);
    auto* what = qobject_cast<QLineEdit*>(drv->widget(::GetDlgItem(dlg, edt1)));
    auto* next = qobject_cast<QPushButton*>(drv->widget(::GetDlgItem(dlg, IDOK)));
    ASSERT_NE(what, nullptr);
    ASSERT_NE(next, nullptr);

    QApplication::clipboard()->setText(QStringLiteral("alpha"));
    QTest::keyClick(what, Qt::Key_V, Qt::ControlModifier);
    drv->processEvents();
    EXPECT_EQ(what->text(), QStringLiteral("alpha"));
    EXPECT_TRUE(next->isEnabled()) << "Find Next with the pasted text";
    QTest::keyClick(what, Qt::Key_A, Qt::ControlModifier);
    drv->processEvents();
    EXPECT_EQ(what->selectedText(), QStringLiteral("alpha"));
    EXPECT_FALSE(log->textCursor().hasSelection()) << "Ctrl+A selected the view";
    QTest::keyClick(what, Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(next, Qt::Key_R, Qt::AltModifier);
    drv->processEvents();
    EXPECT_TRUE(trace.calls.empty());
    EXPECT_EQ(what->text(), QStringLiteral("alpha"));

    // Find Next, by Enter and by its button.
    QTest::keyClick(what, Qt::Key_Return);
    drv->processEvents();
    EXPECT_EQ(log->textCursor().selectionStart(), 0);
    EXPECT_EQ(log->textCursor().selectedText(), QStringLiteral("alpha"));
    QTest::mouseClick(next, Qt::LeftButton);
    drv->processEvents();
    EXPECT_EQ(log->textCursor().selectionStart(), log->toPlainText().indexOf(QStringLiteral("alpha three")));

    // The view has the focus, the dialog stays open: F3 finds the next one (round from the top),
    // the frame's accelerators are its own again, and Ctrl+F goes back to the dialog.
    ::SetFocus(view->m_hWnd);
    drv->processEvents();
    QTest::keyClick(log, Qt::Key_F3);
    drv->processEvents();
    EXPECT_EQ(log->textCursor().selectionStart(), 0);
    QTest::keyClick(log, Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(log, Qt::Key_R, Qt::AltModifier);
    drv->processEvents();
    EXPECT_EQ(trace.calls, std::vector<std::string>({"run", "run"}));
    QTest::keyClick(log, Qt::Key_F, Qt::ControlModifier);
    drv->processEvents();
    EXPECT_TRUE(drv->widget(dlg)->isVisible());
    HWND focus = ::GetFocus();
    EXPECT_TRUE(focus == dlg || ::GetParent(focus) == dlg);
    EXPECT_EQ(what->text(), QStringLiteral("alpha"));
}

TEST_F(FrameTest, TimersTickOnThePlatformClockAndAWorkersMessagesMoveTheProgressBar) {
    start();
    int64_t start = clock().nowMs();
    runUntil([&] { return trace.ticks >= 3; });
    ASSERT_EQ(trace.ticks, 3);
    EXPECT_EQ(trace.tickTimes, std::vector<int64_t>({start + 1000, start + 2000, start + 3000}));
    HWND main = frame()->m_hWnd;
    std::thread worker = pf::startThread([main] {
        for (int p = 10; p <= 60; p += 10) ::PostMessageA(main, WM_PROGRESS, static_cast<WPARAM>(p), 0);
    });
    worker.join();
    auto* progress = dynamic_cast<QProgressBar*>(drv->widget(::GetDlgItem(bar(104), 1505)));
    ASSERT_NE(progress, nullptr);
    runUntil([&] { return progress->value() == 60; });
    EXPECT_EQ(progress->value(), 60);
}

// A clock 100 times faster than the wall: Qt's timers wait a hundredth of the model's periods.
class ScaledFrameTest : public FrameTest {
protected:
    ScaledFrameTest() : FrameTest(pf::ClockMode::Scaled) {}
};

TEST_F(ScaledFrameTest, TimersTickOnAScaledClock) {
    start();
    ASSERT_GE(trace.timerSet, 0);
    runUntil([&] { return trace.ticks >= 3; });
    // A loaded machine may hand over a fourth tick in the same pass.
    ASSERT_GE(trace.ticks, 3);
    // No tick comes before its time on the platform clock, counted from when the timer was set:
    // the first tick may already have come while start() ran the loop.
    for (size_t k = 0; k < 3; ++k)
        EXPECT_GE(trace.tickTimes[k], trace.timerSet + 1000 * static_cast<int64_t>(k + 1)) << k;
}

// A clock 100 times faster than a host time that the test moves: what a loaded machine does to
// a timer (its user-interface thread comes late), step by step.
class SteppedScaledFrameTest : public FrameTest {
protected:
    SteppedScaledFrameTest()
        : FrameTest([this] { return pf::Clock::makeScaled(100.0, [this] { return pf::Ns(hostNs_.load()); }); }) {}
    // Moves the platform clock to `ms` (the host time to a hundredth of it).
    void setPlatformTime(int64_t ms) { hostNs_ = ms * 1000000 / 100; }

private:
    std::atomic<int64_t> hostNs_{0};
};

TEST_F(SteppedScaledFrameTest, ATimerNeverTicksBeforeItsTimeEvenAfterALateTick) {
    start();
    ASSERT_EQ(trace.timerSet, 0);
    // (platform time the clock is moved to, ticks the frame has had by then)
    const std::vector<std::pair<int64_t, int>> steps = {
        {999, 0},  {1000, 1},  // on time
        {2700, 2},             // 700 ms late
        {3000, 2}, {3699, 2},  // a period after the late tick, not after the tick's due time
        {3700, 3}, {4699, 3},
    };
    for (const auto& [at, ticks] : steps) {
        setPlatformTime(at);
        drv->processEvents();
        EXPECT_EQ(trace.ticks, ticks) << "at " << at;
    }
    // The clock stands still between the steps: each handler saw the time its tick came at.
    EXPECT_EQ(trace.tickTimes, std::vector<int64_t>({1000, 2700, 3700}));
    // The driver's own timer brings the next tick once the time has come, without a nudge.
    setPlatformTime(4700);
    runUntil([&] { return trace.ticks >= 4; });
    ASSERT_EQ(trace.ticks, 4);
    EXPECT_EQ(trace.tickTimes.back(), 4700);
}

TEST_F(FrameTest, TheSplashScreenShowsItsBitmapUntilItsTimer) {
    start();
    CSplash splash;
    ASSERT_TRUE(splash.Create(frame()));
    splash.UpdateWindow();
    drv->processEvents();
    QWidget* w = drv->widget(splash.m_hWnd);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    ASSERT_TRUE(afx::qt::saveWindowPng(splash.m_hWnd, "splash.png"));
    QImage img(QStringLiteral("splash.png"));
    ASSERT_EQ(img.size(), QSize(260, 160));
    EXPECT_EQ(img.pixel(130, 80), 0xFF008080u);  // the bitmap's fill
    EXPECT_EQ(img.pixel(0, 0), 0xFFFFFFFFu);     // and its frame
    int64_t start = clock().nowMs();
    runUntil([&] { return splash.m_hWnd == nullptr; });
    EXPECT_EQ(splash.m_hWnd, nullptr);
    EXPECT_EQ(clock().nowMs() - start, 750);
}

TEST_F(FrameTest, APictureCanBeTakenUnderAnotherDriver) {
    // No Qt driver: the headless model gets widgets made for the picture only.
    afx::ui::ui().bindUiThread();
    ASSERT_TRUE(app->InitInstance());
    ASSERT_EQ(std::string(afx::ui::ui().driver().name()), "headless");
    ASSERT_TRUE(afx::qt::saveWindowPng(frame()->m_hWnd, "headless_frame.png"));
    QImage img(QStringLiteral("headless_frame.png"));
    EXPECT_EQ(img.size(), QSize(640, 480));
    EXPECT_GT(guitest::colours(img), 8u);
    EXPECT_FALSE(afx::qt::saveWindowPng(reinterpret_cast<HWND>(0x7), "none.png"));
}

TEST_F(FrameTest, TheApplicationRunsUnderQtUntilItsMainWindowCloses) {
    // What a program's main() does: the renderer runs the application object.
    app->onInit = [&] {
        // The renderer made the Qt application: File, Exit once the loop runs.
        ASSERT_NE(qApp, nullptr);
        QMetaObject::invokeMethod(qApp, [&] {
        afx::qt::QtDriver* d = afx::qt::QtDriver::current();
        ASSERT_NE(d, nullptr);
        QWidget* top = d->widget(frame()->m_hWnd);
        ASSERT_NE(top, nullptr);
        EXPECT_TRUE(top->isVisible());
        QMenu* fileMenu = top->findChild<QMenuBar*>()->actions()[0]->menu();
        fileMenu->actions().last()->trigger();  // File, Exit
    }, Qt::QueuedConnection);
    };
    char arg0[] = "Kestrelix.exe";
    char* argv[] = {arg0, nullptr};
    int code = afx::qt::runApplication(1, argv);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(trace.driver, "qt");
    EXPECT_EQ(app->m_pMainWnd, nullptr);
}

// The processor time of the whole process so far, in seconds.
double processSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

TEST_F(FrameTest, AnIdleProgramsVirtualClockKeepsTheWallsPaceAndARunStillTakesMoments) {
    // A program runs under Qt on the virtual clock as its main() runs it, and is left alone: its
    // timer is all there is. Then a worker waits twenty virtual seconds, as a run does.
    setup.timers = {{3, 100}};
    setup.splashMs = 100;
    struct Reading {
        std::chrono::steady_clock::time_point wall;
        pf::Ns clock;
        double cpu;
        int ticks;
    };
    auto read = [&] {
        return Reading{std::chrono::steady_clock::now(), clock().now(), processSeconds(), trace.ticks};
    };
    Reading idleFrom{}, idleTo{}, runTo{};
    std::thread worker;
    std::atomic<bool> ran{false};
    app->onInit = [&] {
        // Qt's timers count wall time. The start (the window drawn, the splash gone) is left out.
        QTimer::singleShot(300, qApp, [&] {
            idleFrom = read();
            QTimer::singleShot(1000, qApp, [&] {
                idleTo = read();
                worker = pf::startThread([&] {
                    pf::clock().sleepFor(std::chrono::seconds(20));
                    ran = true;
                });
                auto* poll = new QTimer(qApp);
                const auto limit = idleTo.wall + std::chrono::seconds(30);
                QObject::connect(poll, &QTimer::timeout, [&, poll, limit] {
                    if (!ran && std::chrono::steady_clock::now() < limit) return;
                    poll->deleteLater();
                    runTo = read();
                    ::PostMessageA(frame()->m_hWnd, WM_COMMAND, ID_APP_EXIT, 0);
                });
                poll->start(10);
            });
        });
    };
    char arg0[] = "Kestrelix.exe";
    char* argv[] = {arg0, nullptr};
    EXPECT_EQ(afx::qt::runApplication(1, argv), 0);
    if (worker.joinable()) worker.join();

    using Seconds = std::chrono::duration<double>;
    const double wall = Seconds(idleTo.wall - idleFrom.wall).count();
    const double virt = Seconds(idleTo.clock - idleFrom.clock).count();
    ASSERT_GE(wall, 0.9);
    EXPECT_LE(virt, 2 * wall + 0.5) << "idle, the virtual clock raced ahead of the wall";
    EXPECT_GE(virt, wall / 2) << "idle, the virtual clock stood still";
    EXPECT_GE(idleTo.ticks - idleFrom.ticks, 2) << "the timer ticked";
    EXPECT_LT(idleTo.cpu - idleFrom.cpu, wall / 2) << "idle, the program kept the processor busy";
    // With a worker on the clock, its time jumps to the next deadline again.
    EXPECT_TRUE(ran) << "twenty virtual seconds took more than 30 s of the wall clock";
    EXPECT_GE(runTo.clock - idleTo.clock, std::chrono::seconds(20));
}

}  // namespace
