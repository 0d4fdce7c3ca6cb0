#include "wexmoor/wildcard.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "wexmoor/errors.h"
#include "wexmoor/port.h"

namespace {

int fold(int flags, int c) {
    if ((flags & WM_BACKSLASH) && c == '\\') c = '/';
    if (flags & WM_NOCASE) c = std::tolower(c);
    return c;
}

bool no_cross(int flags, int c) {
    c = fold(flags, c);
    return ((flags & WM_NOSLASH) && c == '/') || ((flags & WM_NOCOLON) && c == ':');
}

bool escaped_at(int flags, const char* p) { return (flags & WM_ESCAPE) && p[0] == WX_ESCAPE_CHAR && p[1]; }

// The "]" closing the set that opens at p, or nullptr when "[" is a literal.
const char* set_end(int flags, const char* p) {
    if (p[1] == ']') return nullptr;
    for (const char* q = p + 1; *q; ++q) {
        if (escaped_at(flags, q)) {
            ++q;
            continue;
        }
        if (*q == ']') return q;
    }
    return nullptr;
}

// Calls fn(low, high) for each member or range of the set between first and end.
template <class F>
void set_members(int flags, const char* first, const char* end, F fn) {
    for (const char* q = first; q < end;) {
        int lo;
        if (escaped_at(flags, q)) {
            lo = static_cast<unsigned char>(q[1]);
            q += 2;
        } else {
            lo = static_cast<unsigned char>(*q++);
        }
        int hi = lo;
        if (q[0] == '-' && q + 1 < end) {
            if (escaped_at(flags, q + 1)) {
                hi = static_cast<unsigned char>(q[2]);
                q += 3;
            } else {
                hi = static_cast<unsigned char>(q[1]);
                q += 2;
            }
        }
        fn(lo, hi);
    }
}

bool set_match(int flags, const char* first, const char* end, int c) {
    bool hit = false;
    int fc = fold(flags, c);
    set_members(flags, first, end, [&](int lo, int hi) {
        if (fc >= fold(flags, lo) && fc <= fold(flags, hi)) hit = true;
    });
    return hit;
}

int lowest_member(int flags, const char* first, const char* end) {
    int low = 256;
    set_members(flags, first, end, [&](int lo, int hi) { low = std::min(low, std::min(lo, hi)); });
    return low;
}

// Whether the rest of a pattern matches the rest of a text depends on the two positions only. A
// star tries every tail of the text; the tails a later star has already failed on are remembered,
// or a pattern of many stars takes exponential time (twenty stars against sixty characters would
// never end).
class Matcher {
public:
    Matcher(int flags, const char* pattern, const char* text)
        : flags_(flags), p0_(pattern), t0_(text), tn_(std::strlen(text) + 1) {}
    bool match(const char* p, const char* t);

private:
    size_t key(const char* p, const char* t) const {
        return static_cast<size_t>(p - p0_) * tn_ + static_cast<size_t>(t - t0_);
    }
    int flags_;
    const char* p0_;
    const char* t0_;
    size_t tn_;
    std::vector<bool> failed_;  // by key; sized at the first star
};

bool Matcher::match(const char* p, const char* t) {
    const int flags = flags_;
    while (*p) {
        if (*p == '*' && (flags & WM_STAR)) {
            while (*p == '*') ++p;
            if (!*p) return true;
            if (failed_.empty()) failed_.resize((std::strlen(p0_) + 1) * tn_);
            for (;;) {
                if (!failed_[key(p, t)]) {
                    if (match(p, t)) return true;
                    failed_[key(p, t)] = true;
                }
                if (!*t || no_cross(flags, static_cast<unsigned char>(*t))) return false;
                ++t;
            }
        }
        if (!*t) return false;
        int tc = static_cast<unsigned char>(*t);
        if (*p == '?' && (flags & WM_QUESTION)) {
            if (no_cross(flags, tc)) return false;
            ++p;
            ++t;
            continue;
        }
        if (*p == '[' && (flags & WM_SETS)) {
            if (const char* end = set_end(flags, p)) {
                if (!set_match(flags, p + 1, end, tc)) return false;
                p = end + 1;
                ++t;
                continue;
            }
        }
        int pc;
        if (escaped_at(flags, p)) {
            pc = static_cast<unsigned char>(p[1]);
            p += 2;
        } else {
            pc = static_cast<unsigned char>(*p++);
        }
        if (fold(flags, pc) != fold(flags, tc)) return false;
        ++t;
    }
    return *t == '\0';
}

bool match_here(int flags, const char* p, const char* t) { return Matcher(flags, p, t).match(p, t); }

// A pattern hands at most this many alternatives to its action: braces multiply them, and thirty
// pairs of two would be a billion (the program would never end).
constexpr int kMaxAlternatives = 4096;

int expand_braces(int flags, const std::string& pat, const pattern_action& action, int& budget) {
    auto leaf = [&](const char* alternative) {
        if (budget-- <= 0) return set_myerror(MYERR_PATTERN_ALTERNATIVES);
        return action(alternative);
    };
    if (!(flags & WM_BRACES)) return leaf(pat.c_str());
    const char* s = pat.c_str();
    size_t open = std::string::npos;
    for (size_t i = 0; i < pat.size(); ++i) {
        if (escaped_at(flags, s + i)) {
            ++i;
            continue;
        }
        if (s[i] == '[' && (flags & WM_SETS)) {
            if (const char* end = set_end(flags, s + i)) {
                i = static_cast<size_t>(end - s);
                continue;
            }
        }
        if (s[i] == '{') {
            open = i;
            break;
        }
    }
    if (open == std::string::npos) return leaf(s);
    std::vector<std::pair<size_t, size_t>> alts;  // [begin, end) of each alternative
    size_t begin = open + 1, close = std::string::npos;
    int depth = 1;
    for (size_t j = open + 1; j < pat.size(); ++j) {
        if (escaped_at(flags, s + j)) {
            ++j;
            continue;
        }
        if (s[j] == '[' && (flags & WM_SETS)) {
            if (const char* end = set_end(flags, s + j)) {
                j = static_cast<size_t>(end - s);
                continue;
            }
        }
        if (s[j] == '{') {
            ++depth;
        } else if (s[j] == '}') {
            if (--depth == 0) {
                alts.emplace_back(begin, j);
                close = j;
                break;
            }
        } else if (s[j] == ',' && depth == 1) {
            alts.emplace_back(begin, j);
            begin = j + 1;
        }
    }
    if (close == std::string::npos) return set_myerror(MYERR_BRACES);
    int sum = 0;
    for (auto [b, e] : alts) {
        std::string next = pat.substr(0, open) + pat.substr(b, e - b) + pat.substr(close + 1);
        int r = expand_braces(flags, next, action, budget);
        if (r < 0) return r;
        sum += r;
    }
    return sum;
}

// Walks the compiled form of one alternative: each pattern character gives one byte (-1 for "*").
template <class F>
void pattern_bytes(int flags, const char* p, F fn) {
    while (*p) {
        if (*p == '*' && (flags & WM_STAR)) {
            ++p;
            continue;
        }
        if (*p == '?' && (flags & WM_QUESTION)) {
            fn('?', true);
            ++p;
            continue;
        }
        if (*p == '[' && (flags & WM_SETS)) {
            if (const char* end = set_end(flags, p)) {
                fn(lowest_member(flags, p + 1, end), false);
                p = end + 1;
                continue;
            }
        }
        if (escaped_at(flags, p)) {
            fn(static_cast<unsigned char>(p[1]), false);
            p += 2;
            continue;
        }
        fn(static_cast<unsigned char>(*p++), false);
    }
}

bool is_sep(char c) { return c == '/' || c == '\\'; }

struct search {
    char* result;
    int found = 0;

