// Kestrelix's main window in Qt widgets on the offscreen platform, connected to a virtual VRK-M2
// through the menu and the connection dialog as a person does it: a picture of the window, and
// from the widgets the device caption of the dialog bar and the last line of the log view; keys
// typed into Qt's own Save As dialog; the status bar's panes as their widgets show them; the
// splash screen on the screen and the pictures of the commands.
#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "log/log_buffer.h"
#include "platform/afx/qt/afxqt.h"
#include "platform/afx/qt/qtdriver.h"
#include "shell/main_window.h"
#include "shell/resource.h"
#include "shell/splash.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/text_fit.h"
#include "tests/shell/shell_fixture.h"

namespace {

class KestrelixWindow : public shelltest::ShellFixture {
protected:
    KestrelixWindow() : ShellFixture(/*scripted=*/false) {}
    void SetUp() override {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ShellFixture::SetUp();
        qt = std::make_unique<afx::qt::QtDriver>();
        afx::ui::ui().bindUiThread();
    }
    void TearDown() override {
        if (CSplashWnd* splash = CSplashWnd::Current()) splash->DestroyWindow();
        if (app().m_pMainWnd) app().m_pMainWnd->DestroyWindow();
        qt.reset();
        ShellFixture::TearDown();
    }
    bool runUntil(const std::function<bool()>& pred) { return guitest::runUntil(pred); }
    QAction* menuAction(const QString& popup, const QString& item) {
        QWidget* top = qt->widget(frame()->m_hWnd);
        for (QAction* p : top->findChild<QMenuBar*>()->actions()) {
            if (p->text() != popup) continue;
            QMenu* menu = p->menu();
            menu->popup(QPoint(0, 0));  // the update handlers run before the popup shows
            qt->processEvents();
            for (QAction* a : menu->actions())
                if (a->text() == item) return a;
        }
        return nullptr;
    }
    // Chooses an enabled menu item as a person does: the popup closes, then the command goes.
    bool choose(const QString& popup, const QString& item) {
        QAction* a = menuAction(popup, item);
        if (!a || !a->isEnabled()) return false;
        while (QWidget* open = QApplication::activePopupWidget()) open->close();
        a->trigger();
        return true;
    }
    // The program started and its splash screen gone.
    void startShown() {
        startApp();
        qt->processEvents();
        ASSERT_TRUE(runUntil([] { return CSplashWnd::Current() == nullptr; }));
    }
    std::unique_ptr<afx::qt::QtDriver> qt;
};

TEST_F(KestrelixWindow, KeysTypedIntoSaveAsNameTheFileTheLogIsSavedIn) {
    startShown();
    g_pLogBuffer->AppendLine("A line typed into the log", FALSE);
    // In the test's folder, a name typed key by key: every key goes through the application, past
    // the driver's key routing, to the field that has the focus in Qt's own file dialog.
    QString typed;
    bool answered = false;
    qt->whenModal([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (files && name) {
            files->setDirectory(QString::fromStdString(tmp().path()));
            name->setFocus();
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);  // what the dialog proposed goes
            QTest::keyClicks(name, QStringLiteral("Run 7 log.txt"));
            typed = name->text();
            QTest::keyClick(name, Qt::Key_Return);
        }
        // A dialog that the keys did not end is cancelled, so that the test goes on to fail.
        if (auto* d = qobject_cast<QDialog*>(dialog); d && d->isVisible()) d->reject();
        answered = true;
    });
    ASSERT_TRUE(choose(QStringLiteral("&File"), QStringLiteral("Save &As...")));
    ASSERT_TRUE(runUntil([&] { return answered; }));
    qt->processEvents();
    EXPECT_EQ(typed, QStringLiteral("Run 7 log.txt"));
    ASSERT_TRUE(std::filesystem::exists(tmp().file("Run 7 log.txt")));
    EXPECT_NE(tmp().read("Run 7 log.txt").find("A line typed into the log"), std::string::npos);
    EXPECT_EQ(doc()->GetTitle(), "Run 7 log.txt");

    // Escape closes the dialog as a person expects.
    bool closed = false;
    qt->whenModal([&](QWidget* dialog) {
        auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (name) QTest::keyClick(name, Qt::Key_Escape);
        closed = dialog && !dialog->isVisible();
        if (auto* d = qobject_cast<QDialog*>(dialog); d && d->isVisible()) d->reject();
    });
    ASSERT_TRUE(choose(QStringLiteral("&File"), QStringLiteral("Save &As...")));
    ASSERT_TRUE(runUntil([&] { return closed; }));
}

