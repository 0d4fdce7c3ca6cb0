// The console: the screen buffer of character cells with colour attributes, the cursor, console
// text output and key input, as the Windows console API offers them.
//
// The screen buffer is a model held in the current context (ReadConsoleOutput reads back what was
// written, filled and scrolled). Where the console's output descriptor is a terminal, every change
// is drawn on it with ANSI escape sequences (characters in the console's output code page, 437
// unless the setting "console.codepage" says 850, converted to UTF-8), and keys are read from its
// input descriptor in raw mode, arrows and function keys arriving as _getch gives them on Windows
// (0xE0 or 0 and a code). Without a terminal the screen-buffer calls fail with ERROR_INVALID_HANDLE,
// as they do on Windows for redirected handles; tests attach a model of a given size instead.
//
// Output waits for the terminal to take it, however slowly it is read. A terminal that takes
// nothing (its output stopped, its session hung) never keeps the program from its end: once the
// end is asked for (endProgramOnSignals), the terminal's output is given up where it would wait, and
// all later output is dropped (the screen buffer still has it); while the program holds its end
// (holdProgramEnd), only once the reader took nothing for 10 s. The end itself comes at the program's
// next wait (a key read, Sleep).
//
// The console calls take the standard handles of GetStdHandle while their descriptors reach the
// console, and the console's own handles (CONSOLE_INPUT_HANDLE_VALUE, CONSOLE_OUTPUT_HANDLE_VALUE).
#pragma once

#include "platform/win32/types.h"

typedef struct _COORD {
    SHORT X;
    SHORT Y;
} COORD, *PCOORD;

typedef struct _SMALL_RECT {
    SHORT Left;
    SHORT Top;
    SHORT Right;
    SHORT Bottom;
} SMALL_RECT, *PSMALL_RECT;

typedef struct _CHAR_INFO {
    union {
        WCHAR UnicodeChar;
        CHAR AsciiChar;
    } Char;
    WORD Attributes;
} CHAR_INFO, *PCHAR_INFO;

typedef struct _CONSOLE_SCREEN_BUFFER_INFO {
    COORD dwSize;
    COORD dwCursorPosition;
    WORD wAttributes;
    SMALL_RECT srWindow;
    COORD dwMaximumWindowSize;
} CONSOLE_SCREEN_BUFFER_INFO, *PCONSOLE_SCREEN_BUFFER_INFO;

typedef struct _CONSOLE_CURSOR_INFO {
    DWORD dwSize;
    BOOL bVisible;
} CONSOLE_CURSOR_INFO, *PCONSOLE_CURSOR_INFO;

#define FOREGROUND_BLUE 0x0001
#define FOREGROUND_GREEN 0x0002
#define FOREGROUND_RED 0x0004
#define FOREGROUND_INTENSITY 0x0008
#define BACKGROUND_BLUE 0x0010
#define BACKGROUND_GREEN 0x0020
#define BACKGROUND_RED 0x0040
#define BACKGROUND_INTENSITY 0x0080

// Console modes (GetConsoleMode).
#define ENABLE_PROCESSED_INPUT 0x0001
#define ENABLE_LINE_INPUT 0x0002
#define ENABLE_ECHO_INPUT 0x0004
#define ENABLE_PROCESSED_OUTPUT 0x0001
#define ENABLE_WRAP_AT_EOL_OUTPUT 0x0002

#define CONSOLE_INPUT_HANDLE_VALUE ((HANDLE)(ULONG_PTR)3)
#define CONSOLE_OUTPUT_HANDLE_VALUE ((HANDLE)(ULONG_PTR)7)

BOOL GetConsoleScreenBufferInfo(HANDLE hConsoleOutput, PCONSOLE_SCREEN_BUFFER_INFO lpConsoleScreenBufferInfo);
BOOL SetConsoleCursorPosition(HANDLE hConsoleOutput, COORD dwCursorPosition);
BOOL GetConsoleCursorInfo(HANDLE hConsoleOutput, PCONSOLE_CURSOR_INFO lpConsoleCursorInfo);
BOOL SetConsoleCursorInfo(HANDLE hConsoleOutput, const CONSOLE_CURSOR_INFO* lpConsoleCursorInfo);
BOOL SetConsoleTextAttribute(HANDLE hConsoleOutput, WORD wAttributes);
BOOL WriteConsoleOutputA(HANDLE hConsoleOutput, const CHAR_INFO* lpBuffer, COORD dwBufferSize, COORD dwBufferCoord,
                         PSMALL_RECT lpWriteRegion);
