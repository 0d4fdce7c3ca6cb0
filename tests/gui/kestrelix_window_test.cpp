// Kestrelix's main window in Qt widgets on the offscreen platform, connected to a virtual VRK-M2
// through the menu and the connection dialog as a person does it: a picture of the window, and
// from the widgets the device caption of the dialog bar and the last line of the log view; keys
// typed into Qt's own Save As dialog and its question before it replaces a file; the status bar's
// panes as their widgets show them; the splash screen on the screen and the pictures of the
// commands; the log view following the end of the log.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QEnterEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "log/log_buffer.h"
#include "platform/afx/qt/afxqt.h"
#include "platform/afx/qt/qtdriver.h"
#include "platform/afx/qt/text.h"
#include "platform/afx/ui/afxdlgs.h"
#include "shell/SettingsStore.h"
#include "shell/main_window.h"
#include "shell/resource.h"
#include "shell/settings/font.h"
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
    // The menu item `item` of the submenu `sub` of a popup, its update handlers run.
    QAction* menuAction(const QString& popup, const QString& sub, const QString& item) {
        QAction* a = menuAction(popup, sub);
        if (!a || !a->menu()) return nullptr;
        a->menu()->popup(QPoint(0, 0));
        qt->processEvents();
        for (QAction* i : a->menu()->actions())
            if (i->text() == item) return i;
        return nullptr;
    }
    bool choose(const QString& popup, const QString& sub, const QString& item) {
        QAction* a = menuAction(popup, sub, item);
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
    // Setup > SCSI Connection..., then Connect on the first row, with the mouse.
    void connectWithTheMouse() {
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
    }
    struct SaveAsTyped {
        QString title, typed;
        bool openAfterEnter = false;
    };
    // File > Save As with `name` typed key by key in the test's folder, then Enter: every key goes
    // through the application, past the driver's key routing, to the field that has the focus in
    // Qt's own file dialog. `beforeEnter` runs just before Enter. A dialog that the keys did not
    // end is cancelled then, so that the test goes on to fail.
    SaveAsTyped saveAsTyping(const QString& name, const std::function<void(QFileDialog*)>& beforeEnter = {}) {
        SaveAsTyped t;
        bool answered = false;
        qt->whenModal([&](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            auto* edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
            if (files && edit) {
                t.title = files->windowTitle();
                files->setDirectory(QString::fromStdString(tmp().path()));
                edit->setFocus();
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);  // what the dialog proposed goes
                QTest::keyClicks(edit, name);
                t.typed = edit->text();
                if (beforeEnter) beforeEnter(files);
                QTest::keyClick(edit, Qt::Key_Return);
                t.openAfterEnter = files->isVisible();
            }
            if (auto* d = qobject_cast<QDialog*>(dialog); d && d->isVisible()) d->reject();
            answered = true;
        });
        if (!choose(QStringLiteral("&File"), QStringLiteral("Save &As..."))) {
            ADD_FAILURE() << "File > Save As... cannot be chosen";
            return t;
        }
        EXPECT_TRUE(runUntil([&] { return answered; }));
        qt->processEvents();
        return t;
    }
    std::unique_ptr<afx::qt::QtDriver> qt;
};

TEST_F(KestrelixWindow, KeysTypedIntoSaveAsNameTheFileTheLogIsSavedIn) {
    startShown();
    g_pLogBuffer->AppendLine("A line typed into the log", FALSE);
    const SaveAsTyped t = saveAsTyping(QStringLiteral("Run 7 log.txt"));
    EXPECT_EQ(t.typed, QStringLiteral("Run 7 log.txt"));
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

// Save As onto a file that exists: Qt's save dialog asks first, under its own title. No keeps the
// dialog open and the file as it was; Yes replaces the file with the log.
TEST_F(KestrelixWindow, SaveAsOntoAFileThatExistsAsksInQtsDialogFirst) {
    startShown();
    g_pLogBuffer->AppendLine("A line of the log that replaces the file", FALSE);
    const std::string before = "the log saved before\r\n";
    tmp().write("kept.log", before);
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        QString asked, askedTitle;
        const SaveAsTyped t = saveAsTyping(QStringLiteral("kept.log"), [&](QFileDialog* files) {
            // The question runs a loop of its own once the name is entered: it is answered there.
            QTimer::singleShot(0, files, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    asked = box->text();
                    askedTitle = box->windowTitle();
                    box->button(answer)->click();
                }
            });
        });
        EXPECT_EQ(t.title, QStringLiteral("Save As"));
        EXPECT_EQ(askedTitle, t.title);
        EXPECT_EQ(asked, QStringLiteral("kept.log already exists.\nDo you want to replace it?"));
        if (answer == QMessageBox::No) {
            EXPECT_TRUE(t.openAfterEnter);
            EXPECT_EQ(tmp().read("kept.log"), before);
            EXPECT_EQ(doc()->GetPathName(), "");
        } else {
            EXPECT_FALSE(t.openAfterEnter);
            EXPECT_NE(tmp().read("kept.log").find("A line of the log that replaces the file"),
                      std::string::npos);
            EXPECT_EQ(doc()->GetTitle(), "kept.log");
        }
    }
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

