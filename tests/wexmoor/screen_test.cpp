/*
 * Exercises the text-screen code by drawing through it and then reading character cells back from
 * the console, so a check covers what was displayed and not just return values. The fixture's two
 * readers split a cell into character and attribute. Windows, frames, the spinner and the
 * full-screen display are checked this way; word wrapping is checked on plain strings, and keys
 * are pushed into the console's input before they are read. Some tests also set shared state such
 * as con_attr and the wx options before the call that depends on it.
 */
#include <string>
#include <vector>

#include "tests/wexmoor/wxtest.h"
#include "wexmoor/screen.h"

using wxtest::WexmoorTest;

namespace {

class Screen : public WexmoorTest {
protected:
    // A cell holds its character in the low byte and its attribute above it, so the mask drops the
    // colour. Blank cells come back as spaces, which is why expected strings are padded to n.
    std::string row(int r, int col = 0, int n = 80) {
        std::string s;
        for (int c = col; c < col + n; ++c) s += static_cast<char>(con_getcell(r, c) & 0xFF);
        return s;
    }
    int attr(int r, int c) { return con_getcell(r, c) >> 8; }
};

TEST_F(Screen, WindowLinesAbsorbTheLineFeedAfterAFullLine) {
    textwin w;
    win_init(&w, 2, 5, 3, 10, ATTR_YELLOW);
    // Ten characters exactly fill the first line, so the line feed after them must not leave an
    // empty line: "ab" lands on row 3, not row 4.
    win_puts(&w, "0123456789\nab\ncd");
    EXPECT_EQ(row(2, 5, 10), "0123456789");
    EXPECT_EQ(row(3, 5, 10), "ab        ");
    EXPECT_EQ(row(4, 5, 10), "cd        ");
    EXPECT_EQ(attr(2, 5), ATTR_YELLOW);
    // Below the last line the window scrolls; the cursor stays on the last line.
    win_puts(&w, "\nef");
    EXPECT_EQ(row(2, 5, 10), "ab        ");
    EXPECT_EQ(row(4, 5, 10), "ef        ");
    EXPECT_EQ(row(2, 0, 5), "     ");  // nothing outside the window moved
    CONSOLE_SCREEN_BUFFER_INFO info;
    GetConsoleScreenBufferInfo(CONSOLE_OUTPUT_HANDLE_VALUE, &info);
    EXPECT_EQ(info.dwCursorPosition.Y, 4);
    // Left column 5 plus the two characters of "ef" gives 7.
    EXPECT_EQ(info.dwCursorPosition.X, 7);
}

TEST_F(Screen, WordWrap) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    // A line that ends at a line feed keeps it in the result, while one broken at the width loses
    // the blanks at the break.
    const Case cases[] = {
        {"The quick brown fox jumps over the lazy dog", 20, {"The quick brown fox", "jumps over the lazy", "dog"}},
        {"abcdefghijklmnopqrstuvwxyz", 10, {"abcdefghij", "klmnopqrst", "uvwxyz"}},
        {"aaaa bbbb     cccc", 10, {"aaaa bbbb", "cccc"}},
        {"a\tb\tc", 10, {"a  b  c"}},
        {"ab\ncd\n", 10, {"ab\n", "cd\n"}},
        {"  indented\nline", 10, {"  indented\n", "line"}},
        {"0123456789ABCDE", 5, {"0123456789", "ABCDE"}},  // at least 10 columns
        {"exactlyten\nnext", 10, {"exactlyten\n", "next"}},
    };
    for (const auto& c : cases) {
        // word_wrap moves p forward through the text on each call and returns false once nothing
        // is left, which ends the loop.
        const char* p = c.text;
        std::vector<std::string> got;
        std::string line;
        while (word_wrap(&p, c.width, line)) got.push_back(line);
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

TEST_F(Screen, FramesUseLineDrawingAndPutTheScreenBack) {
    con_attr = ATTR_NORMAL;
    con_putfield(1, 0, 20, "underneath");
    framewin f;
    // Top 1, left 1, 5 rows by 12 columns: the corners are at rows 1 and 5, columns 1 and 12.
    framewin_open(&f, 1, 1, 5, 12, ATTR_WHITE, ATTR_NORMAL, "Title", "End");
    EXPECT_EQ(con_getcell(1, 1), make_cell(218, ATTR_WHITE));
    EXPECT_EQ(con_getcell(1, 2), make_cell(196, ATTR_WHITE));
    EXPECT_EQ(con_getcell(1, 12), make_cell(191, ATTR_WHITE));
    EXPECT_EQ(con_getcell(3, 1), make_cell(179, ATTR_WHITE));
    EXPECT_EQ(con_getcell(5, 1), make_cell(192, ATTR_WHITE));
    EXPECT_EQ(con_getcell(5, 12), make_cell(217, ATTR_WHITE));
    // Centred in the frame: (12 - 5) / 2 = 3 columns past column 1 for "Title", and (12 - 3) / 2 =
    // 4 for "End".
    EXPECT_EQ(row(1, 4, 5), "Title");
    EXPECT_EQ(row(5, 5, 3), "End");
    EXPECT_EQ(f.tw.top, 2);
    EXPECT_EQ(f.tw.left, 3);
    EXPECT_EQ(f.tw.height, 3);
    // Two columns go on each side, 12 - 4 = 8, but just one row at top and bottom, 5 - 2 = 3.
    EXPECT_EQ(f.tw.width, 8);
    framewin_close(&f);
    EXPECT_EQ(row(1, 0, 12), "underneath  ");
    EXPECT_EQ(attr(1, 1), ATTR_NORMAL);
}

TEST_F(Screen, SpinnerTurns) {
    std::string seen;
    // The spinner has four shapes, so the fifth call shows the first one again.
    for (int i = 0; i < 5; ++i) {
        con_spinner();
        seen += static_cast<char>(con_getcell(2, 78) & 0xFF);
        EXPECT_EQ(attr(2, 78), ATTR_LIGHTRED);
    }
    EXPECT_EQ(seen, "-\\|/-");
}

TEST_F(Screen, FullScreenDisplay) {
    screen_set_banner("Banner line", "Second line");
    ASSERT_EQ(fullscreen_enter(), 0);
    EXPECT_TRUE(wx.fullscreen);
    EXPECT_EQ(row(0, 0, 11), "Banner line");
    EXPECT_EQ(row(1, 0, 11), "Second line");
    EXPECT_EQ(con_getcell(3, 0), make_cell(218, ATTR_WHITE));
    EXPECT_EQ(con_getcell(23, 79), make_cell(217, ATTR_WHITE));
    // The frame spans rows 3 to 23, which is 21 rows less 2 for the border; the width is 80 - 4.
    EXPECT_EQ(main_window()->height, 19);
    EXPECT_EQ(main_window()->width, 76);

    out_printf("In the %s window\n", "main");
    EXPECT_EQ(row(4, 2, 18), "In the main window");
    EXPECT_TRUE(logged("In the main window\n"));

    status_text("Checking");
    // The status takes over the second banner line, and its padding wipes what is left of the
    // longer text.
    EXPECT_EQ(row(1, 0, 12), "Checking    ");
    EXPECT_EQ(attr(1, 0), ATTR_YELLOW);
    EXPECT_TRUE(logged("line1: Checking\n"));
    status_clear();
    EXPECT_EQ(row(1, 0, 8), "        ");

    fullscreen_leave();
    EXPECT_FALSE(wx.fullscreen);
    EXPECT_EQ(con_getcell(3, 0), make_cell(' ', ATTR_NORMAL));
}

TEST_F(Screen, FullScreenNeedsTheConsole) {
    wx.opt.console = 1;  // -c: plain console
    // Asking for the plain console is not an error: the call succeeds and leaves full screen off.
    EXPECT_EQ(fullscreen_enter(), 0);
    EXPECT_FALSE(wx.fullscreen);
    wx.opt.console = 0;

    loadShippedMessages();
    pf::win32::console::detach();
    EXPECT_EQ(fullscreen_enter(), -1);
    // With no console attached, the size falls back to 25 by 80.
    EXPECT_EQ(con_rows(), 25);
    EXPECT_EQ(con_cols(), 80);
    EXPECT_NE(error_pending_text().find("WEXMOOR8010: do_main_screen"), std::string::npos) << error_pending_text();
    EXPECT_EQ(error_pending_exit(), EXIT_WX_ERROR);
    // Without this, the text left by the first failure could satisfy the check after the second.
    error_clear();

    pf::win32::console::attachModel(60, 20);
    EXPECT_EQ(fullscreen_enter(), -1);
    EXPECT_NE(error_pending_text().find("WEXMOOR8010: do_main_screen"), std::string::npos) << error_pending_text();
}

TEST_F(Screen, Keys) {
    EXPECT_EQ(key_read(), 0);
    // The length is given because the fifth byte is a NUL. The six bytes make four keys: 0xE0 and
    // 'H' together are the up arrow, and 0 and ';' give 0x100 + 0x3B = 0x13B.
    pf::win32::console::pushKeys("\rq\xE0H\0;", 6);
    EXPECT_EQ(key_read(), '\n');
    EXPECT_EQ(key_read(), 'q');
    EXPECT_EQ(key_read(), KEY_UP);
    EXPECT_EQ(key_wait(), 0x13B);
    // With no input left, key_wait reports the end where key_read returns 0.
    EXPECT_EQ(key_wait(), KEY_EOF);
    pf::win32::console::pushKeys("abc", 3);
    key_flush();
    EXPECT_EQ(key_read(), 0);
}

}  // namespace
