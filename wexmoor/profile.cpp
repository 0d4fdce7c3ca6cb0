/*
 * Loads the ini file once as a list of lines and answers lookups by scanning them; no table of
 * keys is built. prof_section picks the current section and the getters read from it, so code here
 * that switches sections puts the previous one back. The getters reach the file through
 * locate_ini, which does its work on the first call, and share one state that remembers the last
 * header found and the line after the last key read. prof_preload checks the magic number and
 * builds the devsections list, whose nodes live in that state; profile_reset drops it all.
 */
#include "wexmoor/profile.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "wexmoor/errors.h"
#include "wexmoor/output.h"
#include "wexmoor/port.h"
#include "wexmoor/wildcard.h"
#include "wexmoor/wxstate.h"

// Head of a list whose nodes are owned by profstate::sections, in the order of the numbered
// devices keys; null until prof_preload builds it and again after profile_reset.
devsection* devsections = nullptr;
int devsection_count = 0;

namespace {

constexpr size_t npos = static_cast<size_t>(-1);

struct profstate {
    // Set before the search starts, so the file is looked for once until profile_reset.
    bool located = false;
    std::string path;
    std::vector<std::string> lines;  // the file's line pieces, leading blanks dropped, ends cut
    std::string current;             // the current section
    bool cache_valid = false;        // cache_name's header lies at cache_header
    std::string cache_name;
    // An index into lines; it stays good because locate_ini fills lines once per state.
    size_t cache_header = 0;
    size_t pos = 0;                  // the line after the last key read
    // Adding at the end of a deque leaves its elements where they are, so pointers from intern
    // stay good; a growing vector would move them.
    std::deque<std::string> names;   // stable copies of section names handed out
    // A deque for the same reason: devsections and the next links point at its elements.
    std::deque<devsection> sections;
};
profstate& ps() {
    static profstate s;
    return s;
}

bool eq_nocase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

bool is_section(const std::string& l) { return !l.empty() && l[0] == '['; }
// Expects a line that passed is_section. "[abc] x" gives "abc"; without a closing bracket the rest
// of the line is the name.
std::string section_name(const std::string& l) {
    size_t e = l.find(']');
    return l.substr(1, e == std::string::npos ? std::string::npos : e - 1);
}
// A line starting with '=' is refused and read_file has dropped leading blanks, so a key name is
// never empty. The list made by prof_getstring relies on that, since an empty name would look like
// its end.
bool is_keyline(const std::string& l) {
    return !l.empty() && l[0] != ';' && l[0] != '[' && l[0] != '=' && l.find('=') != std::string::npos;
}
std::string key_of(const std::string& l) {
    std::string k = l.substr(0, l.find('='));
    while (!k.empty() && (k.back() == ' ' || k.back() == '\t')) k.pop_back();
    return k;
}
// Expects a key line. Blanks after the '=' go, but blanks at the end of the line stay in the
// value.
std::string value_of(const std::string& l) {
    size_t i = l.find('=') + 1;
    while (i < l.size() && (l[i] == ' ' || l[i] == '\t')) ++i;
    return l.substr(i);
}

bool read_file(const std::string& path) {
    FILE* f = port_fopen(path.c_str(), "rb");
    if (!f) return false;
    auto& s = ps();
    s.lines.clear();
    char buf[INI_LINE_MAX];
    // A line that does not fit buf arrives in several pieces, each stored as an entry of its own.
    while (std::fgets(buf, sizeof buf, f)) {
        const char* p = buf;
        while (*p == ' ' || *p == '\t') ++p;
        std::string l(p);
        // The file is opened in binary mode, so a carriage return may come before the newline;
        // both are cut here.
        size_t e = l.find_first_of("\r\n");
        if (e != std::string::npos) l.resize(e);
        s.lines.push_back(l);
    }
    std::fclose(f);
    return true;
}

size_t find_header(const std::string& name, size_t from) {
    auto& s = ps();
    for (size_t i = from; i < s.lines.size(); ++i)
        if (is_section(s.lines[i]) && eq_nocase(section_name(s.lines[i]), name.c_str())) return i;
    return npos;
}

// Stops at the next header, so a key of another section is never returned. The search must start
// after the section's own header, or it would end at once.
size_t find_key(const char* key, size_t from) {
    auto& s = ps();
    for (size_t i = from; i < s.lines.size(); ++i) {
        if (is_section(s.lines[i])) return npos;
        if (is_keyline(s.lines[i]) && eq_nocase(key_of(s.lines[i]), key)) return i;
    }
    return npos;
}

// The header of the current section, searched from the cached position and then from the start.
size_t current_header() {
    auto& s = ps();
    if (s.current.empty()) return npos;
    if (s.cache_valid && eq_nocase(s.cache_name, s.current.c_str())) return s.cache_header;
    // Sections read in file order are found without going over the earlier lines again; the second
    // search covers a section that lies before the cached one.
    size_t h = find_header(s.current, s.cache_valid ? s.cache_header : 0);
    if (h == npos) h = find_header(s.current, 0);
    if (h == npos) return npos;
    // A name of 64 characters or more is not cached, so its header is searched from the top at
    // each lookup.
    s.cache_valid = s.current.size() < 64;
    s.cache_name = s.current;
    s.cache_header = h;
    s.pos = h + 1;
    return h;
}

size_t key_line(const char* key) {
    locate_ini();
    auto& s = ps();
    if (s.current.empty()) return npos;
    // pos belongs to the cached section, so it is used only while that section is the current one.
    if (s.cache_valid && eq_nocase(s.cache_name, s.current.c_str())) {
        size_t i = find_key(key, s.pos);
        if (i != npos) {
            s.pos = i + 1;
            return i;
        }
    }
    size_t h = current_header();
    if (h == npos) return npos;
    size_t i = find_key(key, h + 1);
    if (i != npos) s.pos = i + 1;
    return i;
}

// Splits a value into fields; fields are split before escapes are considered.
std::vector<std::string> split_fields(const std::string& v, bool raw) {
    // The result has at least one field: an empty value gives one empty field, and "a," gives "a"
    // and an empty one.
    std::vector<std::string> out;
    size_t i = 0;
    for (;;) {
        std::string field;
        // One field may be joined from several quoted and plain pieces, with the blanks between
        // them dropped: a "b, c" , d gives the fields ab, c and d.
        for (;;) {
            while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
            if (i < v.size() && v[i] == '"') {
                size_t e = v.find('"', i + 1);
                // A quote that is not closed runs to the end of the value.
                if (e == std::string::npos) e = v.size();
                field.append(v, i + 1, e - i - 1);
                i = e < v.size() ? e + 1 : e;
                continue;
            }
            size_t e = v.find_first_of(",\"", i);
            if (e == std::string::npos) e = v.size();
            std::string part = v.substr(i, e - i);
            while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.pop_back();
            field += part;
            i = e;
            if (i < v.size() && v[i] == '"') continue;
            break;
        }
        if (!raw) {
            std::string plain;
            for (size_t k = 0; k < field.size(); ++k) {
                if (field[k] == WX_ESCAPE_CHAR) {
                    // The character after an escape is copied without being looked at, so a
                    // doubled escape leaves one; an escape that ends the field is dropped.
                    if (++k < field.size()) plain += field[k];
                } else {
                    plain += field[k];
                }
            }
            field = plain;
        }
        out.push_back(field);
        if (i < v.size() && v[i] == ',') {
            ++i;
            continue;
        }
        return out;
    }
}

// Cuts the text to size - 1 characters and returns the length copied: "abcdef" with size 4 leaves
// "abc" and returns 3. With size 0 or less buf is not touched.
int copy_out(const std::string& v, char* buf, int size) {
    if (size <= 0) return 0;
    size_t n = std::min(v.size(), static_cast<size_t>(size - 1));
    std::memcpy(buf, v.data(), n);
    buf[n] = '\0';
    return static_cast<int>(n);
}

const char* intern(const std::string& name) {
    auto& s = ps();
    for (const std::string& n : s.names)
        if (n == name) return n.c_str();
    s.names.push_back(name);
    return s.names.back().c_str();
}

// Several matches count as a failure here too, and the path is set only on success.
bool try_locate(const std::string& name) {
    char found[WX_PATH_MAX];
    if (findunique(name.c_str(), found) != 1) return false;
    ps().path = found;
    return true;
}

}  // namespace

