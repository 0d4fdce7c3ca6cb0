// Error reporting: the error word, the error classes and their texts, the one pending error and
// the built-in code-to-text tables.
#pragma once

#include <cstdint>
#include <string>

#include "wexmoor/msgfile.h"
#include "wexmoor/wxformat.h"
#include "wexmoor/wxstate.h"

// The error word: bits 0-7 the exit code (not 0: report, then end with it), bits 8-10 the class.
#define ERR_EXITMASK 0x00FF
#define ERR_CLASSMASK 0x0700
#define ERRCLASS_SYSTEM 0x0100    // C-library error number
#define ERRCLASS_OSERROR 0x0200   // last system error code
#define ERRCLASS_MYERROR 0x0300   // program error code
#define ERRCLASS_ASPISTAT 0x0400  // ASPI request-block status
#define ERRCLASS_HASTAT 0x0500    // host-adapter status
#define ERRCLASS_STAT 0x0600      // SCSI status and sense data
#define ERRCLASS_LAST 0x0700      // the class of the last failed device command
#define ERR_MSGFILE 0x0800        // prefix "%s(%ld): Message file syntax error: "
#define ERR_INIFILE 0x1000        // prefix "%s: [%s]: "
#define ERR_PREFIX 0x2000         // prefix "%s error: " (message 0x3000)
#define ERR_LOGNOW 0x4000         // write to the log at once, keep nothing pending

// Program error codes (their texts are messages 0x2300 plus the code).
enum {
    MYERR_NOFILE = 5,
    MYERR_NODIR = 6,
    MYERR_SEVERAL = 12,
    MYERR_PATTERN_LONG = 13,
    MYERR_PATTERN_ALTERNATIVES = 14,
    MYERR_BRACES = 15,
    MYERR_TIMEOUT = 16,
    MYERR_ABANDONED = 17,
    MYERR_WAITFAIL = 18,
    MYERR_DEVTYPE = 19,
    MYERR_EMPTY_INQUIRY = 20,
    MYERR_HEX_EOF = 21,
    MYERR_HEX_COUNT = 23,
    MYERR_HEX_ADDRESS = 24,
    MYERR_HEX_TYPE = 25,
    MYERR_HEX_DATA = 26,
    MYERR_HEX_CHECKFIELD = 27,
    MYERR_HEX_TRAILING = 28,
    MYERR_HEX_CHECKSUM = 29,
    MYERR_HEX_SEQUENCE = 30,
    MYERR_HEX_ENDDATA = 31,
    MYERR_HEX_SEGMENT = 32,
    MYERR_HEX_UNKNOWN = 33,
};

// The values the classes report. The transport fills the device part after each failed command.
struct wx_errvalues {
    int lastclass;        // class of the last failed device command (ERRCLASS_...)
    uint32_t aspistat;
    uint32_t hastat;
    uint32_t scsistat;
    uint8_t sense[18];
    int senselen;         // 0 or 18
    uint32_t oserror;     // the system error code of a failed pass-through call
};
extern wx_errvalues wx_lastfail;
extern int wx_myerror;  // the last program error code

// Records a program error code; returns -1.
int set_myerror(int code);

// The text of a class (empty for class 0); the C-library and system error values stay as they were.
std::string format_error(uint32_t word);
// The same, with the device values taken from a saved record instead of the last failure.
std::string format_error_from(uint32_t word, const wx_errvalues& v, int crterrno, uint32_t oserror);

// The text of a C-library error number (messages 0x2100 on).
std::string crterror_text(int code);
// The class text of a C-library error (class 1, "System error %d: %s") of a host error number.
std::string system_error_text(int host_errno);

// Reporting. Each returns -1. The text is: the prefixes, the formatted text, and ": " and the class
// text (just the class text when nothing was before it).
int error_report_text(uint32_t word, const std::string& text);
[[noreturn]] void error_exit_text(uint32_t word, const std::string& text);

template <class... A>
int error_report(uint32_t word, const char* fmt, const A&... a) {
    return error_report_text(word, wx_format(fmt, a...));
}
template <class... A>
[[noreturn]] void error_exit(uint32_t word, const char* fmt, const A&... a) {
    error_exit_text(word, wx_format(fmt, a...));
}
template <class... A>
int error_report_msg(uint32_t word, uint32_t number, const A&... a) {
    return error_report_text(word, msg_format(number, a...));
}
template <class... A>
[[noreturn]] void error_exit_msg(uint32_t word, uint32_t number, const A&... a) {
    error_exit_text(word, msg_format(number, a...));
}
// A message with the error prefix and exit code 4, kept pending.
template <class... A>
int error_msg(uint32_t number, const A&... a) {
    return error_report_msg(ERR_PREFIX | EXIT_WX_ERROR, number, a...);
}

// The text of a failure to use a file that is refused for its kind or size: `text` as it stands,
// with the class text of the C-library error that the refusal stands for when one is given (the
// file was never opened, so that error alone would not say why), then, on a line of its own, the
// file and what keeps it from being used ("\"F\" is a FIFO (named pipe), not a file").
std::string refused_file_text(const std::string& text, const std::string& file, const std::string& why,
                              int host_errno = 0);

// Replaces the built-in error prefix "%s error: " (message 0x3000).
void error_set_prefix_format(const std::string& fmt);
void errors_reset();

// The pending error.
bool error_pending();
const std::string& error_pending_text();
int error_pending_exit();
void error_clear();
// Makes the pending exit code `code` (autoupdate's outcome) without changing the text.
void error_set_exit(int code);
// The pending text has been written to the console and the log (a dialog without the window shows
// it in place of its help): error_print then prints it no more, so the end of the program does not
// repeat it. A new report clears the mark.
void error_mark_shown();

// error_print destinations and options.
#define EP_SCREEN 0x01   // screen and log
#define EP_LOG 0x02      // log only
#define EP_CONSOLE 0x04  // console only
#define EP_INDENT 0x08   // 70 columns, indented by 6
#define EP_KEEP 0x10     // keep the text pending
void error_print(int how);

// The built-in code-to-text tables.
const char* cdb_name(int opcode);
const char* scsi_status_name(int status);
const char* sense_key_name(int key);
const char* aspi_status_name(int status);
const char* ha_status_name(int status);
const char* device_type_builtin_name(int peripheral);

// Names from the message file, built on first use: device types (0-31), firmware states (0-9),
// update marks (0-4).
const char* device_type_name(int peripheral);
const char* fwstate_name(int state);
const char* updmark_name(int mark);
