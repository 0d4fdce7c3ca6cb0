/*
 * Converts between 8-bit text in a handful of code pages and UTF-16, both as whole-string helpers
 * and as the Win32 calls. Each request resolves its code page number to a conversion kind and, for
 * three pages, a 128-entry table; decode() and encode() then do the work and note malformed input
 * or substituted characters in a Status. The string helpers drop that Status, while the Win32
 * calls turn it into error codes and flags. The tables and the reverse maps built from them on
 * first use are the only shared data, and nothing changes them afterwards.
 */
#include "platform/win32/codepages.h"

#include <cstring>
#include <unordered_map>

#include "platform/win32/errors.h"

namespace pf::win32 {

namespace {

// Bytes 0x80..0xFF of each single-byte code page (0x00..0x7F are ASCII in all of them).
// Windows-1252 leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D undefined and maps them to the C1 controls.
const char16_t k1252[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D,
    0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A,
    0x0153, 0x009D, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9,
    0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5,
    0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3,
    0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1,
    0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD,
    0x00FE, 0x00FF};

// Indexed by byte minus 0x80, as the other tables are: byte 0x82 reads entry 2, U+00E9.
// reverseOf() derives the opposite direction from the same entries, so one edit changes both.
const char16_t k437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC,
    0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310,
    0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
    0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF,
    0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2,
    0x25A0, 0x00A0};

const char16_t k850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC,
    0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00F8,
    0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE,
    0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
    0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF,
    0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2,
    0x25A0, 0x00A0};

enum class Kind { Table, Latin1, Ascii, Utf8, Unsupported };

UINT canonical(UINT cp) {
    if (cp == CP_ACP || cp == CP_THREAD_ACP) return 1252;
    if (cp == CP_OEMCP) return 437;
    return cp;
}

// Writes *table only when the result is Kind::Table, so callers must not read the pointer for any
// other kind.
Kind kindOf(UINT cp, const char16_t** table) {
    switch (canonical(cp)) {
        case 1252: *table = k1252; return Kind::Table;
        case 437: *table = k437; return Kind::Table;
        case 850: *table = k850; return Kind::Table;
        case 28591: return Kind::Latin1;
        case 20127: return Kind::Ascii;
        case CP_UTF8: return Kind::Utf8;
        default: return Kind::Unsupported;
    }
}

// The nearest plain character of a Latin-1 character, or 0.
char bestFit(char16_t c) {
    // The index is the code point minus the start of the range, so each string needs exactly one
    // letter per character: 30 here and 23 below. U+00C9 gives index 9, an 'E'.
    static const char* upper = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUY";  // U+00C0..U+00DD
    static const char* lowerTbl = "aaaaaaaceeeeiiiidnooooo";       // U+00E0..U+00F6
    if (c >= 0xC0 && c <= 0xDD) return upper[c - 0xC0];
    if (c >= 0xE0 && c <= 0xF6 && c != 0xF7) return lowerTbl[c - 0xE0];
    switch (c) {
        case 0xF8: return 'o';
        case 0xF9: case 0xFA: case 0xFB: case 0xFC: return 'u';
        case 0xFD: case 0xFF: return 'y';
        case 0xA0: return ' ';
        case 0xA1: return '!';
        case 0xA2: return 'c';
        case 0xA5: return 'Y';
        case 0xA6: return '|';
        case 0xA9: return 'c';
        case 0xAB: return '<';
        case 0xAD: return '-';
        case 0xAE: return 'R';
        case 0xB2: return '2';
        case 0xB3: return '3';
        case 0xB7: return '.';
        case 0xB9: return '1';
        case 0xBB: return '>';
        case 0x2018: case 0x2019: return '\'';
        case 0x201C: case 0x201D: return '"';
        case 0x2013: case 0x2014: return '-';
        default: return 0;
    }
}

// Maps UTF-16 units back to the bytes 0x80..0xFF of one table; for k1252, U+0160 is entry 10 and
// so gives 0x8A. Any pointer other than k1252 and k437 gets the map of k850, so only tables from
// kindOf() may be passed.
const std::unordered_map<char16_t, unsigned char>& reverseOf(const char16_t* table) {
    static const auto build = [](const char16_t* t) {
        std::unordered_map<char16_t, unsigned char> m;
        for (int i = 0; i < 128; ++i) m.emplace(t[i], static_cast<unsigned char>(0x80 + i));
        return m;
    };
    static const auto r1252 = build(k1252), r437 = build(k437), r850 = build(k850);
    return table == k1252 ? r1252 : table == k437 ? r437 : r850;
}