    void note(const std::string& path) {
        if (found++ == 0) std::snprintf(result, WX_PATH_MAX, "%s", path.c_str());
    }

    void walk(const std::string& dir, const std::string& rest) {
        size_t i = 0;
        while (i < rest.size() && !is_sep(rest[i])) ++i;
        std::string comp = rest.substr(0, i);
        char sep = i < rest.size() ? rest[i] : '\\';
        while (i < rest.size() && is_sep(rest[i])) ++i;
        std::string remaining = rest.substr(i);
        port_list_directory(dir, [&](const char* name, bool isdir) {
            if (name[0] == '.' && comp[0] != '.') return true;
            if (!wildmatch(MATCH_PATH, comp.c_str(), name)) return true;
            std::string path = dir + name;
            if (remaining.empty()) {
                note(path);
            } else if (isdir && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
                walk(path + sep, remaining);
            }
            return true;
        });
    }

    int run(const std::string& alt) {
        std::string prefix;
        size_t i = 0;
        if (alt.size() >= 2 && std::isalpha(static_cast<unsigned char>(alt[0])) && alt[1] == ':') {
            prefix = alt.substr(0, 2);
            i = 2;
        }
        while (i < alt.size() && is_sep(alt[i])) prefix += alt[i++];
        // Leading "." and ".." components stay as they are.
        for (;;) {
            size_t n = 0;
            if (alt.compare(i, 2, "..") == 0) n = 2;
            else if (alt.compare(i, 1, ".") == 0) n = 1;
            if (n == 0 || (i + n < alt.size() && !is_sep(alt[i + n]))) break;
            prefix += alt.substr(i, n);
            i += n;
            while (i < alt.size() && is_sep(alt[i])) prefix += alt[i++];
        }
        int before = found;
        if (i >= alt.size()) {
            if (!prefix.empty() && port_is_directory(prefix)) note(prefix);
        } else {
            walk(prefix, alt.substr(i));
        }
        return found - before;
    }
};

}  // namespace

