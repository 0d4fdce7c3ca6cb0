#include "wexmoor/entry.h"

#include <signal.h>
#include <strings.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "wexmoor/autoupdate.h"
#include "wexmoor/enumerate.h"
#include "wexmoor/errors.h"
#include "wexmoor/msgfile.h"
#include "wexmoor/output.h"
#include "wexmoor/port.h"
#include "wexmoor/profile.h"
#include "wexmoor/screen.h"
#include "wexmoor/transport.h"
#include "wexmoor/verbs.h"
#include "wexmoor/wildcard.h"
#include "wexmoor/wxstate.h"

wx_globals wx;

#define OPTS_HELP ":gl:o:"
#define OPTS_AUTO ":b:gi:l:p:q:s:t:zcj"
#define OPTS_UPDATE ":b:gi:l:p:q:s:t:zo:f:"
#define OPTS_LIST ":b:gi:l:p:q:s:t:zo:"
#define OPTS_STATUS ":b:gi:l:p:q:s:t:zo:jr"

const verb_row verb_table[] = {
    {"help", help, VF_PAGER, OPTS_HELP},
    {"/?", help, VF_PAGER, OPTS_HELP},
    {"--help", help, VF_PAGER, OPTS_HELP},
    {"autoupdate", autoupdate, VF_BANNER | VF_BANNER2 | VF_PRELOAD | VF_OUTPUT_WITH_F, OPTS_AUTO},
    {"autosim", autosim, VF_BANNER | VF_BANNER2 | VF_PRELOAD | VF_OUTPUT_WITH_F, OPTS_AUTO},
    {"autock", autock, VF_BANNER | VF_BANNER2 | VF_PRELOAD | VF_OUTPUT_WITH_F, OPTS_AUTO},
    {"update", update, VF_BANNER | VF_BANNER2 | VF_PRELOAD | VF_OUTPUT_WITH_F, OPTS_UPDATE},
    {"updatesim", updatesim, VF_BANNER | VF_BANNER2 | VF_PRELOAD | VF_OUTPUT_WITH_F, OPTS_UPDATE},
    {"list", list, VF_PAGER | VF_BANNER | VF_PRELOAD, OPTS_LIST},
    {"listsim", listsim, VF_PAGER | VF_BANNER | VF_PRELOAD, OPTS_LIST},
    {"status", status, VF_PRELOAD, OPTS_STATUS},
    {"statussim", statussim, VF_PRELOAD, OPTS_STATUS},
    {"scan", scan, VF_PAGER | VF_BANNER | VF_PRELOAD, OPTS_LIST},
    {"ver", ver, VF_NOOPTIONS, OPTS_HELP},
    {"--version", ver, VF_NOOPTIONS, OPTS_HELP},
    {"inquiry", inquiry, VF_PRELOAD, OPTS_LIST},
    {"updatealg_list", updatealg_list, VF_PAGER, OPTS_HELP},
    {"updatealg_attr", updatealg_attr, VF_PAGER, OPTS_HELP},
    {"msgck", msgck, VF_PAGER, OPTS_HELP},
    {"inick", inick, VF_PRELOAD, ":gi:kl:p:o:"},
    {nullptr, nullptr, 0, nullptr},
};

namespace {

std::string& banner1() {
    static std::string s = "Wexmoor Tape Firmware Utility - Version " WX_VERSION;
    return s;
}
std::string& banner2() {
    static std::string s;
    return s;
}

bool is_prefix(char c) { return c == '-' || c == '/'; }
bool is_terminator(const char* w) { return is_prefix(w[0]) && w[1] == w[0] && w[2] == '\0'; }
bool is_option_word(const char* w) { return is_prefix(w[0]) && w[1] != '\0' && !is_terminator(w); }

const char* option_letters(const char* options) { return options[0] == ':' ? options + 1 : options; }

// The option string's letter for c: c itself, else c in the other case, else c (unknown).
char resolve_letter(const char* options, char c) {
    const char* letters = option_letters(options);
    if (c != ':' && std::strchr(letters, c)) return c;
    char other = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c));
    if (other != ':' && std::strchr(letters, other)) return other;
    return c;
}