void locate_ini() {
    auto& s = ps();
    if (s.located) return;
    s.located = true;
    std::string tried;
    int n;
    char found[WX_PATH_MAX];
    if (wx.opt.has_i) {
        tried = wx.opt.ininame;
        n = findunique(tried.c_str(), found);
        if (n == 1) s.path = found;
    } else {
        tried = INI_NAME;
        std::string exedir(wx.exepath);
        size_t slash = exedir.find_last_of("/\\");
        // Keeps the final slash so that INI_NAME can be appended directly; a path without a slash
        // leaves this empty and the program's directory is not tried.
        exedir = slash == std::string::npos ? std::string() : exedir.substr(0, slash + 1);
        n = findunique(INI_NAME, found);
        if (n == 1) {
            s.path = found;
        } else if ((wx.opt.has_p && try_locate(path_join(wx.opt.fwdir, INI_NAME))) ||
                   (!exedir.empty() && try_locate(exedir + INI_NAME))) {
            n = 1;
        }
    }
    // The later places do not change n when they fail, so the error tells of the first search:
    // several matches or none.
    if (n != 1) {
        set_myerror(n > 1 ? MYERR_SEVERAL : MYERR_NOFILE);
        error_exit(ERR_PREFIX | ERRCLASS_MYERROR | EXIT_WX_ERROR, "\"%s\"", tried);
    }
    // A FIFO or device would never end and a file that large is no ini file: it fails as one that
    // cannot be read, then says why on a line of its own.
    if (std::string why = port_whole_file_problem(s.path.c_str(), WX_TEXT_FILE_MAX); !why.empty()) {
        set_myerror(MYERR_NOFILE);
        const std::string unread = wx_format("\"%s\": ", s.path) + format_error(ERRCLASS_MYERROR);
        error_exit_text(ERR_PREFIX | EXIT_WX_ERROR, refused_file_text(unread, s.path, why));
    }
    if (!read_file(s.path)) {
        set_myerror(MYERR_NOFILE);
        error_exit(ERR_PREFIX | ERRCLASS_MYERROR | EXIT_WX_ERROR, "\"%s\"", s.path);
    }
}

