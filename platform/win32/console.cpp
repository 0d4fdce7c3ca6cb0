/*
 * Emulates a Windows text console on a cell buffer kept for each context. The output calls lock
 * that state and change cells or cursor; with a real terminal the change is then sent on as UTF-8
 * text and escape sequences, while in model mode it stays in the buffer. Screen reads come from
 * the buffer, so output has to update it along with the terminal. Keys travel the other way:
 * terminal bytes are decoded into a queue, in the form _getch returns. What counts as the console
 * is settled on first use unless something was attached before.
 */
#include "platform/win32/console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/context.h"
#include "platform/win32/codepages.h"
#include "platform/win32/errors.h"
#include "platform/win32/file_object.h"
#include "platform/win32/files.h"
#include "platform/win32/kernel.h"
#include "platform/win32/system.h"

namespace pf::win32::console {
namespace {

// The glyphs a console shows for the control codes of code pages 437 and 850.
const char16_t k_low[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
// Encodes one UTF-16 unit and does not join surrogate pairs; glyph() yields none, as its
// characters all fit one unit. U+2588 becomes E2 96 88.
void put_utf8(std::string& out, char16_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// The glyphs of the bytes 0x80-0xFF of a code page.
std::u16string highGlyphs(UINT cp) {
    std::string bytes;
    // c is an int because an unsigned char could never pass 0xFF and the loop would not end.
    for (int c = 0x80; c <= 0xFF; ++c) bytes += static_cast<char>(c);
    std::u16string g = pf::win32::toUtf16(bytes, cp);
    g.resize(128, u'?');
    return g;
}

// ANSI colour numbers of the Windows colour bits (1 blue, 2 green, 4 red).
int ansi(int c) { return ((c & 1) ? 4 : 0) | (c & 2) | ((c & 4) ? 1 : 0); }

// The low four bits are the text colour, the next four the background. The leading 0 resets first,
// so a sequence does not depend on the one before it: 0x1F gives ESC[0;97;44m.
std::string sgr(WORD attr) {
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x0F;
    return "\x1b[0;" + std::to_string((fg & 8 ? 90 : 30) + ansi(fg)) + ";" +
           std::to_string((bg & 8 ? 100 : 40) + ansi(bg)) + "m";
}

// ch is a byte of the console's code page; glyph() turns it into a character only when it is
// drawn.
struct Cell {
    unsigned char ch = ' ';
    WORD attr = 0x07;
};

// Unknown lasts until ensure(), an attach call or detach() decides. Terminal draws on a
// descriptor, Model lives in the buffer alone, and None means no console.
enum class Mode { Unknown, Terminal, Model, None };

}  // namespace

// The console of one context.
class ConsoleState {
public:
    // Only 850 selects another page; any other value of the setting falls back to 437.
    explicit ConsoleState(pf::Context& ctx) {
        cp_ = ctx.settings().getInt("console.codepage", 437) == 850 ? 850 : 437;
        high_ = highGlyphs(cp_);
    }

    // Guards the state below. The methods do not lock it themselves, so the caller holds it, and
    // since it is not recursive, code that holds it must not go through another console call that
    // locks.
    std::mutex m;
    Mode mode = Mode::Unknown;
    int inFd = 0, outFd = 1;
    int cols = 80, rows = 25;
    std::vector<Cell> cells;
    COORD cursor{0, 0};
    bool cursorVisible = true;
    DWORD cursorSize = 25;
    WORD textAttr = 0x07;
    // Entries are bytes 0..255, or -1 for the end of input; an extended key takes two entries.
    std::deque<int> keys;
    ReaderOutput output;         // the road to the terminal
    bool outputGivenUp = false;  // the terminal's output, at the program's end (emit)
    UINT cp() const { return cp_; }

    // Decides once, by descriptor 1 alone; whether the input is a terminal too is asked separately
    // by inputReady().
    void ensure() {
        if (mode != Mode::Unknown) return;
        if (::isatty(1) == 1) {
            setTerminal(0, 1);
        } else {
            mode = Mode::None;
        }
    }
    void setTerminal(int in, int out) {
        mode = Mode::Terminal;
        inFd = in;
        outFd = out;
        outputGivenUp = false;
        // The size stays 80 by 25 when it cannot be read or is reported as zero. It must be
        // settled before reset(), which allocates the cells from it.
        winsize ws{};
        cols = 80;
        rows = 25;
        if (::ioctl(out, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
            cols = ws.ws_col;
            rows = ws.ws_row;
        }
        reset();
    }
    void setModel(int c, int r) {
        mode = Mode::Model;
        // At least one cell must exist, since stream() writes at the cursor without a check.
        cols = std::max(1, c);
        rows = std::max(1, r);
        reset();
    }
    // Changes only the state kept here: nothing is sent to the terminal, cursorSize keeps its
    // value and queued keys are lost.
    void reset() {
        cells.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), Cell{});
        cursor = {0, 0};
        cursorVisible = true;
        textAttr = 0x07;
        keys.clear();
    }

    bool outputReady() const {
        return mode == Mode::Model || (mode == Mode::Terminal && ::isatty(outFd) == 1);
    }
    bool inputReady() const { return mode == Mode::Model || (mode == Mode::Terminal && ::isatty(inFd) == 1); }

    // No bounds check: coordinates must have gone through inside() or clipping.
    Cell& at(int x, int y) { return cells[static_cast<size_t>(y) * static_cast<size_t>(cols) + static_cast<size_t>(x)]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < cols && y < rows; }

    // Draws a rectangle of cells on the terminal and puts the cursor back.
    void draw(int left, int top, int right, int bottom) {
        if (mode != Mode::Terminal) return;
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, cols - 1);
        bottom = std::min(bottom, rows - 1);
        std::string out;
        // -1 equals no 16-bit attribute, so the first cell sets its colours. After that a sequence
        // is sent only where the attribute changes, also across rows.
        int last = -1;
        for (int y = top; y <= bottom; ++y) {
            if (left > right) break;
            // Terminal positions count from 1: cell (0, 0) is ESC[1;1H.
            out += "\x1b[" + std::to_string(y + 1) + ";" + std::to_string(left + 1) + "H";
            for (int x = left; x <= right; ++x) {
                const Cell& c = at(x, y);
                if (c.attr != last) {
                    out += sgr(c.attr);
                    last = c.attr;
                }
                put_utf8(out, glyph(c.ch));
            }
        }
        // Drawing changed the colours and moved the terminal's cursor, so the colours go back to
        // the default and the cursor to the program's position.
        out += "\x1b[0m";
        out += cursorSequence();
        emit(out);
    }
    std::string cursorSequence() const {
        return "\x1b[" + std::to_string(cursor.Y + 1) + ";" + std::to_string(cursor.X + 1) + "H" +
               (cursorVisible ? "\x1b[?25h" : "\x1b[?25l");
    }
    // Writes to the terminal as it has room (ReaderOutput). Once the output is given up, what was
    // left and all later output is dropped; the screen buffer still has it. The descriptor stays as
    // it is: it may be the terminal's input too, whose mode a key read gives back. The end itself is
    // taken at the program's next wait, with the console's lock let go.
    void emit(const std::string& s) {
        if (!outputGivenUp && output.write(outFd, s) == ReaderOutput::Result::GivenUp) outputGivenUp = true;
    }

