// The console screen of Wexmoor: cells of a character and a colour attribute on the console screen
// buffer, text windows with optional frames, the status lines and the spinner, word wrap and keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Attributes in use.
#define ATTR_NORMAL 0x07    // grey on black
#define ATTR_INVERSE 0x70   // the selected item
#define ATTR_YELLOW 0x0E    // status texts
#define ATTR_LIGHTRED 0x0C  // download warnings and the spinner
#define ATTR_WHITE 0x0F     // window frames

// A screen cell: the character in the low byte, the attribute in the high byte.
typedef uint16_t cell_t;
inline cell_t make_cell(int ch, int attr) {
    return static_cast<cell_t>(((attr & 0xFF) << 8) | (ch & 0xFF));
}

extern int con_attr;  // the current text attribute

int con_rows();  // 25 when the screen buffer cannot be read
int con_cols();  // 80 likewise
int con_gotoxy(int row, int col);
void con_cursor_show();
void con_cursor_hide();
cell_t con_getcell(int row, int col);
void con_putcell(int row, int col, cell_t c);
void con_fill(int row, int col, int count, cell_t c);
// A text with the current attribute, the rest of its field filled with blanks.
void con_putfield(int row, int col, int width, const char* text);
// Scrolls a rectangle by n lines (up when n > 0, down when n < 0), filling with blanks of attr.
int con_scroll(int top, int left, int height, int width, int n, int attr);
// Clears the whole screen with an attribute and homes the cursor.
void con_clear(int attr);

// A text window.
#define TW_FILLED 0x01  // the last character filled the line: a following line feed is absorbed
struct textwin {
    int flags;
    int top, left, height, width;
    int line, col;
    bool framed;
    int frameattr;
    int attr;
};
// A framed window: its outer rectangle, title and footer, and the cells it covers.
struct framewin {
    int top, left, height, width;
    std::string title, footer;
    std::vector<cell_t> saved;
    textwin tw;  // one row and two columns in from each side
};

void win_init(textwin* w, int top, int left, int height, int width, int attr);
void win_putc(textwin* w, int c);
void win_puts(textwin* w, const char* text);
void win_clear(textwin* w);
// Draws a framed window (saving the cells under it); its text window is cleared.
void framewin_open(framewin* f, int top, int left, int height, int width, int frameattr, int attr,
                   const char* title, const char* footer);
void framewin_close(framewin* f);  // puts the saved cells back
// Writes a text into a window, wrapped to its width.
void win_write_wrapped(textwin* w, const std::string& text);

void con_status_line(int row, int col, int attr, const char* text);
void con_spinner();

// The next line of a text wrapped at `width` (held between 10 and 80; 0 = the default: 76, or the
// main window's width in full-screen mode). False at the end of the text.
bool word_wrap(const char** cursor, int width, std::string& line);

// Keys: 0x100 plus the code for keys that come as a 0 or 0xE0 prefix and a code; carriage return
// becomes line feed; -1 at the end of input.
int key_read();  // 0 when no key is pending
int key_wait();
void key_flush();

#define KEY_ENTER '\n'
#define KEY_ESC 0x1B
#define KEY_CTRL_D 0x04
#define KEY_CTRL_U 0x15
#define KEY_HOME 0x147
#define KEY_UP 0x148
#define KEY_PGUP 0x149
#define KEY_LEFT 0x14B
#define KEY_RIGHT 0x14D
#define KEY_END 0x14F
#define KEY_DOWN 0x150
#define KEY_PGDN 0x151
#define KEY_EOF (-1)

// The full-screen display: rows 0 to 2 the status lines (banner, status message, notes and the
// spinner), the main framed window on rows 3 to 23 across 80 columns.
int fullscreen_enter();  // 0, or -1 when the console cannot be had or the window cannot be made
void fullscreen_leave();
textwin* main_window();
// The banner lines as print_banner made them.
void screen_set_banner(const std::string& line1, const std::string& line2);
const std::string& screen_banner1();
const std::string& screen_banner2();

void screen_reset();