TEST_F(KestrelixWindow, TheStatusBarShowsEveryChangeOfItsPanesAtOnce) {
    startShown();
    QWidget* bar = qt->widget(::GetDlgItem(frame()->m_hWnd, AFX_IDW_STATUS_BAR));
    ASSERT_NE(bar, nullptr);
    QList<QLabel*> panes = bar->findChildren<QLabel*>();
    ASSERT_EQ(panes.size(), 2);
    EXPECT_EQ(panes[0]->text(), QStringLiteral("Ready"));
    EXPECT_EQ(panes[1]->text(), QString());
    const QSize size = bar->size();

    // The rate pane: the throughput report's text, posted as the report posts it.
    ::PostMessageA(frame()->m_hWnd, WM_SET_STATUS_TEXT,
                   reinterpret_cast<WPARAM>(new CString(" Reading 65536 bytes/s, 64 KB/s, 0 MB/s")), 0);
    EXPECT_TRUE(runUntil([&] { return panes[1]->text() == QStringLiteral(" Reading 65536 bytes/s, 64 KB/s, 0 MB/s"); }))
        << panes[1]->text().toStdString();
    ::PostMessageA(frame()->m_hWnd, WM_SET_STATUS_TEXT, reinterpret_cast<WPARAM>(new CString(" Idle")), 0);
    EXPECT_TRUE(runUntil([&] { return panes[1]->text() == QStringLiteral(" Idle"); })) << panes[1]->text().toStdString();
    EXPECT_EQ(bar->size(), size);  // nothing was resized to show it

    // The flyby prompt of the toolbar button under the pointer, and the idle text once it left.
    QToolButton* scan = nullptr;
    for (QToolButton* b : qt->widget(::GetDlgItem(frame()->m_hWnd, AFX_IDW_TOOLBAR))->findChildren<QToolButton*>())
        if (b->toolTip() == QStringLiteral("Scan for devices")) scan = b;
    ASSERT_NE(scan, nullptr);
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), scan->mapToGlobal(QPointF(4, 4)));
    QApplication::sendEvent(scan, &enter);
    EXPECT_TRUE(runUntil([&] { return panes[0]->text() == QStringLiteral("Scan for devices and connect"); }))
        << panes[0]->text().toStdString();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(scan, &leave);
    EXPECT_TRUE(runUntil([&] { return panes[0]->text() == QStringLiteral("Ready"); })) << panes[0]->text().toStdString();
}

TEST_F(KestrelixWindow, AHighlightedMenuItemShowsItsPromptAndReadyComesBackWhenTheMenuCloses) {
    startShown();
    QWidget* bar = qt->widget(::GetDlgItem(frame()->m_hWnd, AFX_IDW_STATUS_BAR));
    ASSERT_NE(bar, nullptr);
    QLabel* pane = bar->findChildren<QLabel*>().value(0);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->text(), QStringLiteral("Ready"));

    // Tools opens with its title highlighted (no prompt); its Code Update submenu; then Firmware...,
    // greyed while nothing is connected, highlighted as the keyboard or the pointer does it.
    QAction* codeUpdate = menuAction(QStringLiteral("&Tools"), QStringLiteral("Code Update"));
    ASSERT_NE(codeUpdate, nullptr);
    EXPECT_TRUE(runUntil([&] { return pane->text().isEmpty(); })) << pane->text().toStdString();
    QMenu* sub = codeUpdate->menu();
    ASSERT_NE(sub, nullptr);
    sub->popup(QPoint(40, 40));
    qt->processEvents();
    QAction* firmware = nullptr;
    for (QAction* a : sub->actions())
        if (a->text() == QStringLiteral("Firmware...")) firmware = a;
    ASSERT_NE(firmware, nullptr);
    EXPECT_FALSE(firmware->isEnabled());
    sub->setActiveAction(firmware);
    EXPECT_TRUE(runUntil([&] { return pane->text() == QStringLiteral("Perform a code update"); })) << pane->text().toStdString();

    // The menu closes without a choice: the idle message.
    while (QWidget* open = QApplication::activePopupWidget()) open->close();
    EXPECT_TRUE(runUntil([&] { return pane->text() == QStringLiteral("Ready"); })) << pane->text().toStdString();
}

