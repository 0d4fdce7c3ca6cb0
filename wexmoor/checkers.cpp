// The checkers of Wexmoor's own files: inick (the ini file, with a product report and the files it
// references), msgck (the message file's numbering) and the lists of the update algorithms.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "wexmoor/entry.h"
#include "wexmoor/msgfile.h"
#include "wexmoor/output.h"
#include "wexmoor/port.h"
#include "wexmoor/profile.h"
#include "wexmoor/updatealg.h"
#include "wexmoor/verbs.h"
#include "wexmoor/wildcard.h"

namespace {

// One problem of a device section, on the screen and in the log.
void problem(const devsection* sec, const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    out_printf("%s: [%s]: %s\n", std::string(prof_path()), std::string(sec->name), t);
}

std::string myerror_text() { return format_error(ERRCLASS_MYERROR); }

// Checks "offset:pattern" (after an optional "page:"); the count of errors.
int check_match_key(const devsection* sec, const char* key, bool page, bool hex) {
    if (!prof_haskey(key)) return 0;
    char value[INI_VALUE_MAX];
    prof_getfield(PROF_RAW, key, "", value, sizeof value);
    const char* p = value;
    if (page) {
        // A page number below 256.
        std::string num;
        while (*p && *p != ':' && *p != ' ' && *p != '\t') num += *p++;
        while (*p == ' ' || *p == '\t') ++p;
        int32_t v;
        if (*p != ':' || !parse_integer(num.c_str(), &v) || v < 0 || v > 255) {
            problem(sec, wx_format("%s error: \"%s\": Invalid or missing Page Number field", key, value));
            return 1;
        }
        ++p;
    }
    if (read_number_prefix(&p) < 0) {
        problem(sec, wx_format("%s error: \"%s\": Invalid or missing Byte Offset field", key, value));
        return 1;
    }
    if (!*p) {
        problem(sec, wx_format(hex ? "%s error: \"%s\": Missing ASCII Hex pattern" : "%s error: \"%s\": Missing ASCII pattern",
                               key, value));
        return 1;
    }
    int r = hex ? match_nocase(p, "") : match_simple(p, "");
    if (r < 0) {
        problem(sec, wx_format("%s error: \"%s\": %s\n", key, p, myerror_text()));
        return 1;
    }
    if (hex) parse_hex_pattern(p);
    return 0;
}

bool known_prep(const char* c) {
    static const char* const k_cmds[] = {"Rewind", "InitElementStatus", "Unload", "NoOp"};
    for (const char* k : k_cmds)
        if (strcasecmp(k, c) == 0) return true;
    return false;
}

// Whether a base name fits the 8.3 rule: at most 12 characters, an extension of at most 4 with its
// dot, and no dot before it.
bool dos_name(const char* base) {
    const char* dot = std::strrchr(base, '.');
    if (std::strlen(base) > 12) return false;
    if (dot && std::strlen(dot) > 4) return false;
    if (dot && std::memchr(base, '.', static_cast<size_t>(dot - base))) return false;
    return true;
}

int check_autofile(devsection* sec, bool known) {
    if (!prof_haskey("AutoFileName")) return 0;
    char value[INI_VALUE_MAX];
    prof_getfield(PROF_RAW, "AutoFileName", "", value, sizeof value);
    std::snprintf(sec->autofilename, sizeof sec->autofilename, "%s", value);
    std::string pattern = path_join(wx.opt.fwdir, value);
    char file[WX_PATH_MAX];
    int n = findunique(pattern.c_str(), file);
    const char* key = "AutoFileName";
    if (n < 0) {
        problem(sec, wx_format("%s: \"%s\": findunique: %s", key, value, myerror_text()));
        return 1;
    }
    if (n > 1) {
        problem(sec, wx_format("%s error: \"%s\": Pattern matches multiple files", key, value));
        return 1;
    }
    if (n == 0) {
        if (!known) return 0;
        problem(sec, wx_format("%s error: \"%s\": No matching file found", key, value));
        return 1;
    }
    const char* base = path_basename(file);
    if (!dos_name(base)) problem(sec, wx_format("%s=\"%s\": Warning: %s: Not a DOS compatible (8.3) filename", key, value, base));
    FILE* f = port_fopen(file, "rb");
    if (!f) {
        int e = port_crt_errno();
        std::string text =
            wx_format("%s=\"%s\": %s: Open error %d: %s", key, value, file, e, crterror_text(e));
        // A folder's error number tells nothing of what it is.
        if (std::string why = port_whole_file_problem(file, WX_IMAGE_FILE_MAX); !why.empty())
            text = refused_file_text(text, file, why);
        problem(sec, text);
        return 1;
    }
    std::fclose(f);
    if (!known) return 0;
    if (download(nullptr, DNLCMD_CHECKIMAGE, updatealg_lookup(sec->algorithm), file, 0, 0, -1) < 0) {
        problem(sec, wx_format("%s=\"%s\": %s: Download(CHECKIMAGE) error: %s", key, value, file, error_pending_text()));
        error_clear();
        return 1;
    }
    return 0;
}

int inick_devsection(devsection* sec) {
    int errors = 0;
    prof_getfield(PROF_PROCESSED, "Description", "", sec->description, sizeof sec->description);
    prof_getfield(PROF_PROCESSED, "ReferenceName", "", sec->referencename, sizeof sec->referencename);
    errors += check_match_key(sec, "InquiryStdAscii", false, false);
    errors += check_match_key(sec, "InquiryStdHex", false, true);
    errors += check_match_key(sec, "VpdAscii", true, false);
    errors += check_match_key(sec, "VpdHex", true, true);
    if (prof_haskey("InquiryCFR_OEM")) {
        char value[INI_VALUE_MAX];
        prof_getfield(PROF_RAW, "InquiryCFR_OEM", "", value, sizeof value);
        if (match_simple(value, "") < 0) {
            problem(sec, wx_format("%s error: \"%s\": %s\n", "InquiryCFR_OEM", value, myerror_text()));
            ++errors;
        }
    }
    char alg[INI_VALUE_MAX];
    sec->algorithm[0] = '\0';
    bool known = false;
    if (!prof_haskey("UpdateAlgorithm")) {
        problem(sec, wx_format("%s missing -- Ignored device", "UpdateAlgorithm"));
    } else {
        prof_getfield(PROF_PROCESSED, "UpdateAlgorithm", "", alg, sizeof alg);
        const updatealg* a = updatealg_lookup(alg);
        if (!a) {
            problem(sec, wx_format("%s error: \"%s\": Unrecognized or missing", "UpdateAlgorithm", alg));
            ++errors;
        } else {
            std::snprintf(sec->algorithm, sizeof sec->algorithm, "%s", a->name);
            known = true;
        }
    }
    char* fields[UA_MAXPREP];
    char buf[512];
    int notfit = 0;
    int n = prof_getfields(PROF_PROCESSED, "UpdatePrepare", fields, UA_MAXPREP, buf, sizeof buf, &notfit);
    if (!(n == 1 && fields[0][0] == '\0'))
        for (int i = 0; i < n; ++i)
            if (!known_prep(fields[i])) {
                problem(sec, wx_format("%s: %s: Unrecognized update preparation command", "UpdatePrepare", fields[i]));
                ++errors;
            }
    errors += check_autofile(sec, known);
    prof_getfield(PROF_RAW, "AutoFileVersion", "", sec->autofileversion, sizeof sec->autofileversion);
    return errors;
}

// "??" and two hexadecimal digits: the value of the digits, else -1.
int decimal_note(const char* v) {
    if (std::strlen(v) != 4 || v[0] != '?' || v[1] != '?' || !std::isxdigit(static_cast<unsigned char>(v[2])) ||
        !std::isxdigit(static_cast<unsigned char>(v[3])))
        return -1;
    return static_cast<int>(std::strtol(v + 2, nullptr, 16));
}

// Leading "?" characters are not shown while a character above blank follows them.
std::string shown_version(const char* v) {
    const char* p = v;
    while (*p == '?' && static_cast<unsigned char>(p[1]) > ' ') ++p;
    return p;
}

// A row of columns at fixed positions, the text before each padded with dots.
struct row_builder {
    std::string s;
    void column(size_t at, const std::string& text) {
        if (s.size() < at) s.append(at - s.size(), '.');
        s += text;
    }
    void note(size_t at, int value) {
        if (s.size() < at) s.append(at - s.size(), ' ');
        s += wx_format("(%d decimal)", value);
    }
    std::string line() const { return s.substr(0, 131) + "\n"; }
};

void product_report(const std::vector<devsection*>& secs) {
    bool alt = wx.opt.inick_layout > 0;
    const char* k_titles[2][4] = {{"Firmware file", "Tape backup unit", "Firmware revision", nullptr},
                                  {"Tape backup unit", "Part number", "Revs", "Firmware file"}};
    int ncols = alt ? 4 : 3;
    auto cells = [&](const devsection* s) {
        std::vector<std::string> c;
        std::string named = wx_format("[%s]", s->name);
        if (!alt) {
            c = {s->autofilename, s->referencename[0] ? std::string(s->referencename) : named,
                 shown_version(s->autofileversion)};
        } else {
            c = {s->description[0] ? std::string(s->description) : named, s->name, shown_version(s->autofileversion),
                 s->autofilename};
        }
        return c;
    };
    size_t w[4] = {};
    for (int i = 0; i < ncols; ++i) w[i] = std::strlen(k_titles[alt][i]);
    for (const devsection* s : secs) {
        auto c = cells(s);
        for (int i = 0; i < ncols; ++i) w[i] = std::max(w[i], c[static_cast<size_t>(i)].size());
    }
    size_t at[4], noteat;
    if (!alt) {
        at[0] = 0, at[1] = w[0] + 4, at[2] = w[0] + w[1] + 8;
        noteat = w[0] + w[1] + w[2] + 9;
    } else {
        at[0] = 0, at[1] = w[0] + 3, at[2] = w[0] + w[1] + 6, at[3] = w[0] + w[1] + w[2] + 9;
        noteat = w[0] + w[1] + w[2] + w[3] + 10;
    }
    auto print = [&](const std::vector<std::string>& c, int dec) {
        row_builder b;
        for (int i = 0; i < ncols; ++i) b.column(at[i], c[static_cast<size_t>(i)]);
        if (dec >= 0) b.note(noteat, dec);
        out_write(b.line());
    };
    std::vector<std::string> titles(k_titles[alt], k_titles[alt] + ncols);
    print(titles, -1);
    out_printf("\n");
    bool headed = false;
    for (int pass = 0; pass < 2; ++pass)
        for (const devsection* s : secs) {
            bool has = alt ? s->description[0] != '\0' : s->referencename[0] != '\0';
            if (has != (pass == 0)) continue;
            if (pass == 1 && !headed) {
                out_printf(alt ? "\nNo Description\n--------------\n" : "\nNo ReferenceName\n----------------\n");
                headed = true;
            }
            print(cells(s), decimal_note(s->autofileversion));
        }
}

void unreferenced_files(const std::vector<devsection*>& all) {
    if (!wx.opt.has_p) return;
    std::vector<std::string> names;
    port_list_directory(wx.opt.fwdir, [&](const char* name, bool isdir) {
        if (!isdir && name[0] != '.') names.push_back(name);
        return true;
    });
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    bool headed = false;
    for (const std::string& n : names) {
        bool referenced = false;
        for (const devsection* s : all)
            if (s->autofilename[0] && match_path(s->autofilename, n.c_str()) > 0) referenced = true;
        if (referenced) continue;
        if (!headed) out_printf("\nUnreferenced Files\n------------------\n");
        headed = true;
        out_printf("%s\n", n);
    }
}

void print_flag_lines(const updatealg* a) {
    struct flagtext {
        uint32_t bit;
        const char* name;
        const char* text;
    };
    static const flagtext k_flags[] = {
        {UA_CFROEM, "CFROEM", "%*s  Has OEM in VPD 0xc0\n"},
        {UA_PREPEND48, "PREPEND48", "%*s  For KRT????????" "?!D Product ID, prepend 48-byte header\n"},
        {UA_HEX, "HEX", "%*s  If .HEX file, decode intel hex\n"},
        {UA_DATAHDR, "DATAHDR", "%*s  If .FMR file, strip 1088 byte VQ Data Hdr\n"},
        {UA_SEGOFS, "SEGOFS", "%*s  Translate linear offset to segment:offset (ADRS)\n"},
        {UA_FIXEDOFFSET, "FIXEDOFFSET", "%*s  Use fixed Write Buffer Offset\n"},
        {UA_RESETOFFSET, "RESETOFFSET", "%*s  On EOFIRMWARE, reset Offset to initial value\n"},
        {UA_EOFIRMWARE, "EOFIRMWARE", "%*s  Final zero length transfer signals end-of-firmware\n"},
        {UA_ONEWRITE, "ONEWRITE", "%*s  Single Write Buffer transfers and commits firmware\n"},
    };
    for (const flagtext& f : k_flags)
        if (a->flags & f.bit) out_printf(f.text, 12, f.name);
}

void updatealg_print(const updatealg* a) {
    out_printf("%s%s\n%s\n", a->name, (a->flags & UA_DETECTONLY) ? " -- For Detection (not Update)" : "",
               std::string(std::strlen(a->name), '-'));
    print_flag_lines(a);
    int32_t size = a->ua_wrbuf_size ? static_cast<int32_t>(a->ua_wrbuf_size) : 4096;
    if ((a->flags & UA_ONEWRITE) && a->ua_image_fixedsize) size = static_cast<int32_t>(a->ua_image_fixedsize);
    if (a->ua_image_fixedsize && static_cast<int32_t>(a->ua_image_fixedsize) != size)
        out_printf("%*ld  Fixed firmware image size (ua_image_fixedsize)\n", 12, static_cast<int32_t>(a->ua_image_fixedsize));
    if (a->ua_image_minsize)
        out_printf("%*ld  Minimum firmware image size (ua_image_minsize)\n", 12, static_cast<int32_t>(a->ua_image_minsize));
    if (a->ua_image_maxsize)
        out_printf("%*ld  Maximum firmware image size (ua_image_maxsize)\n", 12, static_cast<int32_t>(a->ua_image_maxsize));
    if (a->ua_image_pagesize)
        out_printf("%*ld  Firmware must be a multiple of page size (ua_image_pagesize)\n", 12,
                   static_cast<int32_t>(a->ua_image_pagesize));
    out_printf("%*d  Signature verification: 0=None (ua_fw_signature)\n", 12, a->ua_fw_signature);
    std::string prep;
    if (a->ua_prepdefault) {
        prep = wx_format("%*s(default)", 3, "");
    } else if (!a->ua_prepcmds[0]) {
        prep = wx_format("%*s(none)", 6, "");
    } else {
        prep = "   ";
        for (const char* const* c = a->ua_prepcmds; *c; ++c) prep += wx_format("\"%s\"%s", *c, c[1] ? ", " : "");
    }
    if (prep.size() > 12)
        prep += wx_format("\n%*s-- ", 11, "");
    else
        prep.resize(14, ' ');
    out_printf("%sPre-update preperation commands (ua_prepcmds)\n", prep);
    if (!(a->flags & UA_ONEWRITE))
        out_printf("%*s0x%02x  Write Buffer Mode for multiple transfers (ua_wrbuf_mode_multi)\n", 8, "",
                   a->ua_wrbuf_mode_multi);
    out_printf("%*s0x%02x  Write Buffer Mode for final command (ua_wrbuf_mode_final)\n", 8, "", a->ua_wrbuf_mode_final);
    out_printf("%*s0x%02x  Write Buffer Buffer ID (ua_wrbuf_bufid)\n", 8, "", a->ua_wrbuf_bufid);
    out_printf("%*s0x%06lx  Initial Write Buffer Offset value (ua_wrbuf_offset)\n", 4, "", a->ua_wrbuf_offset);
    out_printf("%*ld  Write Buffer image transfer size (ua_wrbuf_size)\n", 12, size);
    out_printf("%*d  Seconds to delay before device access (ua_wrbuf_seconds)\n", 12, a->ua_wrbuf_seconds);
    out_printf("\n");
}

}  // namespace