TEST_F(KestrelixWindow, TheRatePaneIsAsWideAsItsStringInTheFontItIsDrawnInAndShowsTheRatesWhole) {
    startShown();
    HWND barWindow = ::GetDlgItem(frame()->m_hWnd, AFX_IDW_STATUS_BAR);
    QList<QLabel*> panes = qt->widget(barWindow)->findChildren<QLabel*>();
    ASSERT_EQ(panes.size(), 2);
    QLabel* rate = panes[1];
    // The framework sizes the pane by its string: measured in the font the pane shows, as is every
    // text the model measures in the bar's font.
    const QFontMetrics metrics(rate->font());
    CString sizing;
    ASSERT_TRUE(sizing.LoadString(ID_INDICATOR_CUSTOM));
    EXPECT_EQ(rate->contentsRect().width(), metrics.horizontalAdvance(afx::qt::toQt(sizing)));
    CWnd* bar = CWnd::FromHandle(barWindow);
    CDC* dc = bar->GetDC();
    const CString probe = " Writing 63263744 bytes/s, 61781 KB/s, 61 MB/s";
    EXPECT_EQ(dc->GetTextExtent(probe).cx, metrics.horizontalAdvance(afx::qt::toQt(probe)));
    EXPECT_EQ(dc->GetTextExtent(probe).cy, metrics.height());
    bar->ReleaseDC(dc);

    // The throughput report's texts, Write Tape's rate among them, up to eight digits of bytes.
    for (const char* text :
         {" Writing 63263744 bytes/s, 61781 KB/s, 61 MB/s", " Reading 99999999 bytes/s, 97656 KB/s, 95 MB/s",
          " Writing 88888888 bytes/s, 86805 KB/s, 84 MB/s", " Reading 0 bytes/s, 0 KB/s, 0 MB/s", " Idle"}) {
        ::PostMessageA(frame()->m_hWnd, WM_SET_STATUS_TEXT, reinterpret_cast<WPARAM>(new CString(text)), 0);
        ASSERT_TRUE(runUntil([&] { return rate->text() == QString::fromLatin1(text); })) << text;
        EXPECT_EQ(guitest::textOverflow(rate), "") << text;
    }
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

    ASSERT_NO_FATAL_FAILURE(connectWithTheMouse());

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

namespace {

// The log view while lines arrive between its one-second pulls, its window of 3,000 lines full
// and the long dump lines wrapped at the view's width, as a person reads it in Qt's widget.
class LogView : public KestrelixWindow {
protected:
    void SetUp() override {
        KestrelixWindow::SetUp();
        startShown();
        findLog();
    }
    void findLog() {
        log = dynamic_cast<QPlainTextEdit*>(qt->widget(view()->m_hWnd));
        ASSERT_NE(log, nullptr);
    }
    // A TEST UNIT READY block as the device layer logs it, every line its own, and its last line.
    QString logBlock() {
        const char* const kinds[] = {
            "%02d/%02d/%02d %02d:%02d:%02d - START: TEST UNIT READY (%d)\n",
            "%02d/%02d/%02d %02d:%02d:%02d - CDB: 00 00 00 00 00 00 (%d)\n",
            ("%02d/%02d/%02d %02d:%02d:%02d - SENSE: 70 00 06 00 00 00 00 0A 00 00 00 00 "
             "29 00 00 00 00 00  p.......).......... (%d)\n"),
            "%02d/%02d/%02d %02d:%02d:%02d - STATUS: 0x02 CHECK CONDITION, unit attention (%d)\n"};
        CString line;
        for (int i = 0; i < 12; ++i, ++lines) {
            line.Format(kinds[i % 4], 1, 2, 25, 10, lines / 60 % 60, lines % 60, lines);
            g_pLogBuffer->AppendLine(line, FALSE);
        }
        return afx::qt::toQt(line.Left(line.GetLength() - 1));
    }
    // Waits for the pull that shows `last` as the view's last line.
    bool pulled(const QString& last) {
        return runUntil([&] {
            QTextBlock b = log->document()->lastBlock().previous();  // the text ends with a line break
            return b.isValid() && b.text() == last;
        });
    }
    // Whether the whole of the last line shows in the view.
    bool endShows() const {
        QTextCursor c(log->document()->lastBlock().previous());
        QRect first = log->cursorRect(c);
        c.movePosition(QTextCursor::EndOfBlock);
        QRect last = log->cursorRect(c);
        return log->viewport()->rect().contains(first) && log->viewport()->rect().contains(last);
    }
    std::string topLine() const { return log->cursorForPosition(QPoint(0, 0)).block().text().toStdString(); }
    // The person scrolls with the bar; Qt's loop then runs until the model has it.
    void scroll(QAbstractSlider::SliderAction action) {
        log->verticalScrollBar()->triggerAction(action);
        qt->processEvents();
    }
    // The framework's find dialog while it shows, or null.
    HWND findDialog() const {
        for (HWND h : afx::ui::ui().topLevelWindows())
            if (const afx::ui::Window* w = afx::ui::ui().find(h);
                w && w->templateId == FINDDLGORD && w->visible())
                return h;
        return nullptr;
    }
    // Ctrl+F in the log, and the "Find what" of the find dialog it opened (null for none).
    QLineEdit* openFind() {
        key(Qt::Key_F, Qt::ControlModifier);
        HWND find = findDialog();
        return find ? qobject_cast<QLineEdit*>(qt->widget(::GetDlgItem(find, edt1))) : nullptr;
    }
    std::string selectedLine() const { return log->textCursor().block().text().toStdString(); }
    // The START line of logBlock() that has number n (every fourth line).
    static std::string startLine(int n) {
        CString s;
        s.Format("%02d/%02d/%02d %02d:%02d:%02d - START: TEST UNIT READY (%d)", 1, 2, 25, 10, n / 60 % 60, n % 60, n);
        return s.GetString();
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(log, static_cast<Qt::Key>(k), mods);
        qt->processEvents();
    }
    QPlainTextEdit* log = nullptr;
    int lines = 0;
};

TEST_F(LogView, FollowsTheEndUnlessTheReaderScrolledUpAndAgainOnceBackAtTheBottom) {
    // More than the window holds, in one pull: the view shows its last 3,000 lines, the end in view.
    QString last;
    while (lines < CKestrelixDoc::kWindowLines + 120) last = logBlock();
    ASSERT_TRUE(pulled(last));
    EXPECT_EQ(log->document()->blockCount(), CKestrelixDoc::kWindowLines + 1);
    EXPECT_TRUE(endShows());
    EXPECT_GT(log->document()->lineCount(), log->document()->blockCount()) << "no line of the test wrapped";

    // Blocks that arrive between pulls, one or two at a time: every pull shows the end.
    for (int round = 0; round < 2; ++round) {
        last = logBlock();
        if (round % 2) last = logBlock();
        ASSERT_TRUE(pulled(last)) << round;
        EXPECT_TRUE(endShows()) << round;
    }

    // Scrolled up to read: the next pulls leave the text being read where it is, though the
    // window lost its oldest lines to the new ones.
    scroll(QAbstractSlider::SliderPageStepSub);
    scroll(QAbstractSlider::SliderPageStepSub);
    const std::string reading = topLine();
    ASSERT_FALSE(endShows());
    for (int round = 0; round < 2; ++round) {
        last = logBlock();
        ASSERT_TRUE(pulled(last)) << round;
        EXPECT_EQ(topLine(), reading) << round;
        EXPECT_FALSE(endShows()) << round;
    }

    // Back at the bottom: the view follows the end again.
    scroll(QAbstractSlider::SliderToMaximum);
    ASSERT_TRUE(endShows());
    last = logBlock();
    ASSERT_TRUE(pulled(last));
    EXPECT_TRUE(endShows());
}

}  // namespace

namespace {

TEST_F(LogView, CtrlFOpensTheFindDialogAndFindNextAndF3FindTheLogsText) {
    QString last;
    while (lines < 48) last = logBlock();
    ASSERT_TRUE(pulled(last));
    ASSERT_EQ(findDialog(), nullptr);

    // Ctrl+F in the log: the find dialog, the text to find in its focus.
    QTest::keyClick(log, Qt::Key_F, Qt::ControlModifier);
    qt->processEvents();
    HWND find = findDialog();
    ASSERT_NE(find, nullptr);
    QWidget* dialog = qt->widget(find);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Find"));
    auto* what = qobject_cast<QLineEdit*>(qt->widget(::GetDlgItem(find, edt1)));
    auto* next = qobject_cast<QPushButton*>(qt->widget(::GetDlgItem(find, IDOK)));
    ASSERT_NE(what, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->isEnabled()) << "Find Next with nothing to find";
    QTest::keyClicks(what, QStringLiteral("unit READY"));
    EXPECT_TRUE(next->isEnabled());

    // Find Next looks down from the end, where the view is, and so round from the top: the first
    // START line, case folded, shown and selected.
    QTest::mouseClick(next, Qt::LeftButton);
    qt->processEvents();
    EXPECT_EQ(log->textCursor().selectedText().toStdString(), "UNIT READY");
    EXPECT_EQ(log->textCursor().blockNumber(), 0);
    EXPECT_EQ(selectedLine(), "01/02/25 10:00:00 - START: TEST UNIT READY (0)");
    EXPECT_TRUE(log->viewport()->rect().contains(log->cursorRect()));
    // F3 in the log: the next one. Enter in the dialog: Find Next again.
    QTest::keyClick(log, Qt::Key_F3);
    qt->processEvents();
    EXPECT_EQ(selectedLine(), "01/02/25 10:00:04 - START: TEST UNIT READY (4)");
    QTest::keyClick(what, Qt::Key_Return);
    qt->processEvents();
    EXPECT_EQ(selectedLine(), "01/02/25 10:00:08 - START: TEST UNIT READY (8)");

    // Lines that arrive while the reader is up there leave what they found selected and shown.
    last = logBlock();
    ASSERT_TRUE(pulled(last));
    EXPECT_EQ(log->textCursor().selectedText().toStdString(), "UNIT READY");
    EXPECT_EQ(selectedLine(), "01/02/25 10:00:08 - START: TEST UNIT READY (8)");
    EXPECT_TRUE(log->viewport()->rect().contains(log->cursorRect()));

    // Match case finds none: the selection stays.
    QTest::mouseClick(qobject_cast<QCheckBox*>(qt->widget(::GetDlgItem(find, chx2))), Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    qt->processEvents();
    EXPECT_EQ(selectedLine(), "01/02/25 10:00:08 - START: TEST UNIT READY (8)");

    // Ctrl+H (replace) has nothing to do in a read-only log: no other dialog, the text as it was.
    const QString text = log->toPlainText();
    const std::vector<HWND> windows = afx::ui::ui().topLevelWindows();
    QTest::keyClick(log, Qt::Key_H, Qt::ControlModifier);
    qt->processEvents();
    EXPECT_EQ(afx::ui::ui().topLevelWindows(), windows);
    EXPECT_EQ(log->toPlainText(), text);

    // Up: the one before. Escape closes the dialog; F3 then goes on up.
    QTest::mouseClick(qobject_cast<QCheckBox*>(qt->widget(::GetDlgItem(find, chx2))), Qt::LeftButton);
    QTest::mouseClick(qobject_cast<QRadioButton*>(qt->widget(::GetDlgItem(find, rad1))), Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    qt->processEvents();
    EXPECT_EQ(selectedLine(), "01/02/25 10:00:04 - START: TEST UNIT READY (4)");
    QTest::keyClick(what, Qt::Key_Escape);
    qt->processEvents();
    EXPECT_EQ(findDialog(), nullptr);
    QTest::keyClick(log, Qt::Key_F3);
    qt->processEvents();
    EXPECT_EQ(selectedLine(), "01/02/25 10:00:00 - START: TEST UNIT READY (0)");
}

}  // namespace

namespace {

// Keys typed in the find dialog are its own, not the main window's editing keys: Ctrl+V pastes
// into "Find what", Ctrl+A selects the text to find and leaves the log as it was. With the dialog
// still open and the focus back in the log, F3 and Ctrl+F are the log's again.
TEST_F(LogView, KeysTypedInTheFindDialogAreItsOwnAndTheLogKeepsF3AndCtrlF) {
    QString last;
    while (lines < 48) last = logBlock();
    ASSERT_TRUE(pulled(last));
    key(Qt::Key_F, Qt::ControlModifier);
    HWND find = findDialog();
    ASSERT_NE(find, nullptr);
    auto* what = qobject_cast<QLineEdit*>(qt->widget(::GetDlgItem(find, edt1)));
    auto* next = qobject_cast<QPushButton*>(qt->widget(::GetDlgItem(find, IDOK)));
    ASSERT_NE(what, nullptr);
    ASSERT_NE(next, nullptr);
    const QString text = log->toPlainText();
    const QTextCursor before = log->textCursor();

    QApplication::clipboard()->setText(QStringLiteral("unit READY"));
    QTest::keyClick(what, Qt::Key_V, Qt::ControlModifier);
    qt->processEvents();
    EXPECT_EQ(what->text(), QStringLiteral("unit READY"));
    char found[64] = "";
    ::GetDlgItemTextA(find, edt1, found, sizeof found);
    EXPECT_STREQ(found, "unit READY") << "the dialog's control has the pasted text";
    EXPECT_TRUE(next->isEnabled());
    QTest::keyClick(what, Qt::Key_A, Qt::ControlModifier);
    qt->processEvents();
    EXPECT_EQ(what->selectedText(), QStringLiteral("unit READY"));
    EXPECT_FALSE(log->textCursor().hasSelection()) << "Ctrl+A selected the log";
    EXPECT_EQ(log->textCursor().position(), before.position());
    EXPECT_EQ(log->toPlainText(), text);

    // Enter: Find Next, round from the top.
    QTest::keyClick(what, Qt::Key_Return);
    qt->processEvents();
    EXPECT_EQ(selectedLine(), startLine(0));

    // The log has the focus, the dialog stays open: F3 finds the next one, Ctrl+F goes back to
    // the dialog with its text, and F3 from the log goes on.
    ::SetFocus(view()->m_hWnd);
    qt->processEvents();
    ASSERT_EQ(::GetFocus(), view()->m_hWnd);
    key(Qt::Key_F3);
    EXPECT_EQ(selectedLine(), startLine(4));
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(findDialog(), find);
    EXPECT_EQ(what->text(), QStringLiteral("unit READY"));
    HWND focus = ::GetFocus();
    EXPECT_TRUE(focus == find || ::GetParent(focus) == find);
    ::SetFocus(view()->m_hWnd);
    key(Qt::Key_F3);
    EXPECT_EQ(selectedLine(), startLine(8));
    EXPECT_EQ(log->toPlainText(), text);
}

TEST_F(LogView, FindNextGoesOnAfterTheLastMatchThoughPullsRewriteTheViewThatFollowsTheEnd) {
    QString last;
    while (lines < CKestrelixDoc::kWindowLines + 120) last = logBlock();  // the window: 120 to 3119
    ASSERT_TRUE(pulled(last));
    ASSERT_TRUE(endShows());

    // Up from the end to the last two START lines, then down: found where the view follows it.
    key(Qt::Key_F, Qt::ControlModifier);
    HWND find = findDialog();
    ASSERT_NE(find, nullptr);
    auto* what = qobject_cast<QLineEdit*>(qt->widget(::GetDlgItem(find, edt1)));
    auto* next = qobject_cast<QPushButton*>(qt->widget(::GetDlgItem(find, IDOK)));
    ASSERT_NE(what, nullptr);
    ASSERT_NE(next, nullptr);
    QTest::keyClicks(what, QStringLiteral("START"));
    QTest::mouseClick(qobject_cast<QRadioButton*>(qt->widget(::GetDlgItem(find, rad1))), Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    qt->processEvents();
    EXPECT_EQ(selectedLine(), startLine(3116));
    key(Qt::Key_F3);
    EXPECT_EQ(selectedLine(), startLine(3112));
    QTest::mouseClick(qobject_cast<QRadioButton*>(qt->widget(::GetDlgItem(find, rad2))), Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    qt->processEvents();
    EXPECT_EQ(selectedLine(), startLine(3116));
    ASSERT_TRUE(endShows());

    // Each pull rewrites the view without its oldest block and shows the end; F3 goes on from the
    // last match, not round from the start of the window.
    const struct { int found, next; } rounds[] = {{3116, 3120}, {3120, 3124}};
    for (const auto& r : rounds) {
        last = logBlock();
        ASSERT_TRUE(pulled(last)) << r.next;
        EXPECT_TRUE(endShows()) << r.next;
        EXPECT_EQ(log->textCursor().selectedText().toStdString(), "START") << r.next;
        EXPECT_EQ(selectedLine(), startLine(r.found));
        key(Qt::Key_F3);
        EXPECT_EQ(selectedLine(), startLine(r.next));
    }

    // From the start (the window begins at 144): a match moves with the dropped block, and F3
    // finds the one after it; a match that dropped out goes on to the first one left.
    key(Qt::Key_Home, Qt::ControlModifier);
    for (int n : {144, 148, 152, 156}) {
        key(Qt::Key_F3);
        ASSERT_EQ(selectedLine(), startLine(n));
    }
    last = logBlock();
    ASSERT_TRUE(pulled(last));
    EXPECT_EQ(selectedLine(), startLine(156));
    EXPECT_EQ(log->textCursor().blockNumber(), 0);
    key(Qt::Key_F3);
    EXPECT_EQ(selectedLine(), startLine(160));
    last = logBlock();
    ASSERT_TRUE(pulled(last));
    key(Qt::Key_F3);
    EXPECT_EQ(selectedLine(), startLine(168));
    EXPECT_FALSE(endShows());
}

TEST_F(LogView, CtrlEndAndCtrlHomeGoToTheEndAndTheStartAndAtTheEndTheViewFollowsAgain) {
    QString last;
    while (lines < CKestrelixDoc::kWindowLines + 120) last = logBlock();
    ASSERT_TRUE(pulled(last));
    ASSERT_TRUE(endShows());
    // Scrolled up, the view stays on the text being read.
    scroll(QAbstractSlider::SliderPageStepSub);
    scroll(QAbstractSlider::SliderPageStepSub);
    const std::string reading = topLine();
    last = logBlock();
    ASSERT_TRUE(pulled(last));
    ASSERT_EQ(topLine(), reading);
    ASSERT_FALSE(endShows());

    // Ctrl+End: the caret and the view at the end, and the pulls that follow show the end.
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(endShows());
    EXPECT_TRUE(log->textCursor().atEnd());
    for (int round = 0; round < 2; ++round) {
        last = logBlock();
        ASSERT_TRUE(pulled(last)) << round;
        EXPECT_TRUE(endShows()) << round;
    }

    // Ctrl+Home: the caret and the view at the start, where the next pull leaves them.
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(log->textCursor().position(), 0);
    EXPECT_EQ(topLine(), log->document()->firstBlock().text().toStdString());
    EXPECT_FALSE(endShows());
    last = logBlock();
    ASSERT_TRUE(pulled(last));
    EXPECT_EQ(topLine(), log->document()->firstBlock().text().toStdString());
    EXPECT_EQ(topLine(), startLine(lines - CKestrelixDoc::kWindowLines));
    EXPECT_FALSE(endShows());

    // And Ctrl+End once more.
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(endShows());
    last = logBlock();
    ASSERT_TRUE(pulled(last));
    EXPECT_TRUE(endShows());
}

}  // namespace

namespace {

// The log view once connected to a drive, where the Font Size commands are enabled.
class ConnectedLogView : public LogView {
protected:
    void SetUp() override {
        KestrelixWindow::SetUp();
        addDrive("VRK-M2");
        ASSERT_NO_FATAL_FAILURE(startShown());
        ASSERT_NO_FATAL_FAILURE(connectWithTheMouse());
        ASSERT_NO_FATAL_FAILURE(findLog());
    }
    // The log's point size as the settings record and the view have it.
    int pointSize() const { return g_Settings.m_pFontSettings->GetFontSize(); }
    bool changeFont(const QString& item) {
        const QFont before = log->font();
        if (!choose(QStringLiteral("&Setup"), QStringLiteral("Font Size"), item)) return false;
        qt->processEvents();
        return log->font() != before;
    }
    // The row of the text selected in the log: from the caret's rectangle at its start to the
    // one at its end.
    QRect rowOf(const QTextCursor& found) const {
        QTextCursor start(found), end(found);
        start.setPosition(found.selectionStart());
        end.setPosition(found.selectionEnd());
        return log->cursorRect(start).united(log->cursorRect(end));
    }
    bool wholeInView(const QRect& r) const { return log->viewport()->rect().contains(r); }
    QScrollBar* bar() const { return log->verticalScrollBar(); }
    bool atTheEnd() const { return bar()->value() == bar()->maximum() && endShows(); }
};

// Find Next and F3 scroll a match below the view until its row shows whole, as an edit control
// scrolls its caret into view; a match whose row already shows whole moves nothing. At the font
// the connection set, and again a point larger.
TEST_F(ConnectedLogView, FindNextAndF3ShowTheRowOfEachMatchWholeAtEitherFontSize) {
    QString last;
    while (lines < 480) last = logBlock();
    ASSERT_TRUE(pulled(last));
    QLineEdit* what = openFind();
    ASSERT_NE(what, nullptr);
    QTest::keyClicks(what, QStringLiteral("START"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(::testing::Message() << "font of " << pointSize() << " points");
        ASSERT_GT(log->document()->lineCount(), log->document()->blockCount())
            << "no line of the test wrapped";
        ::SetFocus(view()->m_hWnd);
        key(Qt::Key_Home, Qt::ControlModifier);
        ASSERT_EQ(bar()->value(), 0);
        int scrolled = 0;
        for (int n = 0; n < 48; ++n) {
            // What comes next, and whether its row shows whole before the search.
            const QTextCursor next = log->document()->find(QStringLiteral("START"), log->textCursor());
            ASSERT_FALSE(next.isNull());
            const bool shownWhole = wholeInView(rowOf(next));
            const int before = bar()->value();
            if (n % 2) {
                key(Qt::Key_F3);
            } else {
                QTest::keyClick(what, Qt::Key_Return);  // Find Next in the dialog
                qt->processEvents();
            }
            ASSERT_EQ(log->textCursor().selectionStart(), next.selectionStart()) << n;
            ASSERT_EQ(log->textCursor().selectedText(), QStringLiteral("START")) << n;
            EXPECT_TRUE(wholeInView(rowOf(log->textCursor())))
                << "match " << n << " at " << rowOf(log->textCursor()).top() << ".."
                << rowOf(log->textCursor()).bottom() << " in a view of " << log->viewport()->height();
            if (shownWhole) {
                EXPECT_EQ(bar()->value(), before) << "match " << n << " showed whole, yet the view moved";
            }
            if (bar()->value() != before) ++scrolled;
        }
        EXPECT_GE(scrolled, 8) << "the matches never went past the bottom of the view";
        if (round == 0) {
            ASSERT_TRUE(changeFont(QStringLiteral("Increase")));
        }
    }
}

// Setup > Font Size with the view at the end of the log: the view stays at the end, its last row
// whole, without waiting for the next line; a view the reader scrolled up keeps the line at its top.
TEST_F(ConnectedLogView, ANewFontSizeKeepsAViewAtTheEndThereAndAScrolledUpViewWhereItWas) {
    QString last;
    while (lines < CKestrelixDoc::kWindowLines + 120) last = logBlock();
    ASSERT_TRUE(pulled(last));
    ASSERT_TRUE(atTheEnd());
    const struct {
        const char* item;
        int points;
    } changes[] = {{"Increase", 12}, {"Increase", 13}, {"Decrease", 12}};
    for (const auto& c : changes) {
        ASSERT_TRUE(changeFont(QString::fromLatin1(c.item))) << c.item;
        ASSERT_EQ(pointSize(), c.points);
        EXPECT_TRUE(atTheEnd()) << c.item << " to " << c.points << ": at " << bar()->value() << " of "
                                << bar()->maximum();
    }
    // A line that arrives then finds the view at the end, and keeps it there.
    last = logBlock();
    ASSERT_TRUE(pulled(last));
    EXPECT_TRUE(atTheEnd());
    // Back at the end with the scroll bar, as a reader goes there: the same.
    scroll(QAbstractSlider::SliderPageStepSub);
    scroll(QAbstractSlider::SliderToMaximum);
    ASSERT_TRUE(atTheEnd());
    ASSERT_TRUE(changeFont(QStringLiteral("Increase")));
    EXPECT_TRUE(atTheEnd()) << "at " << bar()->value() << " of " << bar()->maximum();
    ASSERT_TRUE(changeFont(QStringLiteral("Decrease")));

    // Scrolled up to read: the line at the top stays there through the changes and the pulls.
    scroll(QAbstractSlider::SliderPageStepSub);
    scroll(QAbstractSlider::SliderPageStepSub);
    const std::string reading = topLine();
    ASSERT_FALSE(endShows());
    for (const auto& c : changes) {
        ASSERT_TRUE(changeFont(QString::fromLatin1(c.item))) << c.item;
        EXPECT_EQ(topLine(), reading) << c.item << " to " << c.points;
        EXPECT_FALSE(endShows()) << c.item << " to " << c.points;
    }
    last = logBlock();
    ASSERT_TRUE(pulled(last));
    EXPECT_EQ(topLine(), reading);
}

}  // namespace

namespace {

// The log view connected, its window full, the person going about it with the keys, the wheel,
// the bar and the find dialog; then the updates that lay its text out anew or add to it.
class LogViewRoads : public ConnectedLogView {
protected:
    void SetUp() override {
        ConnectedLogView::SetUp();
        if (HasFatalFailure()) return;
        QString last;
        while (lines < CKestrelixDoc::kWindowLines + 120) last = logBlock();
        ASSERT_TRUE(pulled(last));
        ASSERT_TRUE(atTheEnd());
        top = qt->widget(frame()->m_hWnd);
        ASSERT_NE(top, nullptr);
        size = top->size();
    }
    // Notches of the wheel over the view, up (positive) or down.
    void wheel(int notches) {
        const QPoint at = log->viewport()->rect().center();
        for (int n = 0; n < std::abs(notches); ++n) {
            QWheelEvent e(at, log->viewport()->mapToGlobal(at), QPoint(), QPoint(0, notches > 0 ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(log->viewport(), &e);
            qt->processEvents();
        }
    }
    // Find Next for `text` in the find dialog, which then closes with Escape.
    void findOnce(const QString& text, bool up) {
        QLineEdit* what = openFind();
        ASSERT_NE(what, nullptr);
        HWND find = findDialog();
        QTest::keyClick(what, Qt::Key_A, Qt::ControlModifier);  // what was found before goes
        QTest::keyClicks(what, text);
        QTest::mouseClick(qobject_cast<QRadioButton*>(qt->widget(::GetDlgItem(find, up ? rad1 : rad2))),
                          Qt::LeftButton);
        QTest::keyClick(what, Qt::Key_Return);
        qt->processEvents();
        ASSERT_EQ(log->textCursor().selectedText(), text);
        QTest::keyClick(what, Qt::Key_Escape);
        qt->processEvents();
        ASSERT_EQ(findDialog(), nullptr);
    }
    // The number, as the lines show it ("(n)"), of the START line `back` lines or more before the
    // last line.
    QString lineBefore(int back) const { return QStringLiteral("(%1)").arg((lines - 1 - back) / 4 * 4); }

    struct Step {
        const char* name;
        std::function<void()> run;
    };
    // What lays the text out anew or adds to it, in turn.
    std::vector<Step> updates() {
        return {
            {"Font Size > Increase", [this] { ASSERT_TRUE(changeFont(QStringLiteral("Increase"))); }},
            {"Font Size > Decrease", [this] { ASSERT_TRUE(changeFont(QStringLiteral("Decrease"))); }},
            {"the window lower",
             [this] {
                 const int before = log->height();
                 top->resize(size.width(), size.height() - 150);
                 qt->processEvents();
                 ASSERT_LT(log->height(), before);
             }},
            {"the window as high as before",
             [this] {
                 top->resize(size);
                 qt->processEvents();
             }},
            {"a new line", [this] { ASSERT_TRUE(pulled(logBlock())); }},
        };
    }
    QWidget* top = nullptr;
    QSize size;
};

// However the person came back to the end, the updates that follow keep the end in view: a new
// font size, a window made lower and higher again, the next lines. The view then stands at the
// end of its bar, where the log's own following puts it, also once Qt has counted the new rows.
TEST_F(LogViewRoads, BackAtTheEndByAnyRoadTheViewKeepsTheEndThroughFontSizesResizesAndNewLines) {
    const Step roads[] = {
        {"Find, then Ctrl+End",
         [&] {
             findOnce(QStringLiteral("START"), false);
             ASSERT_FALSE(endShows());
             key(Qt::Key_End, Qt::ControlModifier);
         }},
        {"Ctrl+Home, then Ctrl+End",
         [&] {
             key(Qt::Key_Home, Qt::ControlModifier);
             ASSERT_FALSE(endShows());
             key(Qt::Key_End, Qt::ControlModifier);
         }},
        {"Ctrl+Home, then Find of the last line",
         [&] {
             key(Qt::Key_Home, Qt::ControlModifier);
             ASSERT_FALSE(endShows());
             findOnce(QStringLiteral("attention (%1)").arg(lines - 1), false);
         }},
        {"the wheel up, then down to the end",
         [&] {
             wheel(3);
             ASSERT_FALSE(endShows());
             for (int n = 0; n < 20 && bar()->value() < bar()->maximum(); ++n) wheel(-1);
         }},
        {"Page Up, then Page Down back to the end",
         [&] {
             key(Qt::Key_PageUp);
             ASSERT_FALSE(endShows());
             for (int n = 0; n < 5 && !endShows(); ++n) key(Qt::Key_PageDown);
         }},
        {"the bar a page up, then dragged to the bottom",
         [&] {
             scroll(QAbstractSlider::SliderPageStepSub);
             ASSERT_FALSE(endShows());
             bar()->setSliderDown(true);
             bar()->setSliderPosition(bar()->maximum());
             bar()->setSliderDown(false);
             qt->processEvents();
         }},
    };
    for (const Step& r : roads) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(r.run());
        ASSERT_TRUE(endShows());
        for (const Step& u : updates()) {
            ASSERT_NO_FATAL_FAILURE(u.run()) << u.name;
            EXPECT_TRUE(endShows()) << "after " << u.name << ": at " << bar()->value() << " of "
                                    << bar()->maximum();
            EXPECT_EQ(bar()->value(), bar()->maximum()) << "after " << u.name;
        }
    }
}

// A person who scrolled away from the end to read keeps the text they read at the top of the
// view through the same updates, however they went there.
TEST_F(LogViewRoads, AViewScrolledAwayFromTheEndKeepsTheLineAtItsTopThroughTheUpdates) {
    const Step roads[] = {
        {"the bar two pages up",
         [&] {
             scroll(QAbstractSlider::SliderPageStepSub);
             scroll(QAbstractSlider::SliderPageStepSub);
         }},
        {"the wheel up", [&] { wheel(3); }},
        {"Page Up twice",
         [&] {
             key(Qt::Key_PageUp);
             key(Qt::Key_PageUp);
         }},
        {"Find up, some pages before the end", [&] { findOnce(lineBefore(120), true); }},
    };
    for (const Step& r : roads) {
        SCOPED_TRACE(r.name);
        key(Qt::Key_End, Qt::ControlModifier);
        ASSERT_TRUE(endShows());
        ASSERT_NO_FATAL_FAILURE(r.run());
        const std::string reading = topLine();
        ASSERT_FALSE(endShows());
        for (const Step& u : updates()) {
            ASSERT_NO_FATAL_FAILURE(u.run()) << u.name;
            EXPECT_EQ(topLine(), reading) << "after " << u.name;
            EXPECT_FALSE(endShows()) << "after " << u.name;
        }
    }
}

// The frame's pull of new lines may come before Qt's loop runs again after a key (its timer was
// due as the key came): the keys that scroll the view tell the log at once where they took it. Up
// from the end, the view stays where the reader put it; back down at the end, it follows the end.
TEST_F(LogViewRoads, APullRightAfterAKeyThatScrolledFindsTheViewWhereTheKeyTookIt) {
    const struct {
        const char* name;
        Qt::Key up, down;
        int presses;  // up, taking the view further than following the end puts it
    } keys[] = {{"Page Up, Page Down", Qt::Key_PageUp, Qt::Key_PageDown, 1},
                {"the arrows", Qt::Key_Up, Qt::Key_Down, 40}};
    // The pull, before Qt's loop runs again; then the loop.
    auto pullNow = [&] {
        const QString last = logBlock();
        doc()->PullLogLines();
        qt->processEvents();
        return log->document()->lastBlock().previous().text() == last;
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        key(Qt::Key_End, Qt::ControlModifier);
        ASSERT_TRUE(atTheEnd());
        for (int n = 0; n < k.presses; ++n) QTest::keyClick(log, k.up);
        const std::string reading = topLine();
        ASSERT_FALSE(endShows());
        ASSERT_TRUE(pullNow());
        EXPECT_EQ(topLine(), reading);
        EXPECT_FALSE(endShows());

        // Up there again, Qt's loop run after each key; then down to the end.
        for (int n = 0; n < k.presses; ++n) key(k.up);
        ASSERT_FALSE(endShows());
        for (int n = 0; n < 3 * k.presses && !endShows(); ++n) QTest::keyClick(log, k.down);
        ASSERT_TRUE(endShows());
        ASSERT_TRUE(pullNow());
        EXPECT_TRUE(atTheEnd()) << "at " << bar()->value() << " of " << bar()->maximum();
        ASSERT_TRUE(pulled(logBlock()));
        EXPECT_TRUE(atTheEnd()) << "at " << bar()->value() << " of " << bar()->maximum();
    }
}

// A log shorter than its view shows its end too: the larger fonts that make it longer than the
// view keep the end in view.
TEST_F(ConnectedLogView, AShortLogThatANewFontSizeMakesLongerThanItsViewKeepsItsEndInView) {
    // Lines that do not wrap after what connecting wrote, up to three rows fewer than the view
    // holds at the font of the connection.
    g_pLogBuffer->AppendLine("connected\n", FALSE);
    ASSERT_TRUE(pulled(QStringLiteral("connected")));
    ASSERT_EQ(bar()->maximum(), 0);
    const int rows = log->viewport()->height() / QFontMetrics(log->font()).lineSpacing() - 3 -
                     log->document()->lineCount();
    ASSERT_GT(rows, 10);
    CString line;
    for (int n = 0; n < rows; ++n) {
        line.Format("line %d\n", n);
        g_pLogBuffer->AppendLine(line, FALSE);
    }
    ASSERT_TRUE(pulled(QStringLiteral("line %1").arg(rows - 1)));
    ASSERT_EQ(bar()->maximum(), 0);
    ASSERT_TRUE(endShows());
    while (bar()->maximum() == 0 && pointSize() < 18) {
        ASSERT_TRUE(changeFont(QStringLiteral("Increase")));
        EXPECT_TRUE(endShows()) << pointSize() << " points";
        EXPECT_EQ(bar()->value(), bar()->maximum()) << pointSize() << " points";
    }
    ASSERT_GT(bar()->maximum(), 0) << "the log never grew longer than its view";
    // Longer than its view now: a larger font still keeps the end.
    if (pointSize() < 18) {
        ASSERT_TRUE(changeFont(QStringLiteral("Increase")));
        EXPECT_TRUE(endShows()) << pointSize() << " points";
        EXPECT_EQ(bar()->value(), bar()->maximum()) << pointSize() << " points";
    }
}

}  // namespace

namespace {

// What the widgets leave to a later turn of Qt's loop: the report of a scroll of the log view, the
// idle prompt once a popup menu closed, a command chosen in a menu. A driver that goes before they
// run (at the program's end) takes them with it: they do nothing once it has gone.
class QueuedCalls : public ConnectedLogView {
protected:
    void SetUp() override {
        ConnectedLogView::SetUp();
        if (HasFatalFailure()) return;
        QString last;
        while (lines < 480) last = logBlock();
        ASSERT_TRUE(pulled(last));
        points = pointSize();
    }
    // The three, none of them run yet.
    void queueCalls() {
        QAction* larger =
            menuAction(QStringLiteral("&Setup"), QStringLiteral("Font Size"), QStringLiteral("Increase"));
        ASSERT_NE(larger, nullptr);
        ASSERT_TRUE(larger->isEnabled());
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        while (QWidget* open = QApplication::activePopupWidget()) open->close();
        larger->trigger();
        log->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    }
    int points = 0;
};

TEST_F(QueuedCalls, LeftWhenTheWindowAndThenItsDriverWentTheyDoNothing) {
    QPointer<QWidget> top = qt->widget(frame()->m_hWnd);
    ASSERT_FALSE(top.isNull());
    ASSERT_NO_FATAL_FAILURE(queueCalls());
    // The window's widgets are deleted later: the calls queued to them stay in Qt's queue.
    app().m_pMainWnd->DestroyWindow();
    ASSERT_FALSE(top.isNull());
    qt.reset();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(top.isNull());
    EXPECT_EQ(pointSize(), points);
}

TEST_F(QueuedCalls, ACommandChosenJustBeforeTheDriverWentIsNotRun) {
    ASSERT_NO_FATAL_FAILURE(queueCalls());
    qt.reset();
    QApplication::processEvents();
    EXPECT_EQ(pointSize(), points) << "Font Size > Increase ran after its driver went";
    EXPECT_NE(app().m_pMainWnd, nullptr);
}

}  // namespace
