// The one wildcard language of Wexmoor: "?", "*", character sets, brace alternatives, the backquote
// as escape character, case folding, path rules and pattern lists; file search; the compiler of
// InquiryStd patterns and the checker of hexadecimal patterns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#define WM_ESCAPE 0x01    // the backquote makes the next character literal
#define WM_COLONLIST 0x02 // a list separated by ":"
#define WM_SEMILIST 0x04  // a list separated by ";"
#define WM_SETS 0x08      // [...] character sets with ranges a-z
#define WM_QUESTION 0x10  // "?" matches one character
#define WM_STAR 0x20      // "*" matches any run
#define WM_BRACES 0x40    // {a,b} alternatives, nesting
#define WM_NOCASE 0x80    // both sides folded to lower case
#define WM_BACKSLASH 0x100  // a backslash counts as "/"
#define WM_NOSLASH 0x200  // "?" and "*" never match "/"
#define WM_NOCOLON 0x400  // "?" and "*" never match ":"

#define MATCH_SIMPLE 0x79
#define MATCH_NOCASE 0xF9
#define MATCH_PATH 0x1FD

#define WX_ESCAPE_CHAR '`'
#define PATTERN_MAX 512

int wildmatch(int flags, const char* pattern, const char* text);

// Calls `action` for every alternative of a pattern (each list element, each brace alternative);
// returns the sum of its results, a negative result at once, or -1 with a program error (a pattern
// of more than 4096 alternatives is one).
typedef std::function<int(const char* alternative)> pattern_action;
int pattern_expand(int flags, const char* pattern, const pattern_action& action);

// The count of alternatives that match (above 0: a match), or -1 for a malformed pattern.
int match_simple(const char* pattern, const char* text);
int match_nocase(const char* pattern, const char* text);
int match_path(const char* pattern, const char* text);

// The count of file-system entries a path pattern matches; the first one found (or the pattern,
// when none) goes to `result` (260 characters). -1 for a malformed pattern.
int findunique(const char* pattern, char* result);

// Builds the INQUIRY data an InquiryStd value ("Tape:" or "Changer:" and a pattern) stands for;
// returns the count of pattern bytes, or -1 with a program error. `buf` may be null.
int compile_inquiry_pattern(const char* value, uint8_t* buf, size_t size);
// Checks a hexadecimal pattern; a fault ends the program with the ini prefix.
void parse_hex_pattern(const char* pattern);
// Reads an integer below 255, blanks, and ":" from *cursor and moves past them; -1 on a fault.
int read_number_prefix(const char** cursor);

// Integers as the command line and the ini file write them: decimal, 0x hexadecimal, 0b binary or
// leading-0 octal, with an optional sign, the whole text consumed. False when malformed.
bool parse_integer(const char* text, int32_t* value);

// A directory and a name joined with a backslash unless the directory ends in a separator or a
// drive colon ("" joins to the name alone).
#include <string>
std::string path_join(const std::string& dir, const std::string& name);
// The name after the last separator or drive colon.
const char* path_basename(const char* path);