bool takes_argument(const char* options, char letter) {
    const char* p = letter == ':' ? nullptr : std::strchr(option_letters(options), letter);
    return p && p[1] == ':';
}

struct getopt_state {
    int nextchar = 0;
    bool reordered = false;
};
getopt_state& gs() {
    static getopt_state s;
    return s;
}

// Puts every option (with its argument word) first, then the terminator, then the operands.
void reorder(int argc, char** argv, const char* options) {
    std::vector<char*> opts, operands;
    char* term = nullptr;
    for (int i = wx_optind; i < argc; ++i) {
        char* w = argv[i];
        if (is_terminator(w)) {
            term = w;
            for (int k = i + 1; k < argc; ++k) operands.push_back(argv[k]);
            break;
        }
        if (!is_option_word(w)) {
            operands.push_back(w);
            continue;
        }
        int n = 1;
        opts.push_back(w);
        for (size_t j = 1; w[j]; ++j) {
            if (!takes_argument(options, resolve_letter(options, w[j]))) continue;
            if (w[j + 1] == '\0' && i + 1 < argc) {
                opts.push_back(argv[++i]);
                ++n;
            }
            break;
        }
        if (n > 2) log_printf("getopt: unexpected n=%d\n", n);
    }
    int k = wx_optind;
    for (char* w : opts) argv[k++] = w;
    if (term) argv[k++] = term;
    for (char* w : operands) argv[k++] = w;
}

[[noreturn]] void option_error(uint32_t number, int letter) {
    error_exit_msg(ERR_PREFIX | EXIT_WX_ERROR, number, letter);
}

void once_only(bool& given, int letter) {
    if (given) option_error(0x3023, letter);
    given = true;
}

void keep(char* dst, const char* value) { std::snprintf(dst, WX_PATH_MAX, "%s", value); }

// The report file of -o once standard output went to it, and which failures of the outputs were said.
struct output_state {
    const char* report = nullptr;
    bool report_said = false, log_said = false, stdout_said = false;
};
output_state& outputs() {
    static output_state s;
    return s;
}

// What message 0x3040 names for the program's own standard output, which has no name of its own.
const char k_stdout_name[] = "standard output";

// Prints the pending error on the screen and in the log, and forgets it. Standard output may fail
// with this very text (the first that it writes out): then it is said on standard error too.
void print_error_now() {
    const bool lost = port_stdout_lost();
    error_print(EP_SCREEN | EP_KEEP);
    if (!lost) {
        port_stdout_flush();
        if (port_stdout_lost()) error_print(EP_CONSOLE | EP_KEEP);
    }
    error_clear();
}

// A report, a log or a standard output that could not take the run's text is said as one that
// cannot be opened is (message 0x3040 with its name and the C library's text), once, where text
// still reaches; a run that would have ended well, or with nothing to do, fails with it.
int output_failed(int code, int err, const char* name, bool& said) {
    if (!err || !name || said) return code;
    said = true;
    error_report_text(ERR_PREFIX | EXIT_WX_ERROR,
                      msg_format(0x3040, std::string(name)) + ": " + system_error_text(err));
    print_error_now();
    if (code == EXIT_WX_SUCCESS || code == EXIT_WX_NOTHING || code == EXIT_WX_CURRENT) return EXIT_WX_ERROR;
    return code;
}
int report_failed(int code) {
    return output_failed(code, port_report_failure(), outputs().report, outputs().report_said);
}
int stdout_failed(int code) {
    return output_failed(code, port_stdout_failure(), k_stdout_name, outputs().stdout_said);
}
// A reader that went away ends the run as a hang-up does, and is no error of it. Found only by the
// end's own writes, it makes a run that would have ended well, or with nothing to do, end as a
// quit; an update that held the stop for its download ends with its own result.
int hung_up(int code) {
    if (!port_stdout_hung_up() || held_stop_asked()) return code;
    if (code == EXIT_WX_SUCCESS || code == EXIT_WX_NOTHING || code == EXIT_WX_CURRENT) return EXIT_WX_QUIT;
    return code;
}
int log_failed(int code) {
    return output_failed(code, log_failure(), wx.opt.has_l ? wx.opt.logname : nullptr, outputs().log_said);
}