    // Moves the rows up and blanks the last one with the current text attribute. The destination
    // starts before the source, as std::move needs for overlapping ranges.
    void scrollUpOne() {
        std::move(cells.begin() + cols, cells.end(), cells.begin());
        std::fill(cells.end() - cols, cells.end(), Cell{' ', textAttr});
    }

    // Text at the cursor with the processed-output rules.
    void stream(const unsigned char* p, size_t n) {
        // Each character updates the buffer and adds to out, which is emitted once at the end. The
        // cursor is inside the buffer between characters, because a wrap follows at once when X
        // reaches cols.
        std::string out;
        for (size_t i = 0; i < n; ++i) {
            unsigned char c = p[i];
            switch (c) {
                case '\n':
                    cursor.X = 0;
                    newline();
                    out += '\n';
                    break;
                case '\r':
                    cursor.X = 0;
                    out += '\r';
                    break;
                case '\b':
                    if (cursor.X > 0) --cursor.X;
                    out += '\b';
                    break;
                case '\a':
                    out += '\a';
                    break;
                case '\t': {
                    // The next multiple of 8, capped at the width: column 5 goes to 8, and with 80
                    // columns column 77 goes to 80, which wraps. The cells passed over are
                    // overwritten with spaces.
                    int next = std::min((cursor.X / 8 + 1) * 8, cols);
                    while (cursor.X < next) {
                        at(cursor.X++, cursor.Y) = Cell{' ', textAttr};
                        out += ' ';
                    }
                    if (cursor.X >= cols) {
                        cursor.X = 0;
                        newline();
                    }
                    break;
                }
                default:
                    at(cursor.X, cursor.Y) = Cell{c, textAttr};
                    put_utf8(out, glyph(c));
                    if (++cursor.X >= cols) {
                        cursor.X = 0;
                        newline();
                    }
            }
        }
        if (mode == Mode::Terminal) emit(out);
    }
    // Leaves the column alone; callers set X to 0 first.
    void newline() {
        if (cursor.Y + 1 >= rows)
            scrollUpOne();
        else
            ++cursor.Y;
    }

