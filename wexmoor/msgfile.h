// The message file "Wexmoor.msg": its reader, the lookup of texts by number and the formatting of
// a message with the arguments the program passes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wexmoor/msgtable.h"
#include "wexmoor/wxformat.h"

#define MSG_TEXT_MAX 2048  // the shared text buffer; longer texts are cut

struct msgentry {
    uint32_t number;   // bits 0-19 the message, bits 20-23 the alternate language
    long line;         // the line where the entry's number began
    std::string text;  // as read, before links
};

// Reads and checks the whole file; fatal (exit code 4) on an open error, a syntax error, a wrong
// version or a text whose conversions do not fit what the program passes.
void msgfile_load(const char* path);
bool msgfile_loaded();
const char* msgfile_path();
long msgfile_line();  // the line being read (syntax-error prefix)
uint32_t msgfile_codepage();
const std::vector<msgentry>& msgfile_entries();

// The text of a message after its links, in a shared buffer. msg_text: fatal when missing.
const char* msg_text(uint32_t number);
const char* msg_find(uint32_t number);
// The next entry in file order while its number is below `limit`; nullptr otherwise.
const char* msg_next(uint32_t limit, uint32_t* number);
// The text of one entry after its links, and the count of characters cut to fit the buffer.
std::string msg_resolve(const msgentry& e, size_t* dropped);

// Converts bytes 0xA0-0xFF read as ISO 8859-1 to code page 437 or 850 (others unchanged).
unsigned char msg_convert_latin1(unsigned char c, uint32_t codepage);

// Whether the arguments a call passes are those the message table declares for `number`.
bool msg_args_declared(uint32_t number, const char* kinds);
void msg_args_fault(uint32_t number, const char* kinds);

// A message formatted with its arguments. A missing message is fatal (msg_format) or gives false
// (msg_format_find).
template <class... A>
std::string msg_format(uint32_t number, const A&... a) {
    std::string fmt = msg_text(number);
    const char* kinds = wx_kinds<A...>();
    if (!msg_args_declared(number, kinds)) {
        msg_args_fault(number, kinds);
        return fmt;
    }
    return wx_sprintf(fmt.c_str(), a...);
}

template <class... A>
bool msg_format_find(std::string& out, uint32_t number, const A&... a) {
    const char* t = msg_find(number);
    if (!t) return false;
    std::string fmt = t;
    const char* kinds = wx_kinds<A...>();
    if (!msg_args_declared(number, kinds)) {
        msg_args_fault(number, kinds);
        out = fmt;
        return true;
    }
    out = wx_sprintf(fmt.c_str(), a...);
    return true;
}

// Forgets the loaded file (tests).
void msgfile_reset();