// An output that is no file is refused before it is opened (a FIFO would wait for a reader):
// message 0x3040 with `named` and the error that the refusal stands for, then what the file is,
// which that error alone would not say. A device (the null device) takes an output or a log as a
// file does.
void refuse_output(const char* file, const char* named) {
    int err = 0;
    if (std::string why = port_output_problem(file, &err); !why.empty())
        error_exit_text(ERR_PREFIX | EXIT_WX_ERROR,
                        refused_file_text(msg_format(0x3040, std::string(named)), file, why, err));
}

void log_command_line() {
    std::string line;
    for (int i = 0; i < wx.argc; ++i) {
        if (i) line += ' ';
        line += wx.argv[i];
    }
    log_write(line + "\n");
    log_printf("Win%s %d.%d Build=%d CSDVersion=\"%s\"\n", os_text(), wx.os.major, wx.os.minor, wx.os.build,
               wx.os.csd);
}

void option_q(const char* arg) {
    if (!*arg) option_error(0x3060, 'q');
    bool seen[4] = {};
    for (const char* p = arg; *p; ++p) {
        if (*p < '0' || *p > '9') option_error(0x3061, 'q');
        if (*p > '3') option_error(0x3062, 'q');
        if (seen[*p - '0']) option_error(0x3063, 'q');
        seen[*p - '0'] = true;
    }
    std::snprintf(wx.opt.qdigits, sizeof wx.opt.qdigits, "%s", arg);
}

void options_after() {
    if (wx.opt.has_f) {
        std::string path = wx.opt.has_p ? path_join(wx.opt.fwdir, wx.opt.firmware) : std::string(wx.opt.firmware);
        char found[WX_PATH_MAX];
        int n = findunique(path.c_str(), found);
        if (n != 1) {
            if (n >= 0) set_myerror(n == 0 ? MYERR_NOFILE : MYERR_SEVERAL);
            error_exit(ERR_PREFIX | ERRCLASS_MYERROR | EXIT_WX_ERROR, "\"%s\"", path);
        }
        keep(wx.opt.firmware, found);
        const char* previous = prof_section(INI_HEADER);
        char pattern[INI_VALUE_MAX];
        prof_getfield(PROF_RAW, "FirmwareFiles", INI_DEFAULT_FIRMWARE_FILES, pattern, sizeof pattern);
        prof_section(previous);
        if (match_path(pattern, path_basename(wx.opt.firmware)) <= 0)
            error_exit_msg(ERR_PREFIX | EXIT_WX_ERROR, 0x3071, std::string(wx.opt.firmware), std::string(pattern));
    }
}

}  // namespace

int wx_optind = 1;
int wx_optopt = 0;
const char* wx_optarg = nullptr;

void wx_getopt_reset() {
    wx_optind = 1;
    wx_optopt = 0;
    wx_optarg = nullptr;
    gs() = getopt_state{};
}

int wx_getopt(int argc, char** argv, const char* options) {
    auto& s = gs();
    if (!s.reordered) {
        reorder(argc, argv, options);
        s.reordered = true;
    }
    wx_optarg = nullptr;
    if (s.nextchar == 0) {
        if (wx_optind >= argc) return -1;
        const char* w = argv[wx_optind];
        if (is_terminator(w)) {
            ++wx_optind;
            return -1;
        }
        if (!is_option_word(w)) return -1;
        s.nextchar = 1;
    }
    const char* w = argv[wx_optind];
    char c = w[s.nextchar++];
    char letter = resolve_letter(options, c);
    auto end_word = [&]() {
        if (w[s.nextchar] == '\0') {
            ++wx_optind;
            s.nextchar = 0;
        }
    };
    if (letter == ':' || !std::strchr(option_letters(options), letter)) {
        wx_optopt = c;
        end_word();
        return '?';
    }
    if (!takes_argument(options, letter)) {
        end_word();
        return letter;
    }
    // The rest of the word, or the next word, is the argument.
    if (w[s.nextchar] != '\0') {
        wx_optarg = w + s.nextchar;
        ++wx_optind;
        s.nextchar = 0;
        return letter;
    }
    s.nextchar = 0;
    if (wx_optind + 1 < argc) {
        wx_optarg = argv[wx_optind + 1];
        wx_optind += 2;
        return letter;
    }
    ++wx_optind;
    wx_optopt = letter;
    return options[0] == ':' ? ':' : '?';
}

