// Edit and rich-edit controls of the window model: the line messages after every kind of change
// of the text, finding text, and the scroll position as its vertical bar tells it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/ui/afxcmn.h"
#include "platform/afx/ui/model.h"
#include "platform/afx/ui/scripted.h"
#include "tests/support/fixtures.h"

namespace {

class EditTest : public vrktest::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        drv = std::make_unique<afx::ui::ScriptedDriver>();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "Host", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400,
                                  nullptr, nullptr));
        ASSERT_TRUE(rich.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, CRect(0, 0, 400, 130),
                                &host, 100));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 200, 400, 300), &host, 101));
    }
    void TearDown() override {
        host.DestroyWindow();
        drv.reset();
        PlatformFixture::TearDown();
    }
    // The start of every line, as the control's own line messages give them.
    static std::vector<int> starts(const CWnd& c) {
        std::vector<int> out;
        int n = static_cast<int>(c.SendMessage(EM_GETLINECOUNT));
        for (int i = 0; i < n; ++i)
            out.push_back(static_cast<int>(c.SendMessage(EM_LINEINDEX, static_cast<WPARAM>(i))));
        return out;
    }
    std::unique_ptr<afx::ui::ScriptedDriver> drv;
    CWnd host;
    CRichEditCtrl rich;
    CEdit edit;
};

TEST_F(EditTest, TheLineMessagesFollowEveryChangeOfTheText) {
    using Starts = std::vector<int>;
    rich.SetWindowText("one\ntwo\nthree");
    EXPECT_EQ(starts(rich), (Starts{0, 4, 8}));
    EXPECT_EQ(rich.LineLength(1), 3);
    // The same length, the lines broken elsewhere: nothing of the old starts may stay.
    rich.SetWindowText("one\r\ntwothree");
    EXPECT_EQ(starts(rich), (Starts{0, 5}));
    rich.SetWindowText("onetwo\nthr\ree");
    EXPECT_EQ(starts(rich), (Starts{0, 7, 11}));
    EXPECT_EQ(rich.LineFromChar(12), 2);

    // A replaced selection (the whole text, as the log view rewrites it) and one in the middle.
    rich.SetSel(0, -1);
    rich.ReplaceSel("a\nb\nc\nd\n");
    EXPECT_EQ(starts(rich), (Starts{0, 2, 4, 6, 8}));
    rich.SetSel(2, 3);
    rich.ReplaceSel("bb\nbb");
    EXPECT_EQ(starts(rich), (Starts{0, 2, 5, 8, 10, 12}));
    char line[16] = {};
    line[0] = sizeof line;
    EXPECT_EQ(rich.SendMessage(EM_GETLINE, 2, reinterpret_cast<LPARAM>(line)), 2);
    EXPECT_EQ(std::string(line, 2), "bb");

    // Typed as a person types, and emptied.
    ASSERT_TRUE(afx::ui::userSetText(edit.m_hWnd, "x\r\ny"));
    EXPECT_EQ(starts(edit), (Starts{0, 3}));
    ASSERT_TRUE(afx::ui::userSetText(edit.m_hWnd, "x\r\nyz\r\n"));
    EXPECT_EQ(starts(edit), (Starts{0, 3, 7}));
    edit.SetWindowText("");
    EXPECT_EQ(starts(edit), (Starts{0}));
    EXPECT_EQ(edit.GetLineCount(), 1);

    // Scrolling stays within the lines the text has now.
    rich.SetWindowText("1\n2\n3\n4\n5\n6\n");
    EXPECT_TRUE(rich.LineScroll(4));
    EXPECT_EQ(rich.GetFirstVisibleLine(), 4);
    rich.SetSel(0, -1);
    rich.ReplaceSel("1\n2\n");
    EXPECT_TRUE(rich.LineScroll(0));
    EXPECT_EQ(rich.GetFirstVisibleLine(), 2);
}

