// Where Wexmoor's text goes: the log file of -l, the screen (the full-screen window, the pager or
// standard output) and the status lines.
#pragma once

#include <string>

#include "wexmoor/msgfile.h"
#include "wexmoor/wxformat.h"

#define OUT_BUFFER 2048    // one formatted output text
#define PAGER_BUFFER 1024  // one formatted pager text

// The log. The name is a path only: a leading "+" appends to an existing log.
void log_set_name(const char* name);
int log_open();      // 0 when the log is open
void log_close();    // closed around traced device commands; the next line reopens it (appending)
bool log_is_open();
void log_write(const std::string& text);
// The error (errno) of the first write, flush or close of the log that failed, 0 when none did;
// the log takes no line after it.
int log_failure();

template <class... A>
void log_printf(const char* fmt, const A&... a) {
    log_write(wx_format(fmt, a...));
}

// The screen without the log: the full-screen window, else the pager for paging verbs, else
// standard output.
void screen_write(const std::string& text);
// The log and the screen.
void out_write(const std::string& text);
// Text that must be seen (an error) on the screen; on standard error instead once standard output
// drops what it is given (a write of it failed, or its reader went away).
void notice_write(const std::string& text);

template <class... A>
void out_printf(const char* fmt, const A&... a) {
    std::string t = wx_format(fmt, a...);
    if (t.size() > OUT_BUFFER - 1) t.resize(OUT_BUFFER - 1);
    out_write(t);
}
// A message formatted with its arguments, to the log and the screen.
template <class... A>
void out_msg(uint32_t number, const A&... a) {
    std::string t = msg_format(number, a...);
    if (t.size() > OUT_BUFFER - 1) t.resize(OUT_BUFFER - 1);
    out_write(t);
}

// Standard output with the "--More--" pager when standard input and output are both consoles.
void pager_vprintf(const std::string& text);
template <class... A>
void pager_printf(const char* fmt, const A&... a) {
    std::string t = wx_format(fmt, a...);
    if (t.size() > PAGER_BUFFER - 1) t.resize(PAGER_BUFFER - 1);
    pager_vprintf(t);
}
// Replaces the built-in pager prompt (message 0x1410).
void pager_set_prompt(const std::string& prompt);
// Standard output directly (console or file), unpaged.
void stdout_write(const std::string& text);

// A status text: in full-screen mode on row 1 in yellow, else printed with a line feed.
void status_text(const std::string& text);
void status_clear();
template <class... A>
void status_message(uint32_t number, const A&... a) {
    if (number == 0) {
        status_clear();
        return;
    }
    status_text(msg_format(number, a...));
}

// Forgets the log and the pager counts (tests).
void output_reset();