const char* os_text() {
    uint32_t pl = wx.os.platform, ma = wx.os.major, mi = wx.os.minor;
    if (pl == WX_PLATFORM_NT) {
        if (ma == 4 && mi == 0) return "NT4.0";
        if (ma == 5 && mi == 0) return "2000";
        if (ma == 5 && mi == 1) return "XP";
        if (ma == 5 && mi == 2) return "Server2003";
        if (ma == 3 && mi == 51) return "NT3.51";
    } else if (pl == WX_PLATFORM_WIN9X && ma == 4) {
        if (mi == 0) return "95";
        if (mi == 10) return "98";
        if (mi == 90) return "Me";
    }
    log_printf("PlatformId=%d\n", pl);
    return "Unknown";
}

const char* busfilter_text(int filter) {
    if (filter == BUS_SCSI) return "SCSI/FC ";
    if (filter == BUS_ATAPI) return "ATAPI/IDE ";
    return "";
}

int common_options(int argc, char** argv, int flags, const char* options) {
    wx_getopt_reset();
    int c;
    while ((c = wx_getopt(argc, argv, options)) != -1) {
        const char* arg = wx_optarg ? wx_optarg : "";
        if (c == '?') option_error(0x3021, wx_optopt);
        if (c == ':') c = wx_optopt;
        switch (c) {
            case 'b':
                if (!*arg) option_error(0x3065, c);
                if (strcasecmp(arg, "ide") == 0 || strcasecmp(arg, "atapi") == 0)
                    wx.opt.busfilter |= BUS_ATAPI;
                else if (strcasecmp(arg, "scsi") == 0)
                    wx.opt.busfilter |= BUS_SCSI;
                else
                    error_exit_msg(ERR_PREFIX | EXIT_WX_ERROR, 0x3066, c, std::string(arg));
                break;
            case 'c': ++wx.opt.console; break;
            case 'g': ++wx.opt.verbose; break;
            case 'k': ++wx.opt.inick_layout; break;
            case 'j': wx.opt.force = 1; break;
            case 'r': wx.opt.machine = 1; break;
            case 'z': wx.opt.lun0only = 1; break;
            case 'f':
                once_only(wx.opt.has_f, c);
                if (!*arg) option_error(0x3035, c);
                keep(wx.opt.firmware, arg);
                break;
            case 'i':
                once_only(wx.opt.has_i, c);
                if (!*arg) option_error(0x3032, c);
                keep(wx.opt.ininame, arg);
                break;
            case 'l':
                once_only(wx.opt.has_l, c);
                if (!*arg || std::strcmp(arg, "+") == 0) option_error(0x3033, c);
                keep(wx.opt.logname, arg);
                refuse_output(arg + (arg[0] == '+' ? 1 : 0), arg);
                log_set_name(arg);
                if (log_open() != 0)
                    error_exit_msg(ERR_PREFIX | ERRCLASS_SYSTEM | EXIT_WX_ERROR, 0x3040, std::string(arg));
                log_command_line();
                break;
            case 'o':
                once_only(wx.opt.has_o, c);
                if (!*arg || std::strcmp(arg, "+") == 0) option_error(0x3034, c);
                keep(wx.opt.output, arg);
                break;
            case 'p': {
                once_only(wx.opt.has_p, c);
                if (!*arg) option_error(0x3036, c);
                char found[WX_PATH_MAX];
                int n = findunique(arg, found);
                if (n != 1) {
                    if (n >= 0) set_myerror(n == 0 ? MYERR_NODIR : MYERR_SEVERAL);
                    error_exit(ERR_PREFIX | ERRCLASS_MYERROR | EXIT_WX_ERROR, "\"%s\"", std::string(arg));
                }
                keep(wx.opt.fwdir, found);
                break;
            }
            case 'q':
                once_only(wx.opt.has_q, c);
                option_q(arg);
                break;
            case 's':
                once_only(wx.opt.has_s, c);
                if (!*arg) option_error(0x3053, c);
                if (match_simple(arg, "") < 0)
                    error_exit(ERR_PREFIX | ERRCLASS_MYERROR | EXIT_WX_ERROR, "\"%s\"", std::string(arg));
                keep(wx.opt.serial, arg);
                break;
            case 't': {
                once_only(wx.opt.has_t, c);
                if (!*arg) option_error(0x3050, c);
                int32_t v;
                if (!parse_integer(arg, &v)) error_exit_msg(ERR_PREFIX | EXIT_WX_ERROR, 0x3051, std::string(arg));
                wx.opt.target = v;
                break;
            }
            default:
                option_error(0x3021, c);
        }
    }

    options_after();

    int remaining = argc - wx_optind;
    for (int i = 0; i < remaining; ++i) argv[1 + i] = argv[wx_optind + i];
    argv[1 + remaining] = nullptr;
    if (remaining > 0) error_exit_msg(ERR_PREFIX | EXIT_WX_ERROR, 0x3020, std::string(argv[1]));

    if (wx.opt.has_o && !((flags & VF_OUTPUT_WITH_F) && !wx.opt.has_f) && std::strcmp(wx.opt.output, "-") != 0) {
        bool append = wx.opt.output[0] == '+';
        const char* name = wx.opt.output + (append ? 1 : 0);
        refuse_output(name, name);
        if (!port_redirect_stdout(name, append))
            error_exit_msg(ERR_PREFIX | ERRCLASS_SYSTEM | EXIT_WX_ERROR, 0x3040, std::string(name));
        outputs().report = name;
    }
    if (!port_stdout_is_console()) port_stdout_buffer(2048);
    if (wx.opt.busfilter) wx.busfilter = wx.opt.busfilter;
    if (flags & VF_BANNER) {
        print_banner_lines((flags & VF_BANNER2) != 0);
        out_printf("\n");
    }
    if (flags & VF_PRELOAD) prof_preload();
    return 1;
}