TEST_F(EditTest, FindTextLooksDownOrUpWithCaseAndWholeWords) {
    //                 0     6     12     18       27      35
    rich.SetWindowText("ready READY Ready\nreadying ready_x ready.");
    const struct {
        DWORD flags;
        CHARRANGE range;
        const char* what;
        LONG at;
    } cases[] = {
        {FR_DOWN, {0, -1}, "ready", 0},
        {FR_DOWN, {1, -1}, "ready", 6},  // case folded
        {FR_DOWN | FR_MATCHCASE, {1, -1}, "ready", 18},
        {FR_DOWN | FR_WHOLEWORD, {13, -1}, "ready", 35},  // "readying" and "ready_x" are other words
        {FR_DOWN | FR_WHOLEWORD | FR_MATCHCASE, {1, -1}, "ready", 35},
        {FR_DOWN | FR_MATCHCASE, {0, 10}, "READY", -1},  // the match must lie within the range
        {FR_DOWN | FR_MATCHCASE, {0, 11}, "READY", 6},
        {FR_DOWN, {36, -1}, "ready", -1},
        {FR_DOWN, {0, -1}, "", -1},
        {0, {35, 0}, "ready", 27},  // up: the last one that starts before cpMin
        {FR_WHOLEWORD, {35, 0}, "ready", 12},
        {0, {6, 1}, "ready", -1},  // up, no further than cpMax
        {0, {100, 0}, "ready.", 35},
    };
    for (const auto& c : cases) {
        FINDTEXTEX ft{};
        ft.chrg = c.range;
        ft.lpstrText = c.what;
        EXPECT_EQ(rich.FindText(c.flags, &ft), c.at)
            << c.what << " flags " << c.flags << " from " << c.range.cpMin;
        if (c.at >= 0) {
            EXPECT_EQ(ft.chrgText.cpMin, c.at);
            EXPECT_EQ(ft.chrgText.cpMax, c.at + static_cast<LONG>(std::string(c.what).size()));
        }
    }
}

TEST_F(EditTest, TheVerticalBarCountsLinesAndTheCaretScrollsIntoTheLinesShown) {
    CString text;
    for (int i = 0; i < 100; ++i) text += "line\n";
    rich.SetWindowText(text);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    ASSERT_TRUE(rich.GetScrollInfo(SB_VERT, &si));
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 100);  // 101 lines: the last is empty
    EXPECT_EQ(si.nPos, 0);
    // Until a driver tells how many lines it shows: the control's height in lines of its font.
    EXPECT_EQ(si.nPage, static_cast<UINT>(130 / afx::ui::textHeight(nullptr)));
    EXPECT_FALSE(::GetScrollInfo(rich.m_hWnd, SB_HORZ, &si));
    EXPECT_FALSE(host.GetScrollInfo(SB_VERT, &si));

    // The person scrolled to line 30 of a view of 10 lines.
    ASSERT_TRUE(afx::ui::userScroll(rich.m_hWnd, 30, 10));
    ASSERT_TRUE(rich.GetScrollInfo(SB_VERT, &si));
    EXPECT_EQ(si.nPos, 30);
    EXPECT_EQ(si.nPage, 10u);
    EXPECT_EQ(rich.GetFirstVisibleLine(), 30);
    // A caret below the lines shown brings its line to the bottom, one above them to the top; one
    // in view moves nothing.
    const struct { int line, first; } carets[] = {{50, 41}, {45, 41}, {20, 20}, {29, 20}, {100, 91}};
    for (const auto& c : carets) {
        rich.SetSel(c.line * 5, c.line * 5);
        rich.SendMessage(EM_SCROLLCARET);
        EXPECT_EQ(rich.GetFirstVisibleLine(), c.first) << c.line;
    }
}