const char* prof_path() { return ps().path.c_str(); }
// Points into the live string, which the next prof_section overwrites; the name that prof_section
// returns is a stable copy.
const char* prof_current() { return ps().current.c_str(); }

// Returns the section that was current, or null for none, ready to be passed back to restore it.
// Whether the new section exists is not checked; lookups in a missing one find no key.
const char* prof_section(const char* name) {
    locate_ini();
    auto& s = ps();
    const char* previous = s.current.empty() ? nullptr : intern(s.current);
    s.current = name ? name : "";
    return previous;
}

// With a key, returns the whole value with its quotes and escapes; def serves only when the key is
// missing, not when its value is empty. With a null key it lists names: keys a and bc give a,
// zero, b, c, zero and the closing zero, and the result is 5.
int prof_getstring(const char* key, const char* def, char* buf, int size) {
    locate_ini();
    auto& s = ps();
    if (!key) {
        // The key names of the section, each ended by a zero byte, and one more zero at the end.
        std::string names;
        size_t h = current_header();
        if (h != npos)
            for (size_t i = h + 1; i < s.lines.size() && !is_section(s.lines[i]); ++i)
                if (is_keyline(s.lines[i])) names += key_of(s.lines[i]) + '\0';
        if (size <= 0) return 0;
        size_t n = std::min(names.size(), static_cast<size_t>(size - 1));
        std::memcpy(buf, names.data(), n);
        buf[n] = '\0';
        return static_cast<int>(n);
    }
    size_t i = key_line(key);
    return copy_out(i == npos ? std::string(def ? def : "") : value_of(s.lines[i]), buf, size);
}

// Moves the read position as a getter does, so with a repeated key the next read gives the
// following occurrence.
bool prof_haskey(const char* key) { return key_line(key) != npos; }

int prof_getfields(int raw, const char* key, char** fields, int nfields, char* buf, int bufsize, int* notfit) {
    if (notfit) *notfit = 0;
    size_t i = key_line(key);
    if (i == npos) return 0;
    std::vector<std::string> f = split_fields(value_of(ps().lines[i]), raw == PROF_RAW);
    int stored = 0;
    int used = 0;
    for (const std::string& v : f) {
        int need = static_cast<int>(v.size()) + 1;
        // A field that does not fit is counted and skipped, but later ones are still tried: with
        // bufsize 6, "abc", "defg" and "x" store the first and the third, so an index in fields
        // need not be the field's place in the value.
        if (stored >= nfields || used + need > bufsize) {
            if (notfit) ++*notfit;
            continue;
        }
        std::memcpy(buf + used, v.c_str(), static_cast<size_t>(need));
        fields[stored++] = buf + used;
        used += need;
    }
    return stored;
}