TEST_F(KestrelixWindow, TheDialogBarShowsEachControlWhole) {
    startShown();
    CDialogBar& bar = frame()->GetDialogBar();
    bar.GetDlgItem(IDC_STOP_TEST)->ShowWindow(SW_SHOW);  // as while a worker runs
    qt->processEvents();
    int shown = 0;
    for (HWND h : afx::ui::ui().find(bar.m_hWnd)->children) {
        const afx::ui::Window* w = afx::ui::ui().find(h);
        QWidget* widget = qt->widget(h);
        ASSERT_NE(widget, nullptr) << w->id;
        EXPECT_EQ(widget->isVisible(), w->visible()) << w->id;
        if (!w->visible()) continue;  // the serial console's line and the log-all toggle stay hidden
        ++shown;
        EXPECT_EQ(guitest::textOverflow(widget), "") << w->id;
    }
    EXPECT_EQ(shown, 5);
    // Stop Test shows its picture alone, as a button of the icon style does; its text names it.
    auto* stop = qobject_cast<QPushButton*>(qt->widget(::GetDlgItem(bar.m_hWnd, IDC_STOP_TEST)));
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->text(), QString());
    EXPECT_FALSE(stop->icon().isNull());
    EXPECT_EQ(stop->accessibleName(), QStringLiteral("Stop Test"));
    ASSERT_TRUE(afx::qt::saveWindowPng(bar.m_hWnd, "kestrelix_dialog_bar.png"));
}

