#include "wexmoor/msgfile.h"

#include <cctype>
#include <cstring>
#include <map>

#include "platform/win32/codepages.h"
#include "wexmoor/errors.h"
#include "wexmoor/output.h"
#include "wexmoor/port.h"
#include "wexmoor/wxstate.h"

namespace {

struct msgstate {
    bool loaded = false;
    std::string path;
    long line = 0;
    uint32_t codepage = 0;
    std::vector<msgentry> entries;
    std::map<uint32_t, size_t> first;  // number -> index of its first entry
    size_t next = 0;                   // the entry the next sequential read returns
    uint32_t lastnum = 0;              // number of the last entry read
    char buf[MSG_TEXT_MAX];
};

msgstate& ms() {
    static msgstate s;
    return s;
}

bool is_hex(int c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
int hex_value(int c) { return std::isdigit(c) ? c - '0' : (std::tolower(c) - 'a' + 10); }

// The reader over the file's bytes.
class parser {
public:
    parser(const std::string& bytes, uint32_t cp) : s_(bytes), cp_(cp) {}

    void run(std::vector<msgentry>& out) {
        for (;;) {
            skip_between();
            if (at_end()) return;
            int c = peek();
            if (!is_hex(c)) syntax(wx_format("'%c': Unquoted character", c));
            msgentry e;
            e.line = ms().line;
            e.number = number();
            for (;;) {
                skip_between();
                if (at_end() || peek() != '"') break;
                ++p_;
                string(e.text);
            }
            out.push_back(std::move(e));
        }
    }

private:
    bool at_end() const { return p_ >= s_.size(); }
    int peek(size_t ahead = 0) const {
        return p_ + ahead < s_.size() ? static_cast<unsigned char>(s_[p_ + ahead]) : -1;
    }
    // A backslash before a line end (LF or CR LF) joins the lines; returns the bytes it covers.
    size_t continuation() const {
        if (peek() != '\\') return 0;
        if (peek(1) == '\n') return 2;
        if (peek(1) == '\r' && peek(2) == '\n') return 3;
        return 0;
    }
    [[noreturn]] void syntax(const std::string& text) { error_exit_text(ERR_MSGFILE | EXIT_WX_ERROR, text); }

    void skip_between() {
        for (;;) {
            if (at_end()) return;
            int c = peek();
            if (c == '\n') {
                ++ms().line;
                ++p_;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++p_;
            } else if (size_t n = continuation()) {
                p_ += n;
                ++ms().line;
            } else if (c == '/' && peek(1) == '*') {
                long begun = ms().line;
                p_ += 2;
                for (;;) {
                    if (at_end())
                        syntax(wx_format("Unexpected end-of-file in comment begun on line %ld", begun));
                    if (peek() == '*' && peek(1) == '/') {
                        p_ += 2;
                        break;
                    }
                    if (peek() == '\n') ++ms().line;
                    ++p_;
                }
            } else if (c == '/' && peek(1) == '/') {
                while (!at_end() && peek() != '\n') ++p_;
            } else {
                return;
            }
        }
    }

    uint32_t number() {
        uint64_t v = 0;
        for (;;) {
            if (size_t n = continuation()) {
                p_ += n;
                ++ms().line;
                continue;
            }
            if (at_end() || !is_hex(peek())) break;
            v = v * 16 + static_cast<uint64_t>(hex_value(peek()));
            if (v > 0xFFFFFFFFull) syntax("Message number too large");
            ++p_;
        }
        return static_cast<uint32_t>(v);
    }

    void string(std::string& out) {
        for (;;) {
            if (at_end()) syntax("Unexpected end-of-file in c-string");
            int c = peek();
            ++p_;
            if (c == '"') return;
            if (c == '\n') ++ms().line;
            if (c != '\\') {
                out += static_cast<char>(c >= 0xA0 ? msg_convert_latin1(static_cast<unsigned char>(c), cp_) : c);
                continue;
            }
            if (at_end()) syntax("Unexpected end-of-file in c-string");
            int e = peek();
            ++p_;
            switch (e) {
                case 'a': out += '\a'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'v': out += '\v'; break;
                case '\n': ++ms().line; break;
                case '\r':
                    if (peek() == '\n') {
                        ++p_;
                        ++ms().line;
                    } else {
                        out += '\r';
                    }
                    break;
                default:
                    if (e >= '0' && e <= '7') {
                        int v = e - '0';
                        for (int k = 0; k < 2 && peek() >= '0' && peek() <= '7'; ++k) v = v * 8 + (peek() - '0'), ++p_;
                        out += static_cast<char>(v & 0xFF);
                    } else {
                        out += static_cast<char>(e);
                    }
            }
        }
    }

    const std::string& s_;
    uint32_t cp_;
    size_t p_ = 0;
};

// Splits "text@LINK n" into the text before "@" and n; false when the text has no link.
bool split_link(const std::string& t, size_t& at, uint32_t& target) {
    size_t pos = t.rfind("@LINK");
    if (pos == std::string::npos) return false;
    size_t i = pos + 5;
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    size_t digits = i;
    uint64_t v = 0;
    while (i < t.size() && is_hex(t[i]) && v <= 0xFFFFFFFFull) v = v * 16 + static_cast<uint64_t>(hex_value(t[i])), ++i;
    if (i == digits || v > 0xFFFFFFFFull) return false;
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    if (i != t.size()) return false;
    at = pos;
    target = static_cast<uint32_t>(v);
    return true;
}

// A text after its links: at most four texts in one chain; a link to 0 only cuts.
// `missing` gets a linked number that is not in the file (0 when all were found).
std::string resolve(const msgentry& e, uint32_t& missing) {
    missing = 0;
    std::string out;
    const msgentry* cur = &e;
    for (int n = 1;; ++n) {
        size_t at;
        uint32_t target;
        if (!split_link(cur->text, at, target)) {
            out += cur->text;
            break;
        }
        out.append(cur->text, 0, at);
        if (target == 0 || n == 4) break;
        auto it = ms().first.find(target);
        if (it == ms().first.end()) {
            missing = target;
            break;
        }
        cur = &ms().entries[it->second];
    }
    return out;
}

const char* to_buffer(const msgentry& e) {
    uint32_t missing;
    std::string t = resolve(e, missing);
    if (missing)
        error_exit(ERR_PREFIX | EXIT_WX_ERROR, "\"%s\": %04x: Message not found", ms().path, missing);
    size_t n = std::min(t.size(), sizeof ms().buf - 1);
    std::memcpy(ms().buf, t.data(), n);
    ms().buf[n] = '\0';
    return ms().buf;
}

// The lookup of the file reader: forward from the current position when the number lies beyond the
// last one read (then once from the start), else from the start.
const msgentry* lookup(uint32_t n) {
    auto& s = ms();
    auto scan = [&](size_t from) -> const msgentry* {
        for (size_t i = from; i < s.entries.size(); ++i)
            if (s.entries[i].number == n) {
                s.next = i + 1;
                s.lastnum = n;
                return &s.entries[i];
            }
        s.next = s.entries.size();
        return nullptr;
    };
    if (n > s.lastnum) {
        if (const msgentry* e = scan(s.next)) return e;
    }
    return scan(0);
}

void check_formats() {
    auto& s = ms();
    for (const msgentry& e : s.entries) {
        if (e.number >> 20) continue;  // other languages are never used as formats
        const msgsig* sig = msgsig_find(e.number);
        if (!sig) continue;
        uint32_t missing;
        std::string t = resolve(e, missing);
        if (missing)
            error_exit(EXIT_WX_ERROR, "%s(%ld): %04x: Linked message %04x not found", s.path, e.line, e.number,
                       missing);
        if (!sig->args) continue;
        if (t.size() > MSG_TEXT_MAX - 1) t.resize(MSG_TEXT_MAX - 1);
        std::string why;
        if (msg_check_format(t.c_str(), sig->args, why) != 0)
            error_exit(EXIT_WX_ERROR, "%s(%ld): %04x: Message refused: %s", s.path, e.line, e.number, why);
    }
}

}  // namespace

unsigned char msg_convert_latin1(unsigned char c, uint32_t codepage) {
    if (c < 0xA0 || (codepage != 437 && codepage != 850)) return c;
    // ISO 8859-1 is the first 256 characters of Unicode; a character the code page lacks becomes
    // its nearest plain character, or a blank.
    WCHAR w = c;
    char out = ' ';
    if (WideCharToMultiByte(codepage, 0, &w, 1, &out, 1, " ", nullptr) != 1) return ' ';
    return static_cast<unsigned char>(out);
}

void msgfile_load(const char* path) {
    auto& s = ms();
    s = msgstate{};
    s.path = path;
    if (std::string why = port_whole_file_problem(path, WX_TEXT_FILE_MAX); !why.empty())
        error_exit_text(EXIT_WX_ERROR,
                        refused_file_text(wx_format("\"%s\": Message file open error", path), path, why));
    FILE* f = port_fopen(path, "rb");
    if (!f) error_exit(EXIT_WX_ERROR, "\"%s\": Message file open error", path);
    std::string bytes;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    std::fclose(f);

    s.codepage = port_console_output_cp();
    if (s.codepage == 437 && wx.os.platform == WX_PLATFORM_WIN9X) s.codepage = 850;
    log_printf("codepage=%d\n", static_cast<int>(s.codepage));

    s.line = 1;
    parser(bytes, s.codepage).run(s.entries);
    for (size_t i = 0; i < s.entries.size(); ++i) s.first.emplace(s.entries[i].number, i);
    s.loaded = true;

    auto v = s.first.find(MSG_VERSION);
    if (v == s.first.end())
        error_exit(ERR_PREFIX | EXIT_WX_ERROR, "\"%s\": Version message (20) not found", s.path);
    if (s.entries[v->second].text != WX_VERSION)
        error_exit(ERR_PREFIX | EXIT_WX_ERROR, "\"%s\": Incorrect message file version", s.path);
    check_formats();
}

bool msgfile_loaded() { return ms().loaded; }
const char* msgfile_path() { return ms().path.c_str(); }
long msgfile_line() { return ms().line; }
uint32_t msgfile_codepage() { return ms().codepage; }
const std::vector<msgentry>& msgfile_entries() { return ms().entries; }

void msgfile_reset() { ms() = msgstate{}; }

const char* msg_find(uint32_t number) {
    if (!ms().loaded) return nullptr;
    const msgentry* e = lookup(number);
    return e ? to_buffer(*e) : nullptr;
}

const char* msg_text(uint32_t number) {
    if (const char* t = msg_find(number)) return t;
    error_exit(ERR_PREFIX | EXIT_WX_ERROR, "\"%s\": %04x: Message not found", ms().path, number);
}

const char* msg_next(uint32_t limit, uint32_t* number) {
    auto& s = ms();
    if (!s.loaded || s.next >= s.entries.size()) return nullptr;
    const msgentry& e = s.entries[s.next];
    if (e.number >= limit) return nullptr;
    ++s.next;
    s.lastnum = e.number;
    if (number) *number = e.number;
    return to_buffer(e);
}

std::string msg_resolve(const msgentry& e, size_t* dropped) {
    uint32_t missing;
    std::string t = resolve(e, missing);
    size_t cut = t.size() > MSG_TEXT_MAX - 1 ? t.size() - (MSG_TEXT_MAX - 1) : 0;
    if (dropped) *dropped = cut;
    if (cut) t.resize(MSG_TEXT_MAX - 1);
    return t;
}

bool msg_args_declared(uint32_t number, const char* kinds) {
    const msgsig* sig = msgsig_find(number);
    return sig && sig->args && std::strcmp(sig->args, kinds) == 0;
}

void msg_args_fault(uint32_t number, const char* kinds) {
    // A call that passes what the table does not declare would format an unchecked text.
    log_printf("msg_format: %04x: arguments \"%s\" not declared: text shown unformatted\n", number, kinds);
}