void print_banner() {
    std::string t;
    if (msg_format_find(t, MSG_PAGER_PROMPT)) pager_set_prompt(t);
    if (msg_format_find(t, MSG_BANNER, WX_VERSION)) banner1() = t.substr(0, 100);
    if (msg_format_find(t, MSG_BANNER2)) banner2() = t;
    if (const char* p = msg_find(MSG_ERROR_PREFIX)) error_set_prefix_format(p);
    screen_set_banner(banner1(), banner2());
}

void print_banner_lines(bool second) {
    out_printf("%s\n", banner1());
    if (second) out_printf("%s\n", banner2());
}

const verb_row* verb_lookup(const char* name) {
    for (const verb_row* r = verb_table; r->name; ++r)
        if (strcasecmp(r->name, name) == 0) return r;
    return nullptr;
}

void do_exit(int code) {
    if (!wx.exiting) {
        wx.exiting = true;
        if (wx.fullscreen) fullscreen_leave();
        // A tape that could not be saved is a failed operation, though the verb went well.
        if (!port_release_devices() && code == EXIT_WX_SUCCESS) code = EXIT_WX_ERROR;
        wx.verbflags &= ~VF_PAGER;
        // The report written out; a file that could not take it gives the console back, which then
        // shows what follows.
        port_stdout_flush();
        if (port_report_failure()) port_stdout_finish();
        if (code != 0 && error_pending()) print_error_now();
        code = log_failed(code);
        // The report file closed: what only its close reports is said on the console and in the log.
        // A standard output that failed is said on standard error.
        port_stdout_finish();
        code = report_failed(code);
        code = stdout_failed(code);
        code = hung_up(code);
        log_printf("exit(%d)\n", code);
        // Closed here rather than left open at the end: its stream is written out and released.
        log_close();
        code = log_failed(code);
        port_stdout_flush();
    }
    wx.exiting = false;
    if (wx.exit_hook) wx.exit_hook(code);
    std::exit(code);
}

namespace {
std::atomic<int> g_stop_signal{0};
// A signal that came once the stop was asked for, while the download held the program's end.
std::atomic<int> g_stop_again{0};
bool g_stop_again_said = false;
int (*g_stop_end)() = nullptr;

const char* signal_name(int signal) {
    switch (signal) {
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        case SIGINT: return "SIGINT";
        case SIGPIPE: return "SIGPIPE";
        default: return "a signal";
    }
}
}  // namespace