TEST_F(KestrelixWindow, AfterConnectingShowsTheDeviceAndTheLastLogLine) {
    addDrive("VRK-M2");
    startApp();
    qt->processEvents();
    ASSERT_TRUE(runUntil([] { return CSplashWnd::Current() == nullptr; }));

    // Setup > SCSI Connection..., then Connect on the first row, with the mouse.
    bool clicked = false;
    qt->whenModal([&](QWidget* dialog) {
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Connect")) {
                QTest::mouseClick(b, Qt::LeftButton);
                clicked = true;
            }
    });
    QAction* connection = menuAction(QStringLiteral("&Setup"), QStringLiteral("SCSI Connection..."));
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(connection->isEnabled());
    connection->trigger();
    ASSERT_TRUE(runUntil([] { return g_pCurrentDevice != nullptr; }));
    EXPECT_TRUE(clicked);

    // The caption arrives by its posted message, the log lines with the next second's tick.
    // The VRK-M2 profile's identity (vendor MORVALE, revision V420, serial number U000000401).
    const QString caption = QStringLiteral("MORVALE VRK-M2 (TapeDrive)     Rev:V420     SCSI Address:0:0:0:0     SN:U000000401");
    auto* host = dynamic_cast<QLabel*>(qt->widget(::GetDlgItem(frame()->GetDialogBar().m_hWnd, IDC_HOST_NAME)));
    ASSERT_NE(host, nullptr);
    auto* log = dynamic_cast<QPlainTextEdit*>(qt->widget(view()->m_hWnd));
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(runUntil([&] { return host->text() == caption && !log->toPlainText().isEmpty(); }))
        << host->text().toStdString();

    QStringList lines = log->toPlainText().split(QChar('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("SN: \"U000000401\""))) << lines.last().toStdString();
    EXPECT_TRUE(log->toPlainText().contains(QStringLiteral("-------------------- New Connection --------------------")));
    EXPECT_TRUE(host->isVisible());
    EXPECT_TRUE(log->isReadOnly());

    ASSERT_TRUE(afx::qt::saveWindowPng(frame()->m_hWnd, "kestrelix_connected.png"));
    QImage picture(QStringLiteral("kestrelix_connected.png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(900, 700));
    EXPECT_GT(guitest::colours(picture), 8u);
}

}  // namespace

namespace {

// The showing and restacking of Qt's top-level windows, in order.
class Stacking : public QObject {
public:
    struct Event {
        const QWidget* window;
        QEvent::Type type;
    };
    std::vector<Event> events;
    // The position of the last event of `type` on `window`, or -1.
    int last(const QWidget* window, QEvent::Type type) const {
        for (int i = static_cast<int>(events.size()) - 1; i >= 0; --i)
            if (events[static_cast<size_t>(i)].window == window && events[static_cast<size_t>(i)].type == type) return i;
        return -1;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if ((e->type() == QEvent::Show || e->type() == QEvent::ZOrderChange) && o->isWidgetType() &&
            static_cast<QWidget*>(o)->isWindow())
            events.push_back({static_cast<QWidget*>(o), e->type()});
        return false;
    }
};

TEST_F(KestrelixWindow, TheSplashStaysAboveTheFrameUntilItCloses) {
    Stacking stacking;
    qApp->installEventFilter(&stacking);
    startApp();
    qt->processEvents();
    qApp->removeEventFilter(&stacking);
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    QWidget* picture = qt->widget(splash->m_hWnd);
    QWidget* main = qt->widget(frame()->m_hWnd);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(picture->isVisible());
    EXPECT_TRUE(main->isVisible());
    // A splash window of the frame's, kept on top, without a frame of its own.
    Qt::WindowFlags flags = picture->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::SplashScreen);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    ASSERT_NE(picture->windowHandle(), nullptr);
    EXPECT_EQ(picture->windowHandle()->transientParent(), main->windowHandle());
    // It showed first (the frame makes it while it is made), and was raised over the frame
    // once the frame showed.
    int splashShown = stacking.last(picture, QEvent::Show), frameShown = stacking.last(main, QEvent::Show);
    ASSERT_GE(splashShown, 0);
    ASSERT_GE(frameShown, 0);
    EXPECT_LT(splashShown, frameShown);
    EXPECT_GT(stacking.last(picture, QEvent::ZOrderChange), frameShown);
    // The main window never went over it afterwards.
    EXPECT_LT(stacking.last(main, QEvent::ZOrderChange), stacking.last(picture, QEvent::ZOrderChange));

    // Once it has gone, a window of the frame's with a caption (the About box) is a plain dialog.
    ASSERT_TRUE(runUntil([] { return CSplashWnd::Current() == nullptr; }));
    EXPECT_TRUE(main->isVisible());
    std::optional<Qt::WindowFlags> about;
    qt->whenModal([&](QWidget* dialog) {
        about = dialog->windowFlags();
        ::SendMessageA(qt->windowOf(dialog), WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(choose(QStringLiteral("&Help"), QStringLiteral("About Kestrelix...")));
    ASSERT_TRUE(runUntil([&] { return about.has_value() && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(*about & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_FALSE(*about & Qt::WindowStaysOnTopHint);
}

TEST_F(KestrelixWindow, TheSplashIsCentredOnTheScreenAndEveryCommandHasAPictureOfItsOwn) {
    startApp();
    qt->processEvents();
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    // In the middle of the screen the program runs on, and inside it.
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    CRect r;
    splash->GetWindowRect(&r);
    EXPECT_EQ(r.Size(), CSize(520, 317));
    // (to the pixel: halves of odd sizes round)
    EXPECT_LE(std::abs((r.left + r.right) - (2 * screen.left() + screen.width())), 1) << r.left;
    EXPECT_LE(std::abs((r.top + r.bottom) - (2 * screen.top() + screen.height())), 1) << r.top;
    EXPECT_TRUE(screen.contains(QRect(r.left, r.top, r.Width(), r.Height())));
    EXPECT_EQ(qt->widget(splash->m_hWnd)->geometry(), QRect(r.left, r.top, 520, 317));
    ASSERT_TRUE(afx::qt::saveWindowPng(splash->m_hWnd, "kestrelix_splash.png"));
    QImage shown(QStringLiteral("kestrelix_splash.png"));
    EXPECT_EQ(shown.size(), QSize(520, 317));
    EXPECT_GT(guitest::opaqueColours(shown), 8u);

    // Each of the twelve commands of the toolbar shows a picture, none the same as another's;
    // the three buttons without a command show nothing.
    HWND bar = ::GetDlgItem(frame()->m_hWnd, AFX_IDW_TOOLBAR);
    QList<QToolButton*> buttons = qt->widget(bar)->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 15);
    std::vector<std::pair<QString, QImage>> pictures;
    for (QToolButton* b : buttons) {
        QImage img = b->icon().pixmap(32, 32).toImage();
        EXPECT_EQ(img.size(), QSize(32, 32)) << b->toolTip().toStdString();
        if (b->toolTip().isEmpty()) {
            EXPECT_EQ(guitest::opaqueColours(img), 0u);
            continue;
        }
        EXPECT_GE(guitest::opaqueColours(img), 3u) << b->toolTip().toStdString();
        for (const auto& [tip, other] : pictures)
            EXPECT_NE(img, other) << b->toolTip().toStdString() << " looks like " << tip.toStdString();
        pictures.emplace_back(b->toolTip(), img);
    }
    EXPECT_EQ(pictures.size(), 12u);
    ASSERT_TRUE(afx::qt::saveWindowPng(bar, "kestrelix_toolbar.png"));

    // The application's icon on its window, the Stop Test button's picture.
    EXPECT_GE(guitest::opaqueColours(qt->widget(frame()->m_hWnd)->windowIcon().pixmap(32, 32).toImage()), 3u);
    auto* stop = qobject_cast<QPushButton*>(qt->widget(::GetDlgItem(frame()->GetDialogBar().m_hWnd, IDC_STOP_TEST)));
    ASSERT_NE(stop, nullptr);
    EXPECT_GE(guitest::opaqueColours(stop->icon().pixmap(16, 16).toImage()), 3u);
}

}  // namespace
