#include "wexmoor/screen.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/console.h"
#include "wexmoor/errors.h"
#include "wexmoor/output.h"
#include "wexmoor/port.h"
#include "wexmoor/wxstate.h"

int con_attr = ATTR_NORMAL;

namespace {

struct screenstate {
    framewin main{};
    bool main_open = false;
    int spinner = 0;
    std::string banner1, banner2;
};
screenstate& ss() {
    static screenstate s;
    return s;
}

HANDLE out() { return port_console_output_handle(); }

COORD at(int row, int col) { return COORD{static_cast<SHORT>(col), static_cast<SHORT>(row)}; }

// Writes a row of cells starting at (row, col).
void put_cells(int row, int col, const std::vector<CHAR_INFO>& cells) {
    if (cells.empty()) return;
    SMALL_RECT r{static_cast<SHORT>(col), static_cast<SHORT>(row), static_cast<SHORT>(col + static_cast<int>(cells.size()) - 1),
                 static_cast<SHORT>(row)};
    WriteConsoleOutputA(out(), cells.data(), COORD{static_cast<SHORT>(cells.size()), 1}, COORD{0, 0}, &r);
}

CHAR_INFO char_info(int ch, int attr) {
    CHAR_INFO ci{};
    ci.Char.UnicodeChar = static_cast<WCHAR>(static_cast<unsigned char>(ch));
    ci.Attributes = static_cast<WORD>(attr);
    return ci;
}

bool line_drawing() {
    uint32_t cp = port_console_output_cp();
    return cp == 437 || cp == 850;
}

void end_line(textwin* w) {
    w->col = 0;
    if (w->line + 1 >= w->height)
        con_scroll(w->top, w->left, w->height, w->width, 1, w->attr);
    else
        ++w->line;
}

}  // namespace

int con_rows() {
    CONSOLE_SCREEN_BUFFER_INFO i;
    if (!GetConsoleScreenBufferInfo(out(), &i)) return 25;
    return i.srWindow.Bottom - i.srWindow.Top + 1;
}

int con_cols() {
    CONSOLE_SCREEN_BUFFER_INFO i;
    if (!GetConsoleScreenBufferInfo(out(), &i)) return 80;
    return i.srWindow.Right - i.srWindow.Left + 1;
}

int con_gotoxy(int row, int col) { return SetConsoleCursorPosition(out(), at(row, col)) ? 0 : -1; }

static void set_cursor(bool visible) {
    CONSOLE_CURSOR_INFO c{25, TRUE};
    GetConsoleCursorInfo(out(), &c);
    c.bVisible = visible ? TRUE : FALSE;
    SetConsoleCursorInfo(out(), &c);
}
void con_cursor_show() { set_cursor(true); }
void con_cursor_hide() { set_cursor(false); }

cell_t con_getcell(int row, int col) {
    CHAR_INFO ci{};
    SMALL_RECT r{static_cast<SHORT>(col), static_cast<SHORT>(row), static_cast<SHORT>(col), static_cast<SHORT>(row)};
    if (!ReadConsoleOutputA(out(), &ci, COORD{1, 1}, COORD{0, 0}, &r)) return make_cell(' ', ATTR_NORMAL);
    return make_cell(static_cast<unsigned char>(ci.Char.AsciiChar), ci.Attributes);
}

void con_putcell(int row, int col, cell_t c) { put_cells(row, col, {char_info(c & 0xFF, c >> 8)}); }

void con_fill(int row, int col, int count, cell_t c) {
    if (count <= 0) return;
    DWORD done;
    FillConsoleOutputCharacterA(out(), static_cast<CHAR>(c & 0xFF), static_cast<DWORD>(count), at(row, col), &done);
    FillConsoleOutputAttribute(out(), static_cast<WORD>(c >> 8), static_cast<DWORD>(count), at(row, col), &done);
}

void con_putfield(int row, int col, int width, const char* text) {
    std::vector<CHAR_INFO> cells;
    size_t n = text ? std::strlen(text) : 0;
    for (int i = 0; i < width; ++i)
        cells.push_back(char_info(static_cast<size_t>(i) < n ? text[i] : ' ', con_attr));
    put_cells(row, col, cells);
}