TEST_F(EditTest, CtrlHomeAndCtrlEndTakeTheCaretAndTheViewToTheStartAndTheEnd) {
    CString text;
    for (int i = 0; i < 100; ++i) text += "line\n";
    rich.SetWindowText(text);
    rich.SetOptions(ECOOP_OR, ECO_READONLY);  // as the log view's control
    edit.SetWindowText("one\r\ntwo");
    ASSERT_TRUE(afx::ui::userScroll(rich.m_hWnd, 30, 10));
    rich.SetSel(152, 160);
    const struct {
        CWnd* control;
        UINT key;
        LONG caret;
        int first;  // the rich-edit control's first visible line
    } keys[] = {
        {&rich, VK_END, 500, 91},  // the last (empty) line at the bottom
        {&rich, VK_HOME, 0, 0},
        {&rich, VK_END, 500, 91},
        {&edit, VK_END, 8, 91},  // an edit of its own: the rich-edit control stays
        {&edit, VK_HOME, 0, 91},
    };
    for (const auto& k : keys) {
        ASSERT_TRUE(afx::ui::userKey(k.control->m_hWnd, k.key, /*ctrl=*/true));
        CHARRANGE sel{};
        k.control->SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
        EXPECT_EQ(sel.cpMin, k.caret) << k.key;
        EXPECT_EQ(sel.cpMax, k.caret) << k.key;
        EXPECT_EQ(rich.GetFirstVisibleLine(), k.first) << k.key;
    }
}

TEST_F(EditTest, TheClipboardKeysAndCtrlACutCopyPasteAndSelectInTheFocusedControl) {
    afx::ui::UiContext& u = afx::ui::ui();
    edit.SetWindowText("alpha beta");
    edit.SetSel(0, 5);
    rich.SetWindowText("log line");
    rich.SetOptions(ECOOP_OR, ECO_READONLY);  // as the log view's control
    rich.SetSel(0, 3);
    u.clipboard = "gamma";
    const struct {
        CWnd* control;
        UINT key;
        bool ctrl, shift, alt;
        const char* text;  // the control's text after the key
        LONG selMin, selMax;
        const char* clipboard;
    } keys[] = {
        {&edit, 'C', true, false, false, "alpha beta", 0, 5, "alpha"},
        {&edit, 'A', true, false, false, "alpha beta", 0, 10, "alpha"},
        {&edit, 'V', true, false, false, "alpha", 5, 5, "alpha"},  // the whole text replaced
        {&edit, VK_INSERT, false, true, false, "alphaalpha", 10, 10, "alpha"},
        {&edit, 'V', true, true, false, "alphaalpha", 10, 10, "alpha"},   // not a key of the control's
        {&edit, 'V', false, false, true, "alphaalpha", 10, 10, "alpha"},  // Alt+V neither
        {&edit, 'A', true, false, false, "alphaalpha", 0, 10, "alpha"},
        {&edit, 'X', true, false, false, "", 0, 0, "alphaalpha"},
        {&edit, VK_DELETE, false, true, false, "", 0, 0, "alphaalpha"},  // nothing selected: nothing cut
        {&edit, 'V', true, false, false, "alphaalpha", 10, 10, "alphaalpha"},
        {&edit, 'A', true, false, false, "alphaalpha", 0, 10, "alphaalpha"},
        {&edit, VK_DELETE, false, true, false, "", 0, 0, "alphaalpha"},
        // A read-only control copies and selects, but takes nothing in and gives nothing up.
        {&rich, VK_INSERT, true, false, false, "log line", 0, 3, "log"},
        {&rich, 'V', true, false, false, "log line", 0, 3, "log"},
        {&rich, 'A', true, false, false, "log line", 0, 8, "log"},
        {&rich, 'X', true, false, false, "log line", 0, 8, "log"},
        {&rich, 'C', true, false, false, "log line", 0, 8, "log line"},
    };
    for (const auto& k : keys) {
        ASSERT_TRUE(afx::ui::userKey(k.control->m_hWnd, k.key, k.ctrl, k.shift, k.alt));
        CString text;
        k.control->GetWindowText(text);
        CHARRANGE sel{};
        k.control->SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
        const std::string what = std::to_string(&k - keys);
        EXPECT_EQ(text, k.text) << what;
        EXPECT_EQ(sel.cpMin, k.selMin) << what;
        EXPECT_EQ(sel.cpMax, k.selMax) << what;
        EXPECT_EQ(u.clipboard, k.clipboard) << what;
    }
}

}  // namespace