void wx_stop_noted(int signal) {
    int none = 0;
    if (g_stop_signal.compare_exchange_strong(none, signal)) return;
    none = 0;
    g_stop_again.compare_exchange_strong(none, signal);
}

void wx_stop_point() {
    if (wx.stop_held) {
        const int again = g_stop_again.load();
        if (again && !g_stop_again_said) {
            g_stop_again_said = true;
            out_printf("Stop asked for again (%s): the stop waits for the download's end\n",
                       signal_name(again));
        }
        return;
    }
    int code = EXIT_WX_QUIT;
    if (int (*end)() = std::exchange(g_stop_end, nullptr)) code = end();
    do_exit(code);
}

void wx_stop_check() {
    if (port_stop_asked()) wx_stop_point();
}

void wx_set_stop_end(int (*end)()) { g_stop_end = end; }

const char* wx_stop_signal_name() { return signal_name(g_stop_signal.load()); }

int help(int, char**) {
    print_banner_lines(true);
    const auto& entries = msgfile_entries();
    size_t i = 0;
    while (i < entries.size() && entries[i].number != MSG_HELP_FIRST) ++i;
    for (; i < entries.size() && entries[i].number >= MSG_HELP_FIRST && entries[i].number < MSG_HELP_LIMIT; ++i) {
        std::string line = wx_sprintf(msg_resolve(entries[i], nullptr).c_str());
        out_printf("%s\n", line);
    }
    return EXIT_WX_ERROR;
}

int ver(int, char**) {
    out_printf("%s\n", WX_VERSION);
    return EXIT_WX_SUCCESS;
}

namespace {
void leave_fullscreen_at_exit() {
    if (wx.fullscreen) fullscreen_leave();
}

std::string find_exe_path(const char* argv0) {
    char buf[WX_PATH_MAX];
    if (port_module_filename(buf, sizeof buf)) return buf;
    return std::string(argv0 ? argv0 : WX_PROGNAME) + ".exe";
}
}  // namespace

int wexmoor_main(int argc, char** argv) {
    wx.argc = argc;
    wx.argv = argv;
    wx.errname = WX_PROGNAME;
    port_os_version(&wx.os);
    if (wx.os.platform == WX_PLATFORM_WIN9X) wx.os.build &= 0xFFFF;
    wx.is_nt = wx.os.platform == WX_PLATFORM_NT;
    port_set_error_mode();
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(leave_fullscreen_at_exit);
    }
    std::string exe = find_exe_path(argc > 0 ? argv[0] : nullptr);
    keep(wx.exepath, exe.c_str());
    size_t slash = exe.find_last_of("/\\");
    std::string msgpath = (slash == std::string::npos ? std::string() : exe.substr(0, slash + 1)) + "Wexmoor.msg";
    keep(wx.msgpath, msgpath.c_str());
    msgfile_load(wx.msgpath);

    static std::vector<char*> args;
    static char helpword[] = "help";
    args.clear();
    args.push_back(argc > 1 ? argv[1] : helpword);
    for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    int n = static_cast<int>(args.size()) - 1;

    print_banner();
    const verb_row* row = verb_lookup(args[0]);
    if (!row) error_exit_msg(ERR_PREFIX | EXIT_WX_ERROR, 0x3010, std::string(args[0]));
    if (row->handler == help) row = &verb_table[0];
    wx.verb = row->name;
    wx.errname = row->name;
    wx.verbflags = row->flags;
    if (!(row->flags & VF_NOOPTIONS)) n = common_options(n, args.data(), row->flags, row->options);
    do_exit(row->handler(n, args.data()));
}

void wx_reset() {
    wx = wx_globals{};
    port_wait_for_readers(false);
    g_stop_signal = 0;
    g_stop_again = 0;
    g_stop_again_said = false;
    g_stop_end = nullptr;
    outputs() = output_state{};
    wx_getopt_reset();
    msgfile_reset();
    errors_reset();
    profile_reset();
    output_reset();
    screen_reset();
    enumerate_reset();
    transport_reset();
    banner1() = "Wexmoor Tape Firmware Utility - Version " WX_VERSION;
    banner2().clear();
}
