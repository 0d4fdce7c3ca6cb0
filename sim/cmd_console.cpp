// The drive's consoles over SCSI.
//
// Serial-over-SCSI console: WRITE BUFFER (data mode) of buffer 0x11 carries one command line, NUL
// terminated and padded; the drive runs it and keeps the answer. READ BUFFER descriptor mode of
// 0x36 gives the answer's length and data-mode reads of 0x36 at growing offsets give the text, on
// the drives that keep the answer there; on the others (VRK-M2) the descriptor says 0, 0x36
// refuses data mode and the text streams from 0x37: every read gives the next bytes, and the read
// that reaches the end answers CHECK CONDITION, NO SENSE, end of data (0/00/05) with the bytes it
// did not fill (the residue) in the INFORMATION field. Numbers on this console are hexadecimal.
//
// Teletype: WRITE BUFFER of buffer 0xA8 carries a command line, READ BUFFER descriptor mode of
// 0xA8 with control byte 0x40 gives the answer's size (with control byte 0 the descriptor is all
// zeros, as for every buffer the drive does not announce), and data-mode reads give the answer: a
// 60-byte head (the command echoed) and the text from byte 60, at most 500 bytes in all. Its
// parameter commands ("<set verb> <name> <value>", p "<name>", appenderr ...) need the access code
// on the line before; numbers are decimal. The access code and the set verb are the drive's
// settings sim.teletype.access-code and sim.teletype.set-verb.
//
// Console commands (both channels): help, kestrelix (the programs' probe), ver, zstats, wstats,
// rstats, param [name [value]], mfg [name [value]], wrtfault a b c d (any non-zero arms a write
// fault: every flush of buffered data fails, deferred, with MEDIUM ERROR 0C/00, until
// "wrtfault 0 0 0 0"), headclog enable|disable, appenderr Hole|Clog a b | 1 | 0, sys [index
// [width value]], eepersovr 0|1, ev (the long-form event log), xfertest n (n bytes of a test
// pattern). Parameters with effects: ignorecals (a loaded cartridge is ready without calibrating),
// eepersovr (the personality override of firmware download).
#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "sim/buffers.h"
#include "sim/cdb_fields.h"
#include "sim/command.h"
#include "sim/identity.h"
#include "sim/vendor.h"

namespace sim {

namespace {

// The teletype answer is a fixed head of 60 bytes followed by text. With the 500-byte limit on the
// whole answer, at most 440 bytes of text are kept, and writeTeletype cuts the rest.
constexpr size_t kTeletypeHead = 60;
constexpr size_t kTeletypeMaxAnswer = 500;
// This is the largest value that fits the 24-bit length field of a buffer descriptor, the same
// bound that sizeDescriptor applies, so the size of the longest test pattern can still be reported
// exactly.
constexpr uint32_t kMaxTestPattern = 0xFFFFFF;

// One row of the parameter table. The name keeps its mixed case for display, while state() files
// the parameter under the lower-case form. A new row can be read and set on both consoles at once,
// but it changes the drive only if applyParam gets a branch for its lower-case key.
struct ParamDef {
    const char* name;
    int64_t defaultValue;
};

// The drive parameters the consoles read and set (EEPROM test parameters).
constexpr ParamDef kParams[] = {
    {"IgnoreCals", 0},        {"Tools", 0},         {"EePersOvr", 0},         {"InjectWrHoles", 0},
    {"InjectRdHoles", 0},     {"EnvExtension", 0},  {"DisRqsPktData", 0},     {"ForceErasureChance", 0},
    {"ForcePartialChance", 0}, {"LastTrack", 0},
};

std::string lower(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char from the host could be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
// Output longer than 511 characters is cut without notice, and a formatting error (a negative n)
// gives an empty string. Answers that can grow, such as the parameter list, are therefore built by
// appending one formatted line at a time.
std::string fmt(const char* f, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, f);
    int n = std::vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return std::string(buf, static_cast<size_t>(std::clamp(n, 0, int(sizeof buf) - 1)));
}

// Text that came from the host, made safe to show in an answer.
std::string shown(const std::string& s, size_t max = 64) {
    std::string out;
    for (unsigned char c : s) {
        // The limit counts output characters, and the cut leaves no mark in the text. Since each
        // byte becomes one character, the default shows the first 64 bytes.
        if (out.size() >= max) break;
        out.push_back(c >= 0x20 && c < 0x7F ? char(c) : '.');
    }
    return out;
}

// Splits on white space only; quotes have no meaning here and stay in the words. A quoted value
// with spaces therefore spans several words, and callers that want it whole take it from the line
// with restAfter.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> w;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
        if (j > i) w.push_back(line.substr(i, j - i));
        i = j;
    }
    return w;
}