int wildmatch(int flags, const char* pattern, const char* text) { return match_here(flags, pattern, text) ? 1 : 0; }

int pattern_expand(int flags, const char* pattern, const pattern_action& action) {
    if (std::strlen(pattern) >= PATTERN_MAX) return set_myerror(MYERR_PATTERN_LONG);
    int budget = kMaxAlternatives;
    if (!(flags & (WM_COLONLIST | WM_SEMILIST))) return expand_braces(flags, pattern, action, budget);
    int inner = flags & ~(WM_COLONLIST | WM_SEMILIST);
    auto is_list_sep = [&](char c) {
        return ((flags & WM_COLONLIST) && c == ':') || ((flags & WM_SEMILIST) && c == ';');
    };
    int sum = 0;
    std::string element;
    for (const char* p = pattern;; ++p) {
        if (*p && escaped_at(flags, p)) {
            element += p[0];
            element += p[1];
            ++p;
            continue;
        }
        if (*p == '\0' || is_list_sep(*p)) {
            int r = expand_braces(inner, element, action, budget);
            if (r < 0) return r;
            sum += r;
            element.clear();
            if (*p == '\0') break;
            continue;
        }
        element += *p;
    }
    return sum;
}

int match_simple(const char* pattern, const char* text) {
    return pattern_expand(MATCH_SIMPLE, pattern, [&](const char* a) { return wildmatch(MATCH_SIMPLE, a, text); });
}

int match_nocase(const char* pattern, const char* text) {
    return pattern_expand(MATCH_NOCASE, pattern, [&](const char* a) { return wildmatch(MATCH_NOCASE, a, text); });
}

int match_path(const char* pattern, const char* text) {
    return pattern_expand(MATCH_PATH, pattern, [&](const char* a) { return wildmatch(MATCH_PATH, a, text); });
}

int findunique(const char* pattern, char* result) {
    search s{result};
    int r = pattern_expand(MATCH_PATH, pattern, [&](const char* a) { return s.run(a); });
    if (r < 0) return -1;
    if (s.found == 0) std::snprintf(result, WX_PATH_MAX, "%s", pattern);
    return s.found;
}