BOOL ReadConsoleOutputA(HANDLE hConsoleOutput, PCHAR_INFO lpBuffer, COORD dwBufferSize, COORD dwBufferCoord,
                        PSMALL_RECT lpReadRegion);
inline BOOL WriteConsoleOutput(HANDLE h, const CHAR_INFO* b, COORD s, COORD c, PSMALL_RECT r) {
    return WriteConsoleOutputA(h, b, s, c, r);
}
inline BOOL ReadConsoleOutput(HANDLE h, PCHAR_INFO b, COORD s, COORD c, PSMALL_RECT r) {
    return ReadConsoleOutputA(h, b, s, c, r);
}
BOOL WriteConsoleOutputCharacterA(HANDLE hConsoleOutput, LPCSTR lpCharacter, DWORD nLength, COORD dwWriteCoord,
                                  LPDWORD lpNumberOfCharsWritten);
BOOL WriteConsoleOutputAttribute(HANDLE hConsoleOutput, const WORD* lpAttribute, DWORD nLength, COORD dwWriteCoord,
                                 LPDWORD lpNumberOfAttrsWritten);
BOOL FillConsoleOutputCharacterA(HANDLE hConsoleOutput, CHAR cCharacter, DWORD nLength, COORD dwWriteCoord,
                                 LPDWORD lpNumberOfCharsWritten);
inline BOOL FillConsoleOutputCharacter(HANDLE h, CHAR c, DWORD n, COORD at, LPDWORD done) {
    return FillConsoleOutputCharacterA(h, c, n, at, done);
}
BOOL FillConsoleOutputAttribute(HANDLE hConsoleOutput, WORD wAttribute, DWORD nLength, COORD dwWriteCoord,
                                LPDWORD lpNumberOfAttrsWritten);
// Moves a rectangle; the cells it leaves (inside the clip rectangle) take the fill cell.
BOOL ScrollConsoleScreenBufferA(HANDLE hConsoleOutput, const SMALL_RECT* lpScrollRectangle,
                                const SMALL_RECT* lpClipRectangle, COORD dwDestinationOrigin, const CHAR_INFO* lpFill);
inline BOOL ScrollConsoleScreenBuffer(HANDLE h, const SMALL_RECT* s, const SMALL_RECT* c, COORD d, const CHAR_INFO* f) {
    return ScrollConsoleScreenBufferA(h, s, c, d, f);
}
// Text at the cursor, with the processed-output rules (line feed, carriage return, backspace, tab,
// bell) and scrolling at the bottom.
BOOL WriteConsoleA(HANDLE hConsoleOutput, const VOID* lpBuffer, DWORD nNumberOfCharsToWrite,
                   LPDWORD lpNumberOfCharsWritten, LPVOID lpReserved);
inline BOOL WriteConsole(HANDLE h, const VOID* b, DWORD n, LPDWORD done, LPVOID r) {
    return WriteConsoleA(h, b, n, done, r);
}
// TRUE for a console handle whose descriptor reaches the console (a terminal or the test model).
BOOL GetConsoleMode(HANDLE hConsoleHandle, LPDWORD lpMode);
BOOL SetConsoleMode(HANDLE hConsoleHandle, DWORD dwMode);
UINT GetConsoleOutputCP();
UINT GetConsoleCP();

namespace pf::win32::console {

// Key input of the console, as the C run-time's console I/O gives it to a console program: kbhit
// tells whether a key is waiting, getch reads one without echo. Extended keys give 0xE0 (or 0 for
// function keys) and then their code. At the end of the input getch returns -1.
int kbhit();
int getch();

// The console handle a standard handle number (STD_INPUT_HANDLE, STD_OUTPUT_HANDLE,
// STD_ERROR_HANDLE) stands for when its descriptor reaches the console, else nullptr.
HANDLE stdHandle(DWORD which);

// Which console the current context has. By default the console is the terminal on descriptors 0
// and 1 when they are terminals.
void attachTerminal(int inFd, int outFd);
// A console without a terminal (tests): a screen buffer of the given size; keys come from
// pushKeys.
void attachModel(int cols, int rows);
void pushKeys(const char* bytes, size_t n);
void detach();

}  // namespace pf::win32::console