// Trims white space at both ends first, so that quotes are recognised even when padding surrounds
// them. Then one pair of enclosing quotes is removed; a lone quote character is kept, because the
// length must be at least 2.
std::string unquote(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    size_t b = 0;
    while (b < s.size() && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    s = s.substr(b);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

// The text after the first n words of a line.
std::string restAfter(const std::string& line, size_t n) {
    // Each round skips the white space before a word and then the word itself. With n = 1, the
    // line p "LastTrack" leaves LastTrack once unquote has run. If the line has n words or fewer,
    // i stops at its end and the result is empty.
    size_t i = 0;
    for (size_t k = 0; k < n; ++k) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    }
    return unquote(line.substr(i));
}

// The channel picks the base: "10" is 10 on the teletype and 16 on the serial console. The whole
// word must be a number, so "12z" fails on both, and "0x10" is accepted on the serial console but
// fails on the teletype, where decimal parsing stops at the x. On failure *out is left unset, so
// callers must test the result before they use it.
bool parseNumber(const std::string& w, ConsoleChannel ch, int64_t* out) {
    if (w.empty()) return false;
    const char* s = w.c_str();
    char* end = nullptr;
    int64_t v;
    if (ch == ConsoleChannel::Teletype) {
        v = std::strtoll(s, &end, 10);
    } else {
        if (w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) s += 2;
        v = static_cast<int64_t>(std::strtoull(s, &end, 16));
    }
    if (!end || *end || end == s) return false;
    *out = v;
    return true;
}

// Prints in the base that parseNumber reads on the same channel, so a printed value can be typed
// back. A negative value shows a difference: -1 is "-1" on the teletype and sixteen F digits on
// the serial console.
std::string number(int64_t v, ConsoleChannel ch) {
    return ch == ConsoleChannel::Teletype ? fmt("%lld", static_cast<long long>(v))
                                          : fmt("%llX", static_cast<unsigned long long>(v));
}

// Reach the console state through this function and not through core.ext directly, because the
// parameter table is filled on first use. The empty map marks a state that is not set up yet, so
// nothing may clear params without meaning to restore the defaults.
ConsoleState& state(DriveCore& core) {
    ConsoleState& st = core.ext<ConsoleState>();
    if (st.params.empty()) {
        for (const ParamDef& p : kParams) st.params[lower(p.name)] = ConsoleParam{p.name, p.defaultValue, p.defaultValue};
        // The override can already be on in the firmware state before a console is first used, so
        // the parameter starts from that flag and not from the table's default.
        st.params["eepersovr"].value = core.ext<FirmwareState>().personalityOverride ? 1 : 0;
    }
    return st;
}

// What a parameter does to the drive when it is set.
void applyParam(DriveCore& core, const std::string& key, int64_t v) {
    if (key == "ignorecals") core.skipCalibration = v != 0;
    if (key == "eepersovr") core.ext<FirmwareState>().personalityOverride = v != 0;
}

// Stores the value and applies its effect together. The console commands that set a parameter by
// name go through here; writing p.value alone would show the new value while the drive kept the
// old behaviour.
void setParam(DriveCore& core, ConsoleParam& p, int64_t v) {
    p.value = v;
    applyParam(core, lower(p.name), v);
}

// Gives the count since the zstats snapshot. If the counter is now below the snapshot, it must
// have restarted in between, so its whole value is the answer: base 1000 and now 40 gives 40,
// where a plain unsigned subtraction would wrap to a huge number.
uint64_t since(uint64_t now, uint64_t base) { return now >= base ? now - base : now; }

// ---- the commands -----------------------------------------------------------------------------------

std::string help() {
    return "Commands: help, ver, zstats, wstats, rstats, param [name [value]], mfg [name [value]],\r\n"
           "  wrtfault a b c d, headclog enable|disable, appenderr Hole|Clog a b | 1 | 0,\r\n"
           "  sys [index [width value]], eepersovr 0|1, ev, xfertest n\r\n";
}

std::string statistics(DriveCore& core, bool writes) {
    const LogCounters& c = core.counters;
    const LogCounters& b = state(core).statsBase;
    if (writes)
        return fmt("Write statistics since zstats\r\n"
                   "  Host bytes written ..... %" PRIu64 "\r\n  Tape bytes written ..... %" PRIu64 "\r\n"
                   "  Records written ........ %" PRIu64 "\r\n  Filemarks written ...... %" PRIu64 "\r\n"
                   "  Rewrites ............... %" PRIu64 "\r\n  Corrected errors ....... %" PRIu64 "\r\n"
                   "  Uncorrected errors ..... %" PRIu64 "\r\n",
                   since(c.hostBytesWritten, b.hostBytesWritten), since(c.tapeBytesWritten, b.tapeBytesWritten),
                   since(c.blocksWritten, b.blocksWritten), since(c.filemarksWritten, b.filemarksWritten),
                   since(c.rewrites, b.rewrites), since(c.writeErrorsCorrected, b.writeErrorsCorrected),
                   since(c.writeErrorsUncorrected, b.writeErrorsUncorrected));
    return fmt("Read statistics since zstats\r\n"
               "  Host bytes read ........ %" PRIu64 "\r\n  Tape bytes read ........ %" PRIu64 "\r\n"
               "  Records read ........... %" PRIu64 "\r\n  Rereads ................ %" PRIu64 "\r\n"
               "  Corrected errors ....... %" PRIu64 "\r\n  Uncorrected errors ..... %" PRIu64 "\r\n",
               since(c.hostBytesRead, b.hostBytesRead), since(c.tapeBytesRead, b.tapeBytesRead),
               since(c.blocksRead, b.blocksRead), since(c.rereads, b.rereads),
               since(c.readErrorsCorrected, b.readErrorsCorrected),
               since(c.readErrorsUncorrected, b.readErrorsUncorrected));
}

std::string paramCommand(DriveCore& core, const std::vector<std::string>& w, ConsoleChannel ch) {
    ConsoleState& st = state(core);
    // The word count selects the form: the verb alone lists the table, two words read one
    // parameter, and three or more set it first. Setting falls through to the final line, so the
    // answer shows the value as stored, followed by the default.
    if (w.size() == 1) {
        std::string out = "Parameter            Value      Default\r\n";
        for (const auto& [key, p] : st.params)
            out += fmt("%-20s %-10s %s\r\n", p.name.c_str(), number(p.value, ch).c_str(),
                       number(p.defaultValue, ch).c_str());
        return out;
    }
    auto it = st.params.find(lower(w[1]));
    if (it == st.params.end()) return fmt("Unknown parameter \"%s\"\r\n", shown(w[1]).c_str());
    ConsoleParam& p = it->second;
    if (w.size() >= 3) {
        int64_t v;
        if (!parseNumber(w[2], ch, &v)) return fmt("Bad value \"%s\"\r\n", shown(w[2]).c_str());
        setParam(core, p, v);
    }
    return fmt("%s = %s %s\r\n", p.name.c_str(), number(p.value, ch).c_str(), number(p.defaultValue, ch).c_str());
}

std::string mfgCommand(DriveCore& core, const std::string& line, const std::vector<std::string>& w) {
    ConsoleState& st = state(core);
    IdentityState& id = core.ext<IdentityState>();
    // Looks a name up without regard to case. The two serial numbers live in the drive's identity
    // and not in st.mfg. Until a maker serial is set, VtrSerialNum shows the same text as
    // OemSerialNum. An unknown name gives an empty string and creates no entry.
    auto show = [&](const std::string& name) -> std::string {
        const std::string k = lower(name);
        if (k == "vtrserialnum") return id.makerSerial ? *id.makerSerial : core.identity.serial;
        if (k == "oemserialnum") return core.identity.serial;
        auto it = st.mfg.find(k);
        return it == st.mfg.end() ? std::string() : it->second;
    };
    if (w.size() == 1) {
        std::string out = fmt("VtrSerialNum \"%s\"\r\nOemSerialNum \"%s\"\r\n", shown(show("VtrSerialNum")).c_str(),
                              shown(show("OemSerialNum")).c_str());
        for (const auto& [k, v] : st.mfg) out += fmt("%s \"%s\"\r\n", shown(k).c_str(), shown(v).c_str());
        return out;
    }
    const std::string k = lower(w[1]);
    if (w.size() >= 3) {
        // The value is taken from the raw line so that spaces inside it survive; joining the split
        // words would lose their spacing. It is cleaned and cut to 32 characters before it is
        // stored, so the stored text is printable as well as the answer.
        std::string v = shown(restAfter(line, 2), 32);
        // The order of these tests keeps both serial names out of st.mfg; an entry there would
        // appear a second time in the listing. Any other name is accepted and creates an entry
        // under its lower-case key.
        if (k == "vtrserialnum") id.makerSerial = v;
        else if (k == "oemserialnum") core.identity.serial = v;
        else st.mfg[k] = v;
    }
    return fmt("%s \"%s\"\r\n", shown(w[1]).c_str(), shown(show(w[1])).c_str());
}

std::string wrtfaultCommand(DriveCore& core, const std::vector<std::string>& w, ConsoleChannel ch) {
    // The count of five includes the verb itself, so exactly four numbers are needed.
    if (w.size() != 5) return "Usage: wrtfault a b c d\r\n";
    bool any = false;
    for (size_t i = 1; i < 5; ++i) {
        int64_t v;
        // All four words are parsed before the fault is touched, so a bad value leaves the earlier
        // setting, armed or cleared, as it was.
        if (!parseNumber(w[i], ch, &v)) return fmt("Bad value \"%s\"\r\n", shown(w[i]).c_str());
        any = any || v != 0;
    }
    if (any) {
        // Only whether some number is non-zero matters, not which one or how large: "wrtfault 0 0
        // 1 0" arms the same fault as "wrtfault 1 1 1 1". The numbers themselves are not kept.
        core.writeFault = Sense::fixed(key::kMediumError, asc::kWriteError);
        return "Write fault injection armed\r\n";
    }
    core.writeFault.reset();
    return "Write fault injection cleared\r\n";
}

std::string sysCommand(DriveCore& core, const std::vector<std::string>& w, ConsoleChannel ch) {
    IdentityState& id = core.ext<IdentityState>();
    // Reads a diagnostic parameter with find, so asking for one that was never set gives 0 and
    // adds nothing to the map.
    auto value = [&](uint32_t i) {
        auto it = id.diagnosticParameters.find(i);
        return it == id.diagnosticParameters.end() ? 0u : it->second;
    };
    if (w.size() == 1) {
        const auto up = std::chrono::duration_cast<std::chrono::seconds>(core.now() - core.poweredOnAt).count();
        return fmt("MORVALE %s firmware %s S/N %s\r\nUp %lld s, repair code %08X\r\n",
                   shown(core.identity.product).c_str(), shown(core.identity.revision).c_str(),
                   shown(core.identity.serial).c_str(), static_cast<long long>(up < 0 ? 0 : up),
                   value(kRepairCodeParameter));
    }
    int64_t index, width = 4, v = 0;
    if (!parseNumber(w[1], ch, &index)) return fmt("Bad index \"%s\"\r\n", shown(w[1]).c_str());
    // Two words read a parameter and four write it. Three are refused because a width without a
    // value means nothing.
    if (w.size() == 3 || w.size() > 4) return "Usage: sys [index [width value]]\r\n";
    if (w.size() == 4) {
        if (!parseNumber(w[2], ch, &width) || width < 1 || width > 4) return "Width is 1 to 4\r\n";
        if (!parseNumber(w[3], ch, &v)) return fmt("Bad value \"%s\"\r\n", shown(w[3]).c_str());
        // The index is cut to 32 bits here and again for the read below, so both address the same
        // entry. The answer looks the entry up afresh and does not echo v.
        setSystemParameter(core, static_cast<uint32_t>(index), static_cast<uint32_t>(v), static_cast<unsigned>(width));
    }
    return fmt("sys %s = %08X\r\n", number(index, ch).c_str(), value(static_cast<uint32_t>(index)));
}

std::string testPattern(int64_t n) {
    // The length is clamped before the conversion to size_t, since a negative number would
    // otherwise become an enormous allocation. The text repeats a to z, so a length of 28 ends in
    // "zab".
    std::string s(static_cast<size_t>(std::clamp<int64_t>(n, 0, kMaxTestPattern)), ' ');
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

// Teletype commands that need the access code on the line before.
bool needsAccessCode(const std::string& verb, const DriveCore& core) {
    static const char* const kLocked[] = {"p", "appenderr", "param", "mfg", "sys", "wrtfault", "eepersovr"};
    // The set verb is a setting and cannot stand in the fixed list, so it is compared separately.
    // The verb passed in must already be in lower case, as runOne makes it.
    if (verb == lower(teletypeSetVerb(core))) return true;
    return std::find_if(std::begin(kLocked), std::end(kLocked), [&](const char* k) { return verb == k; }) !=
           std::end(kLocked);
}

// Tries the commands that exist only on the teletype. *handled tells the caller whether the
// returned text is the answer, because an empty string alone could not say so; when it is false,
// runOne goes on to the commands both channels share. The caller must pass at least one word,
// since w[0] is read at once.
std::string teletypeOnly(DriveCore& core, const std::string& line, const std::vector<std::string>& w, bool* handled) {
    *handled = true;
    const std::string verb = lower(w[0]);
    ConsoleState& st = state(core);
    if (verb == lower(teletypeSetVerb(core))) {
        if (w.size() != 3) return fmt("Usage: %s name value\r\n", shown(teletypeSetVerb(core)).c_str());
        auto it = st.params.find(lower(w[1]));
        if (it == st.params.end()) return fmt("Unknown parameter \"%s\"\r\n", shown(w[1]).c_str());
        int64_t v;
        if (!parseNumber(w[2], ConsoleChannel::Teletype, &v)) return fmt("Bad value \"%s\"\r\n", shown(w[2]).c_str());
        setParam(core, it->second, v);
        return fmt("%s = %lld\r\n", it->second.name.c_str(), static_cast<long long>(v));
    }
    if (verb == "p") {
        // The name is taken with restAfter and not from w[1], so it may be given with or without
        // quotes. With no name the lookup key is empty and the answer is the unknown-parameter
        // message.
        auto it = st.params.find(lower(restAfter(line, 1)));
        if (it == st.params.end()) return fmt("Unknown parameter \"%s\"\r\n", shown(restAfter(line, 1)).c_str());
        return fmt("%s = %lld %lld (current, default)\r\n", it->second.name.c_str(),
                   static_cast<long long>(it->second.value), static_cast<long long>(it->second.defaultValue));
    }
    *handled = false;
    return {};
}

std::string runOne(DriveCore& core, const std::string& line, ConsoleChannel ch) {
    const std::vector<std::string> w = words(line);
    // An empty line returns before the unlock is touched. This matters because runLines produces
    // an empty line between the CR and the LF of a pair, and that must not use up the access just
    // granted.
    if (w.empty()) return {};
    ConsoleState& st = state(core);
    const std::string verb = lower(w[0]);
    if (ch == ConsoleChannel::Teletype) {
        const bool unlocked = st.unlocked;
        // The unlock is good for one line. It is copied and cleared before anything is decided, so
        // the next non-empty line uses it up whether or not that line needed it. Two locked
        // commands in a row therefore each need the code on the line before them.
        st.unlocked = false;
        // The whole trimmed line is compared, case included, so a code of several words works.
        // This runs before the command lookup, and sending the code again simply renews the
        // unlock.
        if (unquote(line) == teletypeAccessCode(core)) {
            st.unlocked = true;
            return "Access granted\r\n";
        }
        if (needsAccessCode(verb, core) && !unlocked) return "Access denied\r\n";
        bool handled = false;
        // The teletype's own verbs are tried before the shared ones, so a set verb configured with
        // the name of a shared command takes that name over on this channel.
        std::string a = teletypeOnly(core, line, w, &handled);
        if (handled) return a;
    }
    if (verb == "help" || verb == "?") return help();
    if (verb == "kestrelix")
        return fmt("Kestrelix connected: MORVALE %s firmware %s serial console\r\n", shown(core.identity.product).c_str(),
                   shown(core.identity.revision).c_str());
    if (verb == "ver" || verb == "version") return fmt("Firmware %s\r\n", shown(core.identity.revision).c_str());
    if (verb == "zstats") {
        // Only a snapshot is taken; the drive's own counters keep running, and wstats and rstats
        // print the difference from here.
        st.statsBase = core.counters;
        return "Serial port statistics zeroed\r\n";
    }
    if (verb == "wstats") return statistics(core, true);
    if (verb == "rstats") return statistics(core, false);
    if (verb == "param") return paramCommand(core, w, ch);
    if (verb == "mfg") return mfgCommand(core, line, w);
    if (verb == "wrtfault") return wrtfaultCommand(core, w, ch);
    if (verb == "headclog") {
        if (w.size() != 2 || (lower(w[1]) != "enable" && lower(w[1]) != "disable")) return "Usage: headclog enable|disable\r\n";
        st.headClog = lower(w[1]) == "enable";
        return st.headClog ? "Head clog injection enabled\r\n" : "Head clog injection disabled\r\n";
    }
    if (verb == "appenderr") {
        // The short form compares the text itself, so only a bare 0 or 1 matches. Any other
        // two-word line falls through and gets the usage answer from the word count below.
        if (w.size() == 2 && (w[1] == "0" || w[1] == "1")) {
            st.appendErr = w[1] == "1" ? "on" : "";
            return st.appendErr.empty() ? "Append error injection off\r\n" : "Append error injection on\r\n";
        }
        int64_t a, b;
        // The count is tested first so that w[1] to w[3] exist. The tests stop at the first
        // failure, so a and b are both set whenever the code after this is reached.
        if (w.size() != 4 || (lower(w[1]) != "hole" && lower(w[1]) != "clog") || !parseNumber(w[2], ch, &a) ||
            !parseNumber(w[3], ch, &b))
            return "Usage: appenderr Hole|Clog offset length | 1 | 0\r\n";
        // Stored in a normal form: the kind in lower case and the numbers in the channel's own
        // base. From the serial console "appenderr Hole 0x1f 20" is kept as "hole 1F 20".
        st.appendErr = lower(w[1]) + " " + number(a, ch) + " " + number(b, ch);
        return fmt("Append error injection: %s\r\n", st.appendErr.c_str());
    }
    if (verb == "sys") return sysCommand(core, w, ch);
    if (verb == "eepersovr") {
        int64_t v;
        if (w.size() != 2 || !parseNumber(w[1], ch, &v)) return "Usage: eepersovr 0|1\r\n";
        setPersonalityOverride(core, v != 0);
        return v ? "Personality override on\r\n" : "Personality override off\r\n";
    }
    if (verb == "ev") return eventLogText(core, true);
    if (verb == "xfertest") {
        int64_t n;
        if (w.size() != 2 || !parseNumber(w[1], ch, &n)) return "Usage: xfertest length\r\n";
        return testPattern(n);
    }
    return fmt("Unknown command \"%s\"; type help for a list\r\n", shown(w[0]).c_str());
}

// The text of a command payload: up to its first NUL, one command a line.
std::string runLines(DriveCore& core, const uint8_t* p, size_t n, ConsoleChannel ch) {
    // Without a NUL, std::find returns p + n and the whole payload is text. The NUL padding after
    // a command is never seen as a command.
    const size_t end = std::find(p, p + n, uint8_t(0)) - p;
    std::string text(reinterpret_cast<const char*>(p), end);
    std::string answer;
    size_t i = 0;
    while (i <= text.size()) {
        // CR and LF each end a line, so a CR LF pair gives an extra empty line, for which runOne
        // returns nothing. Answers are joined in order, and state changed by one line, such as the
        // teletype unlock, is in force for the next line of the same payload.
        size_t j = text.find_first_of("\r\n", i);
        if (j == std::string::npos) j = text.size();
        answer += runOne(core, text.substr(i, j - i), ch);
        i = j + 1;
    }
    return answer;
}

// ---- buffers ----------------------------------------------------------------------------------------

bool servesEventSram(Command& cmd, uint8_t id) {
    const VendorDiagState& d = cmd.core().ext<VendorDiagState>();
    return d.bootMonitor && d.evInSram && vendorData(cmd.profile()).evSramBuffer == id;
}

std::array<uint8_t, 4> sizeDescriptor(size_t n) {
    // A size beyond 24 bits is reported as FFFFFF and does not wrap to a small number. For
    // example, 300 is 0x12C and gives the bytes 00 00 01 2C. The first byte, 0, is the offset
    // boundary 2^0, so reads may start at any byte.
    const uint32_t c = static_cast<uint32_t>(std::min<size_t>(n, 0xFFFFFF));
    return {0x00, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
}

void writeCommand(Command& cmd, const BufferAccess& a) {
    if (a.offset) return cmd.invalidField(3, 7);
    if (a.length > vendorData(cmd.profile()).consoleCapacity) return cmd.invalidField(6, 7);
    ConsoleState& st = state(cmd.core());
    // The new answer replaces the old one, even if it was not fully read. The streaming position
    // must go back to 0 with it, or the next read of 0x37 would start partway into the new text.
    st.answer = runLines(cmd.core(), cmd.dataOut(), parameterBytes(cmd, a.length), ConsoleChannel::SerialOverScsi);
    st.streamed = 0;
    cmd.takes(std::chrono::milliseconds(5) + transferTime(st.answer.size(), 1e6));
}

std::array<uint8_t, 4> answerDescriptor(Command& cmd) {
    if (servesEventSram(cmd, 0x36)) return sizeDescriptor(vendorData(cmd.profile()).evSramBytes);
    if (vendorData(cmd.profile()).console == ConsoleLayout::Streamed) return {0, 0, 0, 0};
    return sizeDescriptor(state(cmd.core()).answer.size());
}

void readAnswer(Command& cmd, const BufferAccess& a) {
    if (servesEventSram(cmd, 0x36)) return answerEventSram(cmd, a.offset, a.length);
    if (vendorData(cmd.profile()).console == ConsoleLayout::Streamed) return cmd.invalidField(2, 7);
    const std::string& s = state(cmd.core()).answer;
    // An offset equal to the size is allowed and leaves zero bytes to send, so a host that reads
    // in steps can run up to the end without an error. Reading does not consume the text, so any
    // part may be read again.
    if (a.offset > s.size()) return cmd.invalidField(3, 7);
    cmd.respond(reinterpret_cast<const uint8_t*>(s.data()) + a.offset, s.size() - a.offset, a.length);
}

std::array<uint8_t, 4> streamDescriptor(Command& cmd) {
    if (servesEventSram(cmd, 0x37)) return sizeDescriptor(vendorData(cmd.profile()).evSramBytes);
    return {0, 0, 0, 0};
}

void readStream(Command& cmd, const BufferAccess& a) {
    if (servesEventSram(cmd, 0x37)) return answerEventSram(cmd, a.offset, a.length);
    ConsoleState& st = state(cmd.core());
    const bool streamed = vendorData(cmd.profile()).console == ConsoleLayout::Streamed;
    // The bytes not yet sent. On drives that do not stream, it stays 0 and every read takes the
    // end-of-data path below. The offset in the command is not used for the stream; only
    // st.streamed gives the position.
    const size_t left = streamed && st.streamed < st.answer.size() ? st.answer.size() - st.streamed : 0;
    cmd.respond(reinterpret_cast<const uint8_t*>(st.answer.data()) + st.streamed, left, a.length);
    // The position moves by what was really transferred, so this must follow respond. The min
    // keeps it within the answer, which the pointer arithmetic above relies on.
    st.streamed = std::min(st.answer.size(), st.streamed + cmd.transferred());
    // Compares with the count taken before this read. With a 100-byte answer read 64 bytes at a
    // time, the first read has 100 left and ends normally; the second has 36 left, sends them and
    // reports a residue of 28. A read that takes exactly what is left also ends here with CHECK
    // CONDITION, with residue 0.
    if (left > a.length) return;
    // The end of the answer: what this read did not fill is the residue.
    const int64_t residue = int64_t(a.length) - int64_t(cmd.transferred());
    cmd.check(Sense::fixed(key::kNoSense, asc::kEndOfData).information(residue < 0 ? 0 : residue));
}

void writeTeletype(Command& cmd, const BufferAccess& a) {
    if (a.offset) return cmd.invalidField(3, 7);
    if (a.length > vendorData(cmd.profile()).teletypeCapacity) return cmd.invalidField(6, 7);
    const size_t n = parameterBytes(cmd, a.length);
    const uint8_t* p = cmd.dataOut();
    std::string text = runLines(cmd.core(), p, n, ConsoleChannel::Teletype);
    // The text is cut only after all lines have run, so commands whose output does not fit still
    // take effect.
    if (text.size() > kTeletypeMaxAnswer - kTeletypeHead) text.resize(kTeletypeMaxAnswer - kTeletypeHead);
    std::vector<uint8_t> b(kTeletypeHead, 0);
    // The head echoes the command line, but never the access code.
    const size_t echo = std::min<size_t>(std::find(p, p + n, uint8_t(0)) - p, kTeletypeHead - 4);
    // The echo is at most 56 bytes, so with the leading '>' and the CR LF it fills 59 of the 60
    // bytes of the head. The rest stays 0, and the text starts at byte 60 whatever the length of
    // the command.
    const std::string line(reinterpret_cast<const char*>(p), echo);
    // Uses the same trimming and comparison as runOne, on the first line of the payload. When it
    // matches, the whole echo is shown as asterisks, one for each byte.
    const bool secret = unquote(line.substr(0, line.find_first_of("\r\n"))) == teletypeAccessCode(cmd.core());
    b[0] = '>';
    for (size_t i = 0; i < echo; ++i) b[1 + i] = secret ? '*' : (p[i] >= 0x20 && p[i] < 0x7F) ? p[i] : ' ';
    b[1 + echo] = '\r';
    b[2 + echo] = '\n';
    b.insert(b.end(), text.begin(), text.end());
    state(cmd.core()).teletypeAnswer = std::move(b);
    cmd.takes(std::chrono::milliseconds(5));
}

void readTeletype(Command& cmd, const BufferAccess& a) {
    const std::vector<uint8_t>& b = state(cmd.core()).teletypeAnswer;
    // Before the first command, and after a reset, the answer is empty: a read at offset 0 returns
    // no data and any larger offset is refused.
    if (a.offset > b.size()) return cmd.invalidField(3, 7);
    cmd.respond(b.data() + a.offset, b.size() - a.offset, a.length);
}

std::array<uint8_t, 4> teletypeDescriptor(Command& cmd) {
    // The answer's size is told only to the teletype's own descriptor read (control byte 0x40).
    if (!(cmd.byte(9) & 0x40)) return {0, 0, 0, 0};
    return sizeDescriptor(state(cmd.core()).teletypeAnswer.size());
}

}  // namespace

// Runs commands for callers inside the simulator and returns the full text directly. The stored
// answers and the streaming position are not changed, and the 500-byte teletype limit does not
// apply. The console state is still shared, so an unlock or a parameter set here also counts for
// commands that arrive over SCSI.
std::string runConsoleCommand(DriveCore& core, const std::string& line, ConsoleChannel channel) {
    return runLines(core, reinterpret_cast<const uint8_t*>(line.data()), line.size(), channel);
}

std::string teletypeAccessCode(const DriveCore& core) {
    static const char kKey[] = "sim.teletype.access-code";
    static const char kDefault[] = "ko ko gandrel";
    // A core may have no settings object, and then the built-in default applies.
    return core.settings ? core.settings->getString(kKey, kDefault) : kDefault;
}

std::string teletypeSetVerb(const DriveCore& core) {
    static const char kKey[] = "sim.teletype.set-verb";
    static const char kDefault[] = "set";
    return core.settings ? core.settings->getString(kKey, kDefault) : kDefault;
}

// The name is matched without regard to case, and an unknown name gives nullopt, which is distinct
// from a parameter whose value is 0. It takes a non-const core because the first use may have to
// fill the parameter table.
std::optional<int64_t> consoleParam(DriveCore& core, const std::string& name) {
    ConsoleState& st = state(core);
    auto it = st.params.find(lower(name));
    if (it == st.params.end()) return std::nullopt;
    return it->second.value;
}

void registerConsoleCommands(Dispatch& d) {
    // This is the same shared registry that the READ BUFFER and WRITE BUFFER handlers search, so
    // adding entries here is all that is needed to reach these functions. When an entry's profile
    // test fails, find treats the id as absent: data reads and writes are refused and the
    // descriptor is all zeros.
    auto reg = d.shared<BufferRegistry>();
    auto console = [](const Profile& p) { return p.hasConsole; };
    // A null function marks a direction as not served: 0x11 can be written but not read, and 0x36
    // and 0x37 the reverse. The buffer handlers then answer with an invalid buffer id.
    reg->add(0x11, BufferEntry{nullptr, writeCommand,
                               [](Command& c) { return sizeDescriptor(vendorData(c.profile()).consoleCapacity); },
                               console});
    reg->add(0x36, BufferEntry{readAnswer, nullptr, answerDescriptor, console});
    reg->add(0x37, BufferEntry{readStream, nullptr, streamDescriptor, console});
    reg->add(0xA8, BufferEntry{readTeletype, writeTeletype, teletypeDescriptor,
                               [](const Profile& p) { return p.hasConsole && vendorData(p).teletype; }});
    d.onAttach([](DriveCore& core) {
        core.resetHooks.push_back([](DriveCore& c, ResetKind) {
            // A reset drops the answers and the teletype's unlock; the parameters are in EEPROM.
            ConsoleState& st = state(c);
            st.answer.clear();
            // Must be cleared together with the answer, because readStream adds this position to
            // the start of the text. The zstats snapshot, the manufacturing values and the
            // injection settings are left as they are.
            st.streamed = 0;
            st.teletypeAnswer.clear();
            st.unlocked = false;
        });
    });
}

}  // namespace sim
