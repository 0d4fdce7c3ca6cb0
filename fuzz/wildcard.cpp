// Wexmoor's wildcard language: a pattern (and a text) as the ini file, the command line (-s) and the
// file search give them, through every reader of it: the matchers with each flag set, the
// alternative expansion, the InquiryStd compiler, the hex-pattern checker, the number readers and
// the file search (kept inside the scratch folder).
//
// Input: two bytes of matcher flags, then the pattern up to a zero byte, then the text.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "fuzz/wexmoor_common.h"
#include "wexmoor/wildcard.h"
#include "wexmoor/wxstate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int flags = (data[0] << 8 | data[1]) & 0x7FF;
    const char* begin = reinterpret_cast<const char*>(data + 2);
    const char* end = reinterpret_cast<const char*>(data + size);
    const char* zero = static_cast<const char*>(std::memchr(begin, 0, static_cast<size_t>(end - begin)));
    const std::string pattern(begin, zero ? zero : end);
    const std::string text = zero ? std::string(zero + 1, end) : std::string();

    vrkfuzz::Session session;
    vrkfuzz::WexmoorSession wexmoor;
    (void)wildmatch(flags, pattern.c_str(), text.c_str());
    for (auto matcher : {match_simple, match_nocase, match_path}) {
        int r = matcher(pattern.c_str(), text.c_str());
        if (r < -1) vrkfuzz::fail("a matcher gave a count below -1");
    }
    int alternatives = 0;
    (void)pattern_expand(flags, pattern.c_str(), [&](const char* a) {
        if (std::strlen(a) > 0x100000) vrkfuzz::fail("an alternative beyond any pattern's size");
        return ++alternatives < 100000 ? 1 : -1;
    });
    uint8_t inquiry[256];
    int n = compile_inquiry_pattern(pattern.c_str(), inquiry, sizeof inquiry);
    if (n > static_cast<int>(sizeof inquiry) - 8) vrkfuzz::fail("a compiled InquiryStd longer than its buffer");
    vrkfuzz::WexmoorSession::run([&] { parse_hex_pattern(pattern.c_str()); });
    const char* cursor = text.c_str();
    (void)read_number_prefix(&cursor);
    if (cursor < text.c_str() || cursor > text.c_str() + text.size()) vrkfuzz::fail("a number read moved outside its text");
    int32_t value;
    (void)parse_integer(text.c_str(), &value);
    (void)path_basename(text.c_str());
    (void)path_join(pattern, text);

    // The file search lists folders: a pattern without dots (no "..") and without list separators
    // (every element a path of its own) stays inside the scratch folder.
    if (!pattern.empty() && pattern.find_first_of(".;:") == std::string::npos) {
        char result[WX_PATH_MAX + 1];
        (void)findunique(("C:\\" + pattern).c_str(), result);
        if (std::strlen(result) > WX_PATH_MAX) vrkfuzz::fail("a search result longer than a path");
    }
    return 0;
}
