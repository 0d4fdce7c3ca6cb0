// The Canned Testing dialog drawn by Qt: its two lists filled, the chosen list growing with a real
// click on Add, and a picture of it; the seek time test's parameters dialog likewise, with what a
// user types taken by OK.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "platform/afx/qt/afxqt.h"
#include "platform/afx/qt/qtdriver.h"
#include "canned/seek_time.h"
#include "tests/gui/gui_support.h"
#include "tests/shell/shell_fixture.h"
#include "tools/canned_testing.h"

namespace {

// Runs the Canned Testing and seek parameter dialogs as real Qt widgets, because the shell is
// started unscripted. Each test hands whenModal a callback before it opens its dialog, since the
// modal call returns only once the callback has sent IDOK or IDCANCEL. The callback works the
// controls and leaves what it saw in captured locals, which are checked after the dialog has
// closed.
class CannedDialogPicture : public shelltest::ShellFixture {
protected:
    CannedDialogPicture() : ShellFixture(/*scripted=*/false) {}
    void SetUp() override {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Qt reads QT_QPA_PLATFORM when its application object is created, so the variable is set
        // before this call and before the driver is made. The offscreen platform needs no display.
        ShellFixture::SetUp();
        qt = std::make_unique<afx::qt::QtDriver>();
        afx::ui::ui().bindUiThread();
    }
    void TearDown() override {
        // The driver goes first, the reverse of the order in SetUp.
        qt.reset();
        ShellFixture::TearDown();
    }
    std::unique_ptr<afx::qt::QtDriver> qt;
};

TEST_F(CannedDialogPicture, ShowsBothListsAndAddMovesTheSelection) {
    CCannedTesting dlg;
    bool saved = false;
    // Neither start value can pass the checks at the end, so a callback that never ran shows up as
    // a failure.
    int available = 0, chosen = -1;
    qt->whenModal([&](QWidget*) {
        auto* list = dynamic_cast<QListWidget*>(qt->widget(::GetDlgItem(dlg.m_hWnd, IDC_CANNED_AVAILABLE)));
        auto* add = dynamic_cast<QPushButton*>(qt->widget(::GetDlgItem(dlg.m_hWnd, IDC_CANNED_ADD)));
        auto* target = dynamic_cast<QListWidget*>(qt->widget(::GetDlgItem(dlg.m_hWnd, IDC_CANNED_CHOSEN)));
        ASSERT_NE(list, nullptr);
        ASSERT_NE(add, nullptr);
        ASSERT_NE(target, nullptr);
        available = list->count();
        QListWidgetItem* pft04 = list->item(2);
        // visualItemRect answers in viewport coordinates, so the click goes to the viewport and
        // not to the list widget around it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(pft04).center());
        QTest::mouseClick(add, Qt::LeftButton);
        qt->processEvents();
        chosen = target->count();
        // item(0) is null on an empty list. The count itself is checked after the dialog has
        // closed.
        if (chosen == 1) {
            EXPECT_EQ(target->item(0)->text().toStdString(), "PFT04 - Basic Positioning");
        }
        saved = afx::qt::saveWindowPng(dlg.m_hWnd, "canned_testing.png");
        ::SendMessageA(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(available, 42);
    EXPECT_EQ(chosen, 1);
    ASSERT_TRUE(saved);
    QImage img(QStringLiteral("canned_testing.png"));
    ASSERT_FALSE(img.isNull());
    // A blank picture would load without error too; the number of colours tells a drawn dialog
    // from an empty surface.
    EXPECT_GT(guitest::colours(img), 8u);
}

TEST_F(CannedDialogPicture, SeekParametersShowTheDefaultsAndOkTakesWhatIsTyped) {
    CSeekTimeTest test;
    bool saved = false;
    std::string blockSize;
    // Both start values are the opposite of the expected defaults.
    bool bot = false, eod = true;
    qt->whenModal([&](QWidget* w) {
        HWND dlg = qt->windowOf(w);
        auto* block = dynamic_cast<QLineEdit*>(qt->widget(::GetDlgItem(dlg, IDC_SEEK_BLOCK_SIZE)));
        auto* passes = dynamic_cast<QLineEdit*>(qt->widget(::GetDlgItem(dlg, IDC_SEEK_PASSES)));
        auto* fromBot = dynamic_cast<QCheckBox*>(qt->widget(::GetDlgItem(dlg, IDC_SEEK_FROM_BOT)));
        auto* fromEod = dynamic_cast<QCheckBox*>(qt->widget(::GetDlgItem(dlg, IDC_SEEK_FROM_EOD)));
        ASSERT_NE(block, nullptr);
        ASSERT_NE(passes, nullptr);
        ASSERT_NE(fromBot, nullptr);
        ASSERT_NE(fromEod, nullptr);
        blockSize = block->text().toStdString();
        bot = fromBot->isChecked();
        eod = fromEod->isChecked();
        saved = afx::qt::saveWindowPng(dlg, "seek_parameters.png");
        // With the old text selected, the typed 12 replaces it instead of being added to it.
        passes->selectAll();
        QTest::keyClicks(passes, "12");
        QTest::mouseClick(fromEod, Qt::LeftButton);
        qt->processEvents();
        ::SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    test.EditParameters();
    EXPECT_EQ(blockSize, "65536");
    EXPECT_TRUE(bot);
    EXPECT_FALSE(eod);
    EXPECT_EQ(test.GetTestPasses(), 12);
    // Find gives -1 when the text is absent. The box starts unticked, so the single click turns
    // this value to 1.
    EXPECT_NE(test.FormatParameters().Find("Seek from EOT  = 1\n"), -1);
    ASSERT_TRUE(saved);
    QImage img(QStringLiteral("seek_parameters.png"));
    ASSERT_FALSE(img.isNull());
    EXPECT_GT(guitest::colours(img), 8u);
}

}  // namespace
