#include "wexmoor/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "wexmoor/entry.h"
#include "wexmoor/port.h"
#include "wexmoor/screen.h"
#include "wexmoor/wxstate.h"

namespace {

struct logstate {
    std::string name;       // after an optional leading "+"
    bool named = false;     // a name was given (and not empty)
    bool first_open = true; // the next open is the first of the run
    const char* mode = "wb";  // the log holds the bytes as the program formats them
    FILE* file = nullptr;
    bool wrote = false;     // the first text of the run was written
    bool opened = false;    // it was open once
    int failed = 0;         // the error of the first write that failed: later lines are dropped
};
logstate& lg() {
    static logstate s;
    return s;
}

struct pagerstate {
    int col = 0;
    int lines = 0;
    int due = 24;  // the line count at which the next prompt is shown
    std::string prompt = "--More-- <Enter>|<Space>|<Q> ";
};
pagerstate& pg() {
    static pagerstate s;
    return s;
}

// Keeps the C-library error value and the system error code across log output.
struct keep_errors {
    int e = errno;
    uint32_t last = port_last_error();
    ~keep_errors() {
        errno = e;
        port_set_last_error(last);
    }
};

void pager_prompt() {
    auto& p = pg();
    port_stdout_write(p.prompt.data(), p.prompt.size());
    port_stdout_flush();
    for (;;) {
        int k = key_wait();
        if (k == ' ' || k == KEY_CTRL_D) {
            p.due = p.lines + 20;
            break;
        }
        if (k == KEY_ENTER || k == 'j') {
            p.due = p.lines + 1;
            break;
        }
        if (k == 'q' || k == 'Q' || k == KEY_ESC || k == KEY_EOF || k == 0x1A) {
            std::string erase = wx_format("\r%*s\r", static_cast<int>(p.prompt.size()), "");
            port_stdout_write(erase.data(), erase.size());
            port_stdout_flush();
            do_exit(EXIT_WX_QUIT);
        }
    }
    std::string erase = wx_format("\r%*s\r", static_cast<int>(p.prompt.size()), "");
    port_stdout_write(erase.data(), erase.size());
}

}  // namespace

void log_set_name(const char* name) {
    log_close();
    auto& l = lg();
    l.name = name ? name : "";
    l.named = false;
    l.first_open = true;
    l.mode = "wb";
}

int log_open() {
    auto& l = lg();
    if (l.file) return 0;
    if (l.first_open) {
        l.first_open = false;
        if (!l.name.empty() && l.name[0] == '+') {
            l.name.erase(0, 1);
            l.mode = "ab";
        }
        l.named = !l.name.empty();
    }
    if (!l.named) return -1;
    l.file = port_fopen(l.name.c_str(), l.mode);
    if (!l.file) return -1;
    l.opened = true;
    // A reopen never truncates what this run has written.
    l.mode = "ab";
    std::setvbuf(l.file, nullptr, _IOFBF, 2048);
    return 0;
}

namespace {
void note_log_failure(int err) {
    auto& l = lg();
    if (!l.failed) l.failed = err ? err : EIO;
}
}  // namespace

void log_close() {
    auto& l = lg();
    // What only the close writes out, or reports, counts as a write.
    if (l.file && std::fclose(l.file) != 0) note_log_failure(errno);
    l.file = nullptr;
}

bool log_is_open() { return lg().file != nullptr; }

int log_failure() { return lg().failed; }

void log_write(const std::string& text) {
    keep_errors keep;
    auto& l = lg();
    if (l.failed) return;
    if (!l.file && log_open() != 0) {
        // A log that was open cannot take the run's later lines.
        if (l.opened) note_log_failure(errno);
        return;
    }
    if (!l.wrote) {
        std::fputc('\n', l.file);
        l.wrote = true;
    }
    std::fwrite(text.data(), 1, text.size(), l.file);
    if (std::fflush(l.file) != 0 || std::ferror(l.file)) note_log_failure(errno);
}

void stdout_write(const std::string& text) { port_stdout_write(text.data(), text.size()); }

void pager_vprintf(const std::string& text) {
    if (!(port_stdin_is_console() && port_stdout_is_console())) {
        stdout_write(text);
        return;
    }
    auto& p = pg();
    std::string run;
    for (char ch : text) {
        if (p.lines >= p.due) {
            port_stdout_write(run.data(), run.size());
            run.clear();
            pager_prompt();
        }
        run += ch;
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\t') {
            p.col = (p.col / 8 + 1) * 8;
        } else if (c == '\r' || c == '\b') {
            p.col = 0;
        } else if (c != '\a' && c != '\n') {
            ++p.col;
        }
        if (c == '\n' || p.col > 79) {
            ++p.lines;
            p.col = 0;
        }
    }
    port_stdout_write(run.data(), run.size());
    port_stdout_flush();
}

void pager_set_prompt(const std::string& prompt) { pg().prompt = prompt; }

void screen_write(const std::string& text) {
    if (wx.fullscreen) {
        win_write_wrapped(main_window(), text);
    } else if (wx.verbflags & VF_PAGER) {
        pager_vprintf(text);
    } else {
        stdout_write(text);
    }
}

void out_write(const std::string& text) {
    log_write(text);
    screen_write(text);
}

void notice_write(const std::string& text) {
    if (!wx.fullscreen && port_stdout_lost())
        port_stderr_write(text);
    else
        screen_write(text);
}

void status_text(const std::string& text) {
    if (wx.fullscreen) {
        std::string t = text.substr(0, 80);
        while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
        con_status_line(1, 0, ATTR_YELLOW, t.c_str());
        return;
    }
    if (text.empty() || text.back() != '\n')
        out_write(text + "\n");
    else
        out_write(text);
}

void status_clear() {
    if (wx.fullscreen) con_status_line(1, 0, ATTR_NORMAL, nullptr);
}

void output_reset() {
    log_close();
    lg() = logstate{};
    pg() = pagerstate{};
}