int inick(int, char**) {
    int errors = 0;
    std::vector<devsection*> all, known;
    const char* previous = prof_section(nullptr);
    for (devsection* s = devsections; s; s = s->next) {
        prof_section(s->name);
        errors += inick_devsection(s);
        all.push_back(s);
        if (s->algorithm[0]) known.push_back(s);
    }
    prof_section(previous);
    out_printf("%s: %d errors\n", std::string(prof_path()), errors);
    out_printf("\nSpindrel %s\n", WX_VERSION);
    product_report(known);
    unreferenced_files(all);
    out_printf("\nSupported Tape Devices\n----------------------\n");
    for (const devsection* s : known)
        if (s->description[0]) out_printf("%s\n", s->description);
    return errors ? EXIT_WX_ERROR : EXIT_WX_SUCCESS;
}

int msgck(int, char**) {
    const auto& entries = msgfile_entries();
    const char* path = msgfile_path();
    std::vector<uint32_t> kept;
    std::set<uint32_t> seen;
    uint32_t languages = 0;
    bool full_warned = false;
    uint32_t previous = 0;
    auto finding = [&](const msgentry& e, const std::string& text) {
        screen_write(wx_format("%s(%ld): %06lx: %s\n", path, static_cast<int32_t>(e.line), e.number, text));
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        const msgentry& e = entries[i];
        size_t dropped = 0;
        std::string text = msg_resolve(e, &dropped);
        if (text.size() + dropped > 1844) finding(e, "Excessive length");
        if (seen.count(e.number)) finding(e, "Duplicate");
        if (i > 0 && e.number < previous) finding(e, "Sequence");
        previous = e.number;
        if (text.size() > 6 && text.compare(0, 3, "WEX") == 0) {
            uint32_t digits = 0;
            size_t k = 7;
            while (k < text.size() && std::isxdigit(static_cast<unsigned char>(text[k])))
                digits = digits * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(text[k]))
                                                                 ? text[k] - '0'
                                                                 : std::tolower(static_cast<unsigned char>(text[k])) - 'a' + 10),
                ++k;
            if (k == 7 || digits != (e.number & 0xFFFFF))
                finding(e, wx_format("\"WEXMOOR%04lx\": Suspicious error message header", digits));
        }
        seen.insert(e.number);
        if (kept.size() < 4096) {
            kept.push_back(e.number);
        } else if (!full_warned) {
            full_warned = true;
            screen_write(wx_format("Warning: %ld entry message number save buffer full\n", 4096));
        }
        if (e.number >= 0x1000) languages |= 1u << ((e.number >> 20) & 0xF);
    }
    std::set<uint32_t> keptset(kept.begin(), kept.end());
    for (const msgentry& e : entries) {
        uint32_t low = e.number & 0xFFFFF;
        if (e.number < 0x1000 || (low >= 0x1502 && low <= 0x2B03)) continue;
        for (uint32_t lang = 0; lang < 16; ++lang) {
            if (!(languages & (1u << lang))) continue;
            uint32_t want = low | (lang << 20);
            if (!keptset.count(want)) finding(e, wx_format("%06lx: Alternate language message number missing", want));
        }
    }
    return EXIT_WX_SUCCESS;
}

int updatealg_list(int, char**) {
    for (const updatealg* a = updatealg_table(); a->name; ++a)
        if (!(a->flags & UA_DETECTONLY)) out_printf("%s\n", a->name);
    return EXIT_WX_SUCCESS;
}

int updatealg_attr(int, char**) {
    for (const updatealg* a = updatealg_table(); a->name; ++a)
        if (!(a->flags & UA_DETECTONLY)) updatealg_print(a);
    out_printf(
        "Notes\n-----\n   (default)  Pre-update preperation commands:\n              Tape:    \"Unload\"\n"
        "              Changer: \"NoOp\" (i.e., none)\n\n");
    return EXIT_WX_SUCCESS;
}
