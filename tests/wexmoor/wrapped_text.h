// Finding a message in Wexmoor's output, where error texts are wrapped at 76 columns. Only the
// wrapping is undone: a line that ends where the text has a run of blanks stands for the blanks
// left out at the break, and a full line of 76 characters may break a longer word. Every other blank
// and line end of the text must be there as it stands.
#pragma once

#include <string>

namespace wxtest {

inline constexpr size_t kWrapColumns = 76;

inline bool matchesWrappedAt(const std::string& out, size_t i, size_t lineStart, const std::string& text) {
    for (size_t j = 0; j < text.size();) {
        if (i >= out.size()) return false;
        if (out[i] == text[j]) {
            if (out[i] == '\n') lineStart = i + 1;
            ++i, ++j;
            continue;
        }
        if (out[i] != '\n' || i - lineStart > kWrapColumns) return false;
        if (text[j] == ' ') {
            while (j < text.size() && text[j] == ' ') ++j;  // the blanks at the break
        } else if (i - lineStart != kWrapColumns || j == 0 || text[j - 1] == ' ') {
            return false;  // a word is broken only by a full line
        }
        lineStart = ++i;
    }
    return true;
}

inline bool holdsWrapped(const std::string& out, const std::string& text) {
    if (text.empty()) return true;
    for (size_t at = 0, lineStart = 0; at < out.size(); ++at) {
        if (matchesWrappedAt(out, at, lineStart, text)) return true;
        if (out[at] == '\n') lineStart = at + 1;
    }
    return false;
}

}  // namespace wxtest