int prof_getfield(int raw, const char* key, const char* def, char* buf, int size) {
    size_t i = key_line(key);
    if (i == npos) return copy_out(def ? def : "", buf, size);
    std::vector<std::string> f = split_fields(value_of(ps().lines[i]), raw == PROF_RAW);
    return copy_out(f.empty() ? std::string() : f[0], buf, size);
}

// Gives def when the key is missing, its first field is empty or that field is no integer.
int32_t prof_getint(const char* key, int32_t def) {
    char v[INI_VALUE_MAX];
    if (prof_getfield(PROF_PROCESSED, key, "", v, sizeof v) == 0) return def;
    int32_t n;
    return parse_integer(v, &n) ? n : def;
}

void prof_preload() {
    locate_ini();
    auto& s = ps();
    const char* previous = prof_section(INI_HEADER);
    log_printf("Inifname: \"%s\"\n", s.path);

    char v[INI_VALUE_MAX];
    int32_t magic = 0;
    bool have = prof_getfield(PROF_PROCESSED, "magic", "", v, sizeof v) > 0 && parse_integer(v, &magic);
    if (!have || magic != INI_MAGIC) {
        std::string got = have ? wx_format("%#x", magic) : std::string("<none>");
        error_exit(EXIT_WX_ERROR, "\"%s\": [%s]: Bad or missing magic number: Need magic=0x%x: Got %s", s.path,
                   INI_HEADER, INI_MAGIC, got);
    }

    s.sections.clear();
    devsections = nullptr;
    devsection_count = 0;
    // Points at the link to fill next: the list head first, then the next field of the newest
    // node.
    devsection** tail = &devsections;
    // Missing or empty numbers are passed over, and index counts entries, not key numbers:
    // devices00 and devices05 get 0 and 1.
    for (int i = 0; i <= 99; ++i) {
        std::string key = wx_format("devices%02d", i);
        if (prof_getfield(PROF_PROCESSED, key.c_str(), "", v, sizeof v) == 0) continue;
        if (strcasecmp(v, "EndOfDevices") == 0) break;
        s.sections.emplace_back();
        devsection& d = s.sections.back();
        // Also makes next null, which ends the list at the newest node.
        std::memset(&d, 0, sizeof d);
        std::snprintf(d.name, sizeof d.name, "%s", v);
        d.index = devsection_count++;
        *tail = &d;
        tail = &d.next;
    }

    // A second pass, because prof_section changes the current section while the loop above needs
    // INI_HEADER to stay current.
    for (devsection* d = devsections; d; d = d->next) {
        prof_section(d->name);
        // Read raw so that escapes reach compile_inquiry_pattern unchanged.
        prof_getfield(PROF_RAW, "InquiryStd", "", d->inquirystd, sizeof d->inquirystd);
        int n = compile_inquiry_pattern(d->inquirystd, nullptr, 0);
        if (n < 0) error_exit(ERR_INIFILE | ERRCLASS_MYERROR | EXIT_WX_ERROR, "InquiryStd \"%s\"", d->inquirystd);
        if (n != 28)
            error_exit(ERR_INIFILE | EXIT_WX_ERROR, "InquiryStd \"%s\": Pattern length %d: Expected 28",
                       d->inquirystd, n);
    }
    prof_dump_section();
    prof_section(previous);
}

void prof_dump_section() {
    if (!log_is_open()) return;
    // Clears the section just to learn its name, which is put back at the end.
    const char* previous = prof_section(nullptr);
    static const char* const keys[] = {"InquiryStdAscii", "InquiryStdHex", "VpdAscii", "VpdHex", "InquiryCFR_OEM"};
    for (devsection* d = devsections; d; d = d->next) {
        prof_section(d->name);
        log_printf("[%s]\n   InquiryStd=\"%s\"\n", d->name, d->inquirystd);
        char names[4096];
        int len = prof_getstring(nullptr, "", names, sizeof names);
        // Steps from name to name past each zero byte, so the log follows the order of the file,
        // not that of the table above.
        for (const char* k = names; k < names + len && *k; k += std::strlen(k) + 1) {
            for (const char* want : keys) {
                if (strcasecmp(k, want) != 0) continue;
                char raw[INI_VALUE_MAX];
                prof_getfield(PROF_RAW, k, "", raw, sizeof raw);
                log_printf("   %s=\"%s\"\n", k, raw);
            }
        }
    }
    prof_section(previous);
}

void profile_reset() {
    // Frees the strings and nodes that earlier pointers refer to, so the list head must be cleared
    // with it; the next lookup finds and reads the file anew.
    ps() = profstate{};
    devsections = nullptr;
    devsection_count = 0;
}
