// The message numbers of Wexmoor and what the program passes to each.
#pragma once

#include <cstdint>
#include <string>

// What the program does with a message's text.
struct msgsig {
    uint32_t first, last;  // a range of numbers (first == last for one message)
    const char* args;      // argument kinds in order ("" none); nullptr: used as plain text only
    const char* use;       // what the message is for
};

// The row of a language-0 number, or nullptr when the program never uses that number.
const msgsig* msgsig_find(uint32_t number);
// Every row, ended by a row with first = last = 0 and args = nullptr.
const msgsig* msgsig_table();

// Checks that the conversions of a format take at most the arguments `kinds` and each of the
// matching kind; "%n", wide, floating-point and pointer conversions are refused. Returns 0, or -1
// with the reason in `why`.
int msg_check_format(const char* text, const char* kinds, std::string& why);

// Message numbers used by the program's own code, by name.
enum : uint32_t {
    MSG_VERSION = 0x20,
    MSG_PAGER_PROMPT = 0x1410,
    MSG_BANNER = 0x1500,
    MSG_BANNER2 = 0x1501,
    MSG_HELP_FIRST = 0x1502,
    MSG_HELP_LIMIT = 0x1600,
    MSG_DEVTYPE_FIRST = 0x2000,
    MSG_DEVTYPE_DEFAULT = 0x2020,
    MSG_DEVTYPE_LIMIT = 0x2021,
    MSG_FMT_MYERROR = 0x2041,
    MSG_FMT_SYSTEM = 0x2042,
    MSG_FMT_OSERROR = 0x2043,
    MSG_FMT_ASPISTAT = 0x2044,
    MSG_FMT_HASTAT = 0x2045,
    MSG_FMT_STAT = 0x2046,
    MSG_FMT_SENSE = 0x2047,
    MSG_FMT_SENSEKEY = 0x2048,
    MSG_CRTERR_FIRST = 0x2100,
    MSG_CRTERR_OTHER = 0x21FF,
    MSG_MYERR_FIRST = 0x2300,
    MSG_MYERR_OTHER = 0x23FF,
    MSG_FWSTATE_FIRST = 0x2400,
    MSG_FWSTATE_LIMIT = 0x240A,
    MSG_UPDMARK_FIRST = 0x2500,
    MSG_UPDMARK_LIMIT = 0x2505,
    MSG_ERROR_PREFIX = 0x3000,
};