int con_scroll(int top, int left, int height, int width, int n, int attr) {
    if (n == 0 || height <= 0 || width <= 0) return 0;
    SMALL_RECT rect{static_cast<SHORT>(left), static_cast<SHORT>(top), static_cast<SHORT>(left + width - 1),
                    static_cast<SHORT>(top + height - 1)};
    CHAR_INFO fill = char_info(' ', attr);
    // Windows 9x scrolls one line at a time.
    int steps = wx.os.platform == WX_PLATFORM_WIN9X ? std::abs(n) : 1;
    int by = wx.os.platform == WX_PLATFORM_WIN9X ? (n > 0 ? 1 : -1) : n;
    for (int i = 0; i < steps; ++i) {
        COORD dest{static_cast<SHORT>(left), static_cast<SHORT>(top - by)};
        if (!ScrollConsoleScreenBufferA(out(), &rect, &rect, dest, &fill)) return -1;
    }
    return 0;
}

void con_clear(int attr) {
    int cells = con_rows() * con_cols();
    con_fill(0, 0, cells, make_cell(' ', attr));
    con_gotoxy(0, 0);
}

void win_init(textwin* w, int top, int left, int height, int width, int attr) {
    *w = textwin{};
    w->top = top;
    w->left = left;
    w->height = height;
    w->width = width;
    w->attr = attr;
}

void win_putc(textwin* w, int c) {
    if (c == '\n') {
        if (w->flags & TW_FILLED)
            w->flags &= ~TW_FILLED;
        else
            end_line(w);
        return;
    }
    w->flags &= ~TW_FILLED;
    con_putcell(w->top + w->line, w->left + w->col, make_cell(c, w->attr));
    if (++w->col >= w->width) {
        end_line(w);
        w->flags |= TW_FILLED;
    }
}

void win_puts(textwin* w, const char* text) {
    // Characters of one line go to the screen together.
    std::vector<CHAR_INFO> run;
    int row = 0, col = 0;
    auto flush = [&]() {
        put_cells(row, col, run);
        run.clear();
    };
    for (const char* p = text; *p; ++p) {
        int c = static_cast<unsigned char>(*p);
        if (c == '\n') {
            flush();
            win_putc(w, c);
            continue;
        }
        if (run.empty()) {
            row = w->top + w->line;
            col = w->left + w->col;
        }
        w->flags &= ~TW_FILLED;
        run.push_back(char_info(c, w->attr));
        if (++w->col >= w->width) {
            flush();
            end_line(w);
            w->flags |= TW_FILLED;
        }
    }
    flush();
    con_gotoxy(w->top + w->line, w->left + w->col);
}

void win_clear(textwin* w) {
    for (int r = 0; r < w->height; ++r) con_fill(w->top + r, w->left, w->width, make_cell(' ', w->attr));
    w->line = w->col = 0;
    w->flags = 0;
}

void win_write_wrapped(textwin* w, const std::string& text) {
    const char* p = text.c_str();
    std::string line;
    while (word_wrap(&p, w->width, line)) {
        // A line that was broken goes on in the next row.
        if (*p && (line.empty() || line.back() != '\n')) line += '\n';
        win_puts(w, line.c_str());
    }
}

void framewin_open(framewin* f, int top, int left, int height, int width, int frameattr, int attr,
                   const char* title, const char* footer) {
    f->top = top;
    f->left = left;
    f->height = height;
    f->width = width;
    f->title = title ? title : "";
    f->footer = footer ? footer : "";
    f->saved.clear();
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) f->saved.push_back(con_getcell(top + r, left + c));
    bool ld = line_drawing();
    int tl = ld ? 218 : '+', hz = ld ? 196 : '-', tr = ld ? 191 : '+', vt = ld ? 179 : '|', bl = ld ? 192 : '+',
        br = ld ? 217 : '+';
    auto border = [&](int row, int lc, int rc, const std::string& label) {
        std::vector<CHAR_INFO> cells(static_cast<size_t>(width), char_info(hz, frameattr));
        cells.front() = char_info(lc, frameattr);
        cells.back() = char_info(rc, frameattr);
        if (!label.empty() && static_cast<int>(label.size()) + 2 <= width - 2) {
            int start = (width - static_cast<int>(label.size())) / 2;
            for (size_t i = 0; i < label.size(); ++i)
                cells[static_cast<size_t>(start) + i] = char_info(label[i], frameattr);
        }
        put_cells(row, left, cells);
    };
    border(top, tl, tr, f->title);
    for (int r = 1; r < height - 1; ++r) {
        std::vector<CHAR_INFO> cells(static_cast<size_t>(width), char_info(' ', attr));
        cells.front() = char_info(vt, frameattr);
        cells.back() = char_info(vt, frameattr);
        put_cells(top + r, left, cells);
    }
    border(top + height - 1, bl, br, f->footer);
    win_init(&f->tw, top + 1, left + 2, height - 2, width - 4, attr);
    f->tw.framed = true;
    f->tw.frameattr = frameattr;
}