int compile_inquiry_pattern(const char* value, uint8_t* buf, size_t size) {
    const char* colon = nullptr;
    for (const char* p = value; *p; ++p) {
        if (escaped_at(WM_ESCAPE, p)) {
            ++p;
            continue;
        }
        if (*p == ':') {
            colon = p;
            break;
        }
    }
    if (!colon) return set_myerror(MYERR_DEVTYPE);
    std::string type(value, static_cast<size_t>(colon - value));
    int pdt;
    if (strcasecmp(type.c_str(), "Tape") == 0)
        pdt = 1;
    else if (strcasecmp(type.c_str(), "Changer") == 0)
        pdt = 8;
    else
        return set_myerror(MYERR_DEVTYPE);
    const char* pat = colon + 1;
    if (!*pat) return set_myerror(MYERR_EMPTY_INQUIRY);
    std::string first;
    bool got = false;
    int r = pattern_expand(MATCH_SIMPLE, pat, [&](const char* a) {
        if (!got) first = a, got = true;
        return 1;
    });
    if (r < 0) return -1;
    uint8_t data[256] = {};
    data[0] = static_cast<uint8_t>(pdt);
    data[4] = 3;
    size_t n = 8;
    pattern_bytes(MATCH_SIMPLE, first.c_str(), [&](int b, bool any) {
        if (n >= 255) return;
        if (any) b = n == 33 ? '.' : '0';
        data[n++] = static_cast<uint8_t>(b);
        ++data[4];
    });
    if (buf) std::memcpy(buf, data, std::min(size, sizeof data));
    return static_cast<int>(n - 8);
}

void parse_hex_pattern(const char* pattern) {
    int r = pattern_expand(MATCH_NOCASE, pattern, [&](const char* a) {
        size_t count = 0;
        pattern_bytes(MATCH_NOCASE, a, [&](int b, bool any) {
            if (any) b = '0';
            if (!std::isxdigit(b))
                error_exit(ERR_INIFILE | EXIT_WX_ERROR, "\"%s\": '%c': Invalid character in hex pattern", pattern,
                           b);
            ++count;
        });
        if (count > 510) error_exit(ERR_INIFILE | EXIT_WX_ERROR, "\"%s\": Pattern length exceeds 2*255", pattern);
        return 1;
    });
    if (r < 0) error_exit(ERR_INIFILE | ERRCLASS_MYERROR | EXIT_WX_ERROR, "\"%s\"", pattern);
}

bool parse_integer(const char* text, int32_t* value) {
    const char* p = text;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = *p++ == '-';
    int base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    } else if (p[0] == '0' && (p[1] == 'b' || p[1] == 'B')) {
        base = 2;
        p += 2;
    } else if (p[0] == '0' && p[1]) {
        base = 8;
        ++p;
    }
    if (!*p) return false;
    uint64_t v = 0;
    for (; *p; ++p) {
        int c = std::tolower(static_cast<unsigned char>(*p));
        int d = std::isdigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 99;
        if (d >= base) return false;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        if (v > 0xFFFFFFFFull) return false;
    }
    uint32_t u = static_cast<uint32_t>(v);
    *value = static_cast<int32_t>(neg ? 0u - u : u);
    return true;
}

int read_number_prefix(const char** cursor) {
    const char* p = *cursor;
    while (*p == ' ' || *p == '\t') ++p;
    std::string num;
    while (*p && *p != ':' && *p != ' ' && *p != '\t') num += *p++;
    while (*p == ' ' || *p == '\t') ++p;
    int32_t v;
    if (*p != ':' || !parse_integer(num.c_str(), &v) || v < 0 || v >= 255) return -1;
    *cursor = p + 1;
    return v;
}

std::string path_join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    char last = dir.back();
    return dir + (last == '/' || last == '\\' || last == ':' ? "" : "\\") + name;
}

const char* path_basename(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
    return base;
}