struct Status {
    bool invalid = false;      // malformed input
    bool usedDefault = false;  // a character had no equivalent
};

// Bad input does not stop the conversion: it is substituted, st.invalid is set and decoding goes
// on, which leaves the caller to decide whether that is an error. The output never has more units
// than the input has bytes, so the reservation is enough.
std::u16string decode(std::string_view in, UINT cp, Status& st) {
    const char16_t* table = nullptr;
    Kind k = kindOf(cp, &table);
    std::u16string out;
    out.reserve(in.size());
    if (k != Kind::Utf8) {
        for (unsigned char c : in) {
            if (c < 0x80)
                out += static_cast<char16_t>(c);
            else if (k == Kind::Table)
                out += table[c - 0x80];
            else if (k == Kind::Latin1)
                out += static_cast<char16_t>(c);
            else {
                // Reached for Ascii, and for Unsupported too: through toUtf16() an unknown code
                // page is read as US-ASCII.
                out += u'?';
                st.invalid = true;
            }
        }
        return out;
    }
    for (size_t i = 0; i < in.size();) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        uint32_t cpv = 0;
        // The sequence length comes from the top bits of the lead byte: 110 means 2, 1110 means 3,
        // 11110 means 4. A stray continuation byte, or a byte of 0xF8 and above, gives 0 and is
        // malformed.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Checked before the inner loop, which would otherwise read beyond the input on a sequence
        // cut off at the end.
        bool ok = len > 0 && i + len <= in.size();
        if (ok) {
            cpv = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
            for (size_t j = 1; j < len && ok; ++j) {
                unsigned char cc = static_cast<unsigned char>(in[i + j]);
                ok = (cc & 0xC0) == 0x80;
                cpv = (cpv << 6) | (cc & 0x3F);
            }
            // Smallest code point for each length, indexed by length, to refuse overlong forms: C0
            // 80 decodes to 0, below 0x80. Surrogate code points and values above 0x10FFFF are
            // refused as well.
            static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
            ok = ok && cpv >= minimum[len] && cpv <= 0x10FFFF && !(cpv >= 0xD800 && cpv <= 0xDFFF);
        }
        if (!ok) {
            st.invalid = true;
            out += u'\uFFFD';
            // Only one byte is skipped, so decoding resumes at the very next byte. A cut-off E2 82
            // therefore gives two U+FFFD, one for each byte.
            ++i;
            continue;
        }
        // UTF-16 needs a surrogate pair here: U+1F600 less 0x10000 is 0xF600, whose upper bits
        // 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
        if (cpv >= 0x10000) {
            cpv -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cpv >> 10));
            out += static_cast<char16_t>(0xDC00 + (cpv & 0x3FF));
        } else {
            out += static_cast<char16_t>(cpv);
        }
        i += len;
    }
    return out;
}

std::string encode(std::u16string_view in, UINT cp, DWORD flags, char defaultChar, Status& st) {
    const char16_t* table = nullptr;
    Kind k = kindOf(cp, &table);
    std::string out;
    out.reserve(in.size());
    if (k == Kind::Utf8) {
        for (size_t i = 0; i < in.size(); ++i) {
            uint32_t c = in[i];
            // A high surrogate joins with a low one right after it, and the extra ++i consumes the
            // second unit. Any other surrogate becomes U+FFFD, written as EF BF BD.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
                ++i;
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                st.invalid = true;
                c = 0xFFFD;
            }
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | (c >> 18));
                out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    }
    // Units are converted one by one, so the result has exactly one byte per unit; a surrogate
    // pair comes out as two default characters.
    for (char16_t c : in) {
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        if (k == Kind::Latin1 && c <= 0xFF) {
            out += static_cast<char>(c);
            continue;
        }
        // An exact match goes first; the nearest letter is tried only for characters the page
        // lacks. In 437, U+00E9 is found as 0x82, while U+00C0 is absent and becomes 'A'.
        if (k == Kind::Table) {
            const auto& rev = reverseOf(table);
            auto it = rev.find(c);
            if (it != rev.end()) {
                out += static_cast<char>(it->second);
                continue;
            }
        }
        // A best-fit letter does not count as a default: usedDefault stays false for it.
        char fit = (flags & WC_NO_BEST_FIT_CHARS) ? 0 : bestFit(c);
        if (fit) {
            out += fit;
        } else {
            out += defaultChar;
            st.usedDefault = true;
        }
    }
    return out;
}

}  // namespace