void framewin_close(framewin* f) {
    size_t i = 0;
    for (int r = 0; r < f->height; ++r)
        for (int c = 0; c < f->width && i < f->saved.size(); ++c) con_putcell(f->top + r, f->left + c, f->saved[i++]);
    f->saved.clear();
}

void con_status_line(int row, int col, int attr, const char* text) {
    std::string t = text ? text : "";
    if (!wx.fullscreen) {
        if (!text) return;
        out_write(t.find('\n') == std::string::npos ? t + "\n" : t);
        return;
    }
    int cols = con_cols();
    con_fill(row, col, cols - col, make_cell(' ', ATTR_NORMAL));
    con_gotoxy(row, col);
    std::string shown;
    for (char c : t)
        if (c != '\n' && c != '\r') shown += c;
    if (static_cast<int>(shown.size()) > cols - col) shown.resize(static_cast<size_t>(std::max(0, cols - col)));
    int saved = con_attr;
    con_attr = attr;
    con_putfield(row, col, static_cast<int>(shown.size()), shown.c_str());
    con_attr = saved;
    con_cursor_hide();
    log_printf("line%d: %s%s", row, t, t.find('\n') == std::string::npos ? "\n" : "");
}

void con_spinner() {
    static const char k_turns[] = "-\\|/";
    auto& s = ss();
    con_putcell(2, 78, make_cell(k_turns[s.spinner], ATTR_LIGHTRED));
    s.spinner = (s.spinner + 1) % 4;
}

bool word_wrap(const char** cursor, int width, std::string& line) {
    const char* p = *cursor;
    line.clear();
    if (!p || !*p) return false;
    if (width <= 0) width = wx.fullscreen ? main_window()->width : 76;
    width = std::clamp(width, 10, 80);
    int col = 0;
    size_t breakOut = std::string::npos;  // line length before the last blank that fits
    const char* breakIn = nullptr;        // source position after that blank
    for (;;) {
        char c = *p;
        if (c == '\0') break;
        if (c == '\n') {
            line += '\n';
            ++p;
            break;
        }
        int next = c == '\t' ? (col / 3 + 1) * 3 : col + 1;
        if (next > width) {
            if (breakIn) {
                line.resize(breakOut);
                p = breakIn;
            }
            while (*p == ' ' || *p == '\t') ++p;
            if (*p == '\n') ++p, line += '\n';
            break;
        }
        if (c == ' ' || c == '\t') {
            breakOut = line.size();
            breakIn = p + 1;
        }
        if (c == '\t')
            line.append(static_cast<size_t>(next - col), ' ');
        else
            line += c;
        col = next;
        ++p;
    }
    *cursor = p;
    return true;
}

int key_read() {
    if (!port_kbhit()) return 0;
    return key_wait();
}

int key_wait() {
    int c = port_getch();
    if (c == 0 || c == 0xE0) {
        int code = port_getch();
        return code < 0 ? KEY_EOF : 0x100 + code;
    }
    if (c == '\r') return '\n';
    return c;
}

void key_flush() {
    while (key_read() != 0) {
    }
}

int fullscreen_enter() {
    if (wx.opt.console) return 0;
    // Without the console the window cannot be made either; said so, a caller never takes the
    // missing window for a run that did its work.
    if (!port_stdout_is_console() || con_rows() < 24 || con_cols() < 80) {
        error_msg(0x8010, std::string("do_main_screen"));
        return -1;
    }
    auto& s = ss();
    con_clear(ATTR_NORMAL);
    framewin_open(&s.main, 3, 0, 21, 80, ATTR_WHITE, ATTR_NORMAL, nullptr, nullptr);
    s.main_open = true;
    wx.fullscreen = true;
    int saved = con_attr;
    con_attr = ATTR_NORMAL;
    con_putfield(0, 0, 80, s.banner1.substr(0, 80).c_str());
    con_putfield(1, 0, 80, s.banner2.substr(0, 80).c_str());
    con_attr = saved;
    return 0;
}

void fullscreen_leave() {
    if (!wx.fullscreen) return;
    wx.fullscreen = false;
    ss().main_open = false;
    con_clear(ATTR_NORMAL);
    con_cursor_show();
}

textwin* main_window() { return &ss().main.tw; }

void screen_set_banner(const std::string& line1, const std::string& line2) {
    ss().banner1 = line1;
    ss().banner2 = line2;
}
const std::string& screen_banner1() { return ss().banner1; }
const std::string& screen_banner2() { return ss().banner2; }

void screen_reset() {
    ss() = screenstate{};
    con_attr = ATTR_NORMAL;
}