    char16_t glyph(unsigned char c) const {
        if (c < 0x20) return k_low[c];
        if (c == 0x7F) return 0x2302;
        if (c < 0x80) return c;
        return high_[c - 0x80];
    }

private:
    UINT cp_;
    std::u16string high_;
};

namespace {

// The caller locks m before using the state; cp() alone is read without it, as it is fixed at
// construction.
ConsoleState& con() { return pf::current().layer<ConsoleState>(); }

bool badHandle() {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
}

// Whether a handle reaches the console's output or its input: the console's own handles, or the
// standard handles of GetStdHandle while their descriptors are the console's.
bool reaches(ConsoleState& s, HANDLE h, bool output) {
    if (h == CONSOLE_OUTPUT_HANDLE_VALUE) return output && s.outputReady();
    if (h == CONSOLE_INPUT_HANDLE_VALUE) return !output && s.inputReady();
    if (!h || h == INVALID_HANDLE_VALUE) return false;
    Ref<KernelObject> o = lookupHandle(h);
    auto* f = o ? dynamic_cast<FileObject*>(o.get()) : nullptr;
    if (!f) return false;
    int fd = f->fd();
    // A model has no terminal to test, so descriptors 0, 1 and 2 stand for it by number alone.
    if (s.mode == Mode::Model) return output ? (fd == 1 || fd == 2) : fd == 0;
    if (s.mode != Mode::Terminal) return false;
    if (output) return (fd == s.outFd || fd == 2) && ::isatty(fd) == 1;
    return fd == s.inFd && ::isatty(fd) == 1;
}

// The console output of a handle, locked; nullptr (with the last error) when it is none.
struct OutputLock {
    // Stays null when the handle is refused; callers test it first and return FALSE. On success
    // the lock lasts until the object goes out of scope, and so covers the drawing too.
    ConsoleState* c = nullptr;
    std::unique_lock<std::mutex> lock;
    explicit OutputLock(HANDLE h) {
        ConsoleState& s = con();
        lock = std::unique_lock<std::mutex>(s.m);
        s.ensure();
        if (!reaches(s, h, true)) {
            lock.unlock();
            badHandle();
            return;
        }
        c = &s;
    }
};

// Raw keyboard mode for the time of one read.
struct RawMode {
    int fd;
    termios saved{};
    bool on = false;
    explicit RawMode(int f) : fd(f) {
        // When the settings cannot be read, on stays false and the destructor leaves the
        // descriptor alone.
        if (::tcgetattr(fd, &saved) != 0) return;
        termios raw = saved;
        // Without ICANON, bytes arrive before Enter is pressed. ISIG is not touched, so whether
        // Ctrl-C raises a signal stays as it was.
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        // Enter has to arrive as 13, the value _getch gives, and not as a newline.
        raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        on = ::tcsetattr(fd, TCSANOW, &raw) == 0;
    }
    ~RawMode() {
        if (on) ::tcsetattr(fd, TCSANOW, &saved);
    }
};

bool readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

int readByte(int fd) {
    unsigned char b;
    ssize_t n = ::read(fd, &b, 1);
    // The unsigned byte keeps 0xFF (255) apart from -1, the sign for the end of input or a failed
    // read.
    return n == 1 ? b : -1;
}

// Waits for input on fd; false when the program's end was asked for first (a signal), so that a
// key read never keeps the program from its end.
bool inputOrEnd(int fd) {
    const int end = programEndEvent();
    if (end < 0) return true;
    for (;;) {
        pollfd p[2] = {{fd, POLLIN, 0}, {end, POLLIN, 0}};
        int n = ::poll(p, 2, -1);
        // The signal that interrupted the wait may be the one asking for the end; polling again
        // then finds the end descriptor ready.
        if (n < 0 && errno == EINTR) continue;
        // Input wins when both are ready. Hang-ups and errors count as input too, so the read that
        // follows can report them instead of this loop going round without end.
        if (n < 0 || (p[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) return true;
        if (p[1].revents & POLLIN) return false;
    }
}

// Decodes one key from the terminal into the bytes _getch gives for it.
void readKey(ConsoleState& s) {
    int c = readByte(s.inFd);
    if (c < 0) {
        s.keys.push_back(-1);
        return;
    }
    // Terminals commonly send 0x7F for Backspace, where _getch gives 8.
    if (c == 0x7F) c = 8;
    // Escape is a key and also the start of a sequence: when nothing follows within 40 ms it is
    // taken as the key.
    if (c != 0x1B || !readable(s.inFd, 40)) {
        s.keys.push_back(c);
        return;
    }
    int intro = readByte(s.inFd);
    // Escape before any other byte starts no sequence decoded here; both are queued as separate
    // keys.
    if (intro != '[' && intro != 'O') {
        s.keys.push_back(0x1B);
        if (intro >= 0) s.keys.push_back(intro);
        return;
    }
    std::string params;
    int final = -1;
    // Collects parameter bytes up to the final byte, which lies in 0x40..0x7E. ESC [ 1 5 ~ leaves
    // 15 in params and '~' in final.
    while (readable(s.inFd, 40)) {
        int b = readByte(s.inFd);
        if (b < 0) break;
        if (b >= 0x40 && b <= 0x7E) {
            final = b;
            break;
        }
        params += static_cast<char>(b);
    }
    // An extended key is two values, a prefix and then a code, which two calls of getch() fetch.
    // Arrow up, ESC [ A, becomes 0xE0 0x48; F1, ESC O P, becomes 0 0x3B.
    int prefix = 0xE0, code = 0;
    switch (final) {
        case 'A': code = 0x48; break;
        case 'B': code = 0x50; break;
        case 'C': code = 0x4D; break;
        case 'D': code = 0x4B; break;
        case 'H': code = 0x47; break;
        case 'F': code = 0x4F; break;
        case 'P': prefix = 0, code = 0x3B; break;
        case 'Q': prefix = 0, code = 0x3C; break;
        case 'R': prefix = 0, code = 0x3D; break;
        case 'S': prefix = 0, code = 0x3E; break;
        case '~': {
            // atoi() stops at a semicolon, so modifiers are ignored: 3;5 is read as 3.
            int n = params.empty() ? 0 : std::atoi(params.c_str());
            switch (n) {
                case 1: case 7: code = 0x47; break;
                case 4: case 8: code = 0x4F; break;
                case 2: code = 0x52; break;
                case 3: code = 0x53; break;
                case 5: code = 0x49; break;
                case 6: code = 0x51; break;
                case 15: prefix = 0, code = 0x3F; break;
                case 17: prefix = 0, code = 0x40; break;
                case 18: prefix = 0, code = 0x41; break;
                case 19: prefix = 0, code = 0x42; break;
                case 20: prefix = 0, code = 0x43; break;
                case 21: prefix = 0, code = 0x44; break;
                case 23: code = 0x85; break;
                case 24: code = 0x86; break;
                default: break;
            }
            break;
        }
        default: break;
    }
    if (code) {
        s.keys.push_back(prefix);
        s.keys.push_back(code);
    }
}

// Edges are inclusive, and left > right or top > bottom means empty.
struct Rect {
    int left, top, right, bottom;
};
// A rectangle fully outside comes out empty: columns 90..95 in a buffer 80 wide become 90..79, and
// loops over it do not run.
Rect clipToBuffer(const ConsoleState& s, const SMALL_RECT& r) {
    return {std::max<int>(r.Left, 0), std::max<int>(r.Top, 0), std::min<int>(r.Right, s.cols - 1),
            std::min<int>(r.Bottom, s.rows - 1)};
}

}  // namespace

HANDLE stdHandle(DWORD which) {
    ConsoleState& s = con();
    std::lock_guard<std::mutex> g(s.m);
    s.ensure();
    if (which == STD_INPUT_HANDLE) return s.inputReady() ? CONSOLE_INPUT_HANDLE_VALUE : nullptr;
    if (which == STD_OUTPUT_HANDLE || which == STD_ERROR_HANDLE) {
        if (s.mode == Mode::Model) return CONSOLE_OUTPUT_HANDLE_VALUE;
        int fd = which == STD_OUTPUT_HANDLE ? s.outFd : 2;
        if (s.mode == Mode::Terminal && ::isatty(fd) == 1) return CONSOLE_OUTPUT_HANDLE_VALUE;
    }
    return nullptr;
}

void attachTerminal(int inFd, int outFd) {
    ConsoleState& s = con();
    std::lock_guard<std::mutex> g(s.m);
    s.setTerminal(inFd, outFd);
}

void attachModel(int cols, int rows) {
    ConsoleState& s = con();
    std::lock_guard<std::mutex> g(s.m);
    s.setModel(cols, rows);
}

void pushKeys(const char* bytes, size_t n) {
    ConsoleState& s = con();
    std::lock_guard<std::mutex> g(s.m);
    // The cast keeps bytes above 0x7F from turning negative, where 0xFF would look like -1. Keys
    // have to be pushed after attaching, which empties the queue.
    for (size_t i = 0; i < n; ++i) s.keys.push_back(static_cast<unsigned char>(bytes[i]));
}

void detach() {
    ConsoleState& s = con();
    std::lock_guard<std::mutex> g(s.m);
    // Must not be Unknown, or the next ensure() could attach descriptor 1 again.
    s.mode = Mode::None;
}

}  // namespace pf::win32::console

using pf::win32::console::ConsoleState;
using pf::win32::console::OutputLock;

BOOL GetConsoleScreenBufferInfo(HANDLE h, PCONSOLE_SCREEN_BUFFER_INFO info) {
    OutputLock o(h);
    if (!o.c) return FALSE;
    if (!info) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    ConsoleState& s = *o.c;
    info->dwSize = {static_cast<SHORT>(s.cols), static_cast<SHORT>(s.rows)};
    info->dwCursorPosition = s.cursor;
    info->wAttributes = s.textAttr;
    // The window is the whole buffer, with inclusive edges: 79 and 24 for 80 by 25.
    info->srWindow = {0, 0, static_cast<SHORT>(s.cols - 1), static_cast<SHORT>(s.rows - 1)};
    info->dwMaximumWindowSize = info->dwSize;
    return TRUE;
}

BOOL SetConsoleCursorPosition(HANDLE h, COORD pos) {
    OutputLock o(h);
    if (!o.c) return FALSE;
    ConsoleState& s = *o.c;
    if (!s.inside(pos.X, pos.Y)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    s.cursor = pos;
    if (s.mode == pf::win32::console::Mode::Terminal) s.emit(s.cursorSequence());
    return TRUE;
}

BOOL GetConsoleCursorInfo(HANDLE h, PCONSOLE_CURSOR_INFO info) {
    OutputLock o(h);
    if (!o.c) return FALSE;
    if (!info) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    info->dwSize = o.c->cursorSize;
    info->bVisible = o.c->cursorVisible ? TRUE : FALSE;
    return TRUE;
}

BOOL SetConsoleCursorInfo(HANDLE h, const CONSOLE_CURSOR_INFO* info) {
    OutputLock o(h);
    if (!o.c) return FALSE;
    // The size is a percentage of the character cell, as on Windows, hence 1 to 100. It is kept
    // for GetConsoleCursorInfo(); the terminal learns only of the visibility.
    if (!info || info->dwSize < 1 || info->dwSize > 100) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    ConsoleState& s = *o.c;
    s.cursorSize = info->dwSize;
    s.cursorVisible = info->bVisible != FALSE;
    if (s.mode == pf::win32::console::Mode::Terminal) s.emit(s.cursorSequence());
    return TRUE;
}

BOOL SetConsoleTextAttribute(HANDLE h, WORD attr) {
    OutputLock o(h);
    if (!o.c) return FALSE;
    // Affects text streamed and rows scrolled in from now on; cells already written keep their own
    // attribute.
    o.c->textAttr = attr;
    return TRUE;
}

BOOL WriteConsoleOutputA(HANDLE h, const CHAR_INFO* buf, COORD size, COORD from, PSMALL_RECT region) {
    OutputLock o(h);
    if (!o.c) return FALSE;
    if (!buf || !region) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    ConsoleState& s = *o.c;
    auto r = pf::win32::console::clipToBuffer(s, *region);
    // The part of the region the buffer's size covers from its origin.
    r.right = std::min(r.right, region->Left + (size.X - from.X) - 1);
    // With a buffer 10 high, a from.Y of 4 and a region starting at row 20, 6 rows remain and the
    // last is 25.
    r.bottom = std::min(r.bottom, region->Top + (size.Y - from.Y) - 1);
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x) {
            // Offsets count from the caller's region, not the clipped one, so cells cut off at the
            // left or top are skipped in buf as well: with Left at -2 and from.X at 0, column 0
            // takes the third cell. This is why *region is overwritten only after the loops.
            const CHAR_INFO& ci = buf[(from.Y + (y - region->Top)) * size.X + from.X + (x - region->Left)];
            s.at(x, y) = {static_cast<unsigned char>(ci.Char.AsciiChar), ci.Attributes};
        }
    *region = {static_cast<SHORT>(r.left), static_cast<SHORT>(r.top), static_cast<SHORT>(r.right),
               static_cast<SHORT>(r.bottom)};
    if (r.left <= r.right && r.top <= r.bottom) s.draw(r.left, r.top, r.right, r.bottom);
    return TRUE;
}

BOOL ReadConsoleOutputA(HANDLE h, PCHAR_INFO buf, COORD size, COORD from, PSMALL_RECT region) {
    OutputLock o(h);
    if (!o.c) return FALSE;
    if (!buf || !region) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    ConsoleState& s = *o.c;
    auto r = pf::win32::console::clipToBuffer(s, *region);
    r.right = std::min(r.right, region->Left + (size.X - from.X) - 1);
    r.bottom = std::min(r.bottom, region->Top + (size.Y - from.Y) - 1);
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x) {
            CHAR_INFO& ci = buf[(from.Y + (y - region->Top)) * size.X + from.X + (x - region->Left)];
            const auto& c = s.at(x, y);
            // Sets both bytes of the union, so the upper one is zero; the value is the code page
            // byte, not a UTF-16 character.
            ci.Char.UnicodeChar = c.ch;
            ci.Attributes = c.attr;
        }
    *region = {static_cast<SHORT>(r.left), static_cast<SHORT>(r.top), static_cast<SHORT>(r.right),
               static_cast<SHORT>(r.bottom)};
    return TRUE;
}

namespace {

// Fills or writes a run of cells from a position, wrapping to the next lines, stopping at the end.
template <class F>
BOOL runOfCells(HANDLE h, DWORD n, COORD at, LPDWORD done, F set) {
    OutputLock o(h);
    if (!o.c) return FALSE;
    ConsoleState& s = *o.c;
    if (!s.inside(at.X, at.Y)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    size_t start = static_cast<size_t>(at.Y) * static_cast<size_t>(s.cols) + static_cast<size_t>(at.X);
    // A run that would pass the last cell is cut short, and *done tells how many cells were set.
    size_t count = std::min<size_t>(n, s.cells.size() - start);
    for (size_t i = 0; i < count; ++i) set(s.cells[start + i], i);
    if (done) *done = static_cast<DWORD>(count);
    if (count) {
        // A run within one row redraws just its own columns, a longer one its rows in full. With
        // 80 columns, 5 cells from (78, 2) end at index 242, so rows 2 and 3 are drawn.
        int firstRow = at.Y, lastRow = static_cast<int>((start + count - 1) / static_cast<size_t>(s.cols));
        s.draw(firstRow == lastRow ? at.X : 0, firstRow,
               firstRow == lastRow ? static_cast<int>((start + count - 1) % static_cast<size_t>(s.cols)) : s.cols - 1,
               lastRow);
    }
    return TRUE;
}

}  // namespace

BOOL WriteConsoleOutputCharacterA(HANDLE h, LPCSTR text, DWORD n, COORD at, LPDWORD done) {
    if (!text && n) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    // Only the characters change and each cell keeps its attribute; the attribute calls do the
    // reverse.
    return runOfCells(h, n, at, done, [&](auto& c, size_t i) { c.ch = static_cast<unsigned char>(text[i]); });
}

BOOL WriteConsoleOutputAttribute(HANDLE h, const WORD* attrs, DWORD n, COORD at, LPDWORD done) {
    if (!attrs && n) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    return runOfCells(h, n, at, done, [&](auto& c, size_t i) { c.attr = attrs[i]; });
}

BOOL FillConsoleOutputCharacterA(HANDLE h, CHAR ch, DWORD n, COORD at, LPDWORD done) {
    return runOfCells(h, n, at, done, [&](auto& c, size_t) { c.ch = static_cast<unsigned char>(ch); });
}

BOOL FillConsoleOutputAttribute(HANDLE h, WORD attr, DWORD n, COORD at, LPDWORD done) {
    return runOfCells(h, n, at, done, [&](auto& c, size_t) { c.attr = attr; });
}

BOOL ScrollConsoleScreenBufferA(HANDLE h, const SMALL_RECT* scroll, const SMALL_RECT* clip, COORD dest,
                                const CHAR_INFO* fill) {
    OutputLock o(h);
    if (!o.c) return FALSE;
    if (!scroll || !fill) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    ConsoleState& s = *o.c;
    auto src = pf::win32::console::clipToBuffer(s, *scroll);
    auto cl = clip ? pf::win32::console::clipToBuffer(s, *clip)
                   : pf::win32::console::Rect{0, 0, s.cols - 1, s.rows - 1};
    if (src.left > src.right || src.top > src.bottom) return TRUE;
    auto inClip = [&](int x, int y) { return x >= cl.left && x <= cl.right && y >= cl.top && y <= cl.bottom; };
    int w = src.right - src.left + 1, hgt = src.bottom - src.top + 1;
    // Source and destination may overlap, as in scrolling by one line, so the cells are saved
    // before blanking.
    std::vector<pf::win32::console::Cell> copy(static_cast<size_t>(w) * static_cast<size_t>(hgt));
    for (int y = 0; y < hgt; ++y)
        for (int x = 0; x < w; ++x) copy[static_cast<size_t>(y * w + x)] = s.at(src.left + x, src.top + y);
    pf::win32::console::Cell blank{static_cast<unsigned char>(fill->Char.AsciiChar), fill->Attributes};
    // Blanking comes before the copy is laid down; the other way round it would wipe the part of
    // the destination that overlaps the source.
    for (int y = src.top; y <= src.bottom; ++y)
        for (int x = src.left; x <= src.right; ++x)
            if (inClip(x, y)) s.at(x, y) = blank;
    // The destination origin moves with the part of the rectangle clipped away at its top left.
    int dx = dest.X + (src.left - scroll->Left), dy = dest.Y + (src.top - scroll->Top);
    for (int y = 0; y < hgt; ++y)
        for (int x = 0; x < w; ++x) {
            int tx = dx + x, ty = dy + y;
            if (s.inside(tx, ty) && inClip(tx, ty)) s.at(tx, ty) = copy[static_cast<size_t>(y * w + x)];
        }
    // One rectangle around both the old and the new place, limited to the clip, covers all changed
    // cells.
    s.draw(std::max(cl.left, std::min(src.left, dx)), std::max(cl.top, std::min(src.top, dy)),
           std::min(cl.right, std::max(src.right, dx + w - 1)), std::min(cl.bottom, std::max(src.bottom, dy + hgt - 1)));
    return TRUE;
}

BOOL WriteConsoleA(HANDLE h, const VOID* buf, DWORD n, LPDWORD done, LPVOID) {
    OutputLock o(h);
    if (!o.c) return FALSE;
    if (!buf && n) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    o.c->stream(static_cast<const unsigned char*>(buf), n);
    if (done) *done = n;
    return TRUE;
}

BOOL GetConsoleMode(HANDLE h, LPDWORD mode) {
    ConsoleState& s = pf::win32::console::con();
    std::lock_guard<std::mutex> g(s.m);
    s.ensure();
    // Handles of either direction are accepted, which is why OutputLock, made for output alone, is
    // not used.
    bool out = pf::win32::console::reaches(s, h, true);
    if (!out && !pf::win32::console::reaches(s, h, false)) return pf::win32::console::badHandle();
    if (mode)
        *mode = out ? (ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT)
                    : (ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
    return TRUE;
}

// Only checks the handle: the requested mode is ignored, and GetConsoleMode() goes on giving its
// fixed flags.
BOOL SetConsoleMode(HANDLE h, DWORD) { return GetConsoleMode(h, nullptr); }

UINT GetConsoleOutputCP() { return pf::win32::console::con().cp(); }
UINT GetConsoleCP() { return pf::win32::console::con().cp(); }

namespace pf::win32::console {
namespace {

int keyWaiting() {
    ConsoleState& s = con();
    std::lock_guard<std::mutex> g(s.m);
    s.ensure();
    // The queue goes first; it may hold the second half of an extended key, which the terminal no
    // longer has.
    if (!s.keys.empty()) return 1;
    if (s.mode != Mode::Terminal) return 0;
    // In line mode poll() would report a key only after Enter. The destructor restores the mode on
    // return.
    RawMode raw(s.inFd);
    return readable(s.inFd, 0) ? 1 : 0;
}

int takeKey() {
    ConsoleState& s = con();
    std::lock_guard<std::mutex> g(s.m);
    s.ensure();
    if (s.keys.empty()) {
        // A model does not block: with no key queued the answer is -1.
        if (s.mode == Mode::Model) return -1;
        // Without a console, descriptor 0 is read instead, be it a terminal or a pipe.
        int fd = s.mode == Mode::Terminal ? s.inFd : 0;
        if (::isatty(fd) == 1) {
            RawMode raw(fd);
            if (!inputOrEnd(fd)) return -1;
            // readKey() reads from s.inFd, so fd is put there for the call; the two can differ
            // when there is no console.
            int in = s.inFd;
            s.inFd = fd;
            readKey(s);
            s.inFd = in;
        } else {
            // From a pipe or file, bytes pass through undecoded, one per call, with -1 at the end.
            if (!inputOrEnd(fd)) return -1;
            s.keys.push_back(readByte(fd));
        }
    }
    int k = s.keys.front();
    s.keys.pop_front();
    return k;
}

}  // namespace
}  // namespace pf::win32::console

// Both are points where a program without a loop of its own ends once a signal asked it to: with
// the console's lock let go and the terminal's mode given back.
int pf::win32::console::kbhit() {
    int k = keyWaiting();
    programEndPoint();
    return k;
}

int pf::win32::console::getch() {
    int k = takeKey();
    programEndPoint();
    return k;
}