bool isSupportedCodePage(UINT codePage) {
    const char16_t* t;
    return kindOf(codePage, &t) != Kind::Unsupported;
}

std::u16string toUtf16(std::string_view bytes, UINT codePage) {
    Status st;
    return decode(bytes, codePage, st);
}

std::string fromUtf16(std::u16string_view text, UINT codePage) {
    Status st;
    return encode(text, codePage, 0, '?', st);
}

// From 1252 to 437, byte 0xE9 goes through U+00E9 to 0x82; byte 0x80 goes through U+20AC, which
// 437 lacks, and ends as '?'.
std::string convertCodePage(std::string_view bytes, UINT from, UINT to) { return fromUtf16(toUtf16(bytes, from), to); }

}  // namespace pf::win32

using namespace pf::win32;

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar) {
    if (!lpMultiByteStr || cbMultiByte == 0 || cchWideChar < 0 || !isSupportedCodePage(CodePage)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A negative length means zero-terminated text, and the + 1 converts the terminator too: the
    // UTF-8 bytes C3 A9 00 give 2 units, the second being the zero.
    size_t n = cbMultiByte < 0 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    Status st;
    std::u16string w = decode(std::string_view(lpMultiByteStr, n), CodePage, st);
    // Here invalid can only come from UTF-8 and US-ASCII; the table pages and Latin-1 map every
    // byte. Without the flag the substituted text is returned as a success.
    if (st.invalid && (dwFlags & MB_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (cchWideChar == 0) return static_cast<int>(w.size());
    // The whole text is converted first, so a short buffer fails without a partial copy.
    if (!lpWideCharStr || static_cast<size_t>(cchWideChar) < w.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // As on Windows: the terminator is copied only when the input counted it.
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
    std::memcpy(lpWideCharStr, w.data(), w.size() * sizeof(char16_t));
    return static_cast<int>(w.size());
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCCH lpDefaultChar, LPBOOL lpUsedDefaultChar) {
    if (!lpWideCharStr || cchWideChar == 0 || cbMultiByte < 0 || !isSupportedCodePage(CodePage) ||
        (CodePage == CP_UTF8 && (lpDefaultChar || lpUsedDefaultChar))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n = 0;
    if (cchWideChar < 0) {
        while (lpWideCharStr[n]) ++n;
        ++n;
    } else {
        n = static_cast<size_t>(cchWideChar);
    }
    Status st;
    std::string s = encode(std::u16string_view(lpWideCharStr, n), CodePage, dwFlags, lpDefaultChar ? *lpDefaultChar : '?', st);
    if (st.invalid && CodePage == CP_UTF8 && (dwFlags & WC_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    // Written before the size checks, so a length query and a call with a short buffer report it
    // as well.
    if (lpUsedDefaultChar) *lpUsedDefaultChar = st.usedDefault ? TRUE : FALSE;
    if (cbMultiByte == 0) return static_cast<int>(s.size());
    if (!lpMultiByteStr || static_cast<size_t>(cbMultiByte) < s.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // As on Windows: the terminator is copied only when the input counted it.
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
    std::memcpy(lpMultiByteStr, s.data(), s.size());
    return static_cast<int>(s.size());
}

UINT GetACP() { return 1252; }
UINT GetOEMCP() { return 437; }
// The symbolic numbers are refused here, although isSupportedCodePage() accepts CP_ACP, CP_OEMCP
// and CP_THREAD_ACP.
BOOL IsValidCodePage(UINT CodePage) { return isSupportedCodePage(CodePage) && CodePage > CP_THREAD_ACP ? TRUE : FALSE; }
