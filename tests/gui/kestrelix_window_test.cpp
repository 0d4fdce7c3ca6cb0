// Kestrelix's main window in Qt widgets on the offscreen platform, connected to a virtual VRK-M2
// through the menu and the connection dialog as a person does it: a picture of the window, and
// from the widgets the device caption of the dialog bar and the last line of the log view.
#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "platform/afx/qt/afxqt.h"
#include "platform/afx/qt/qtdriver.h"
#include "shell/main_window.h"
#include "shell/resource.h"
#include "shell/splash.h"
#include "tests/gui/gui_support.h"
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
    // Runs Qt's loop (and with it the model's) until pred holds; the watchdog keeps a broken test
    // from hanging.
    bool runUntil(const std::function<bool()>& pred) {
        bool expired = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] { expired = true; });
        watchdog.start(20000);
        while (!pred() && !expired) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return pred();
    }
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
    std::unique_ptr<afx::qt::QtDriver> qt;
};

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
