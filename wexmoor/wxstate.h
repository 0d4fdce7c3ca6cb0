// Process-wide values of one Wexmoor run: the options of the command line, the operating system,
// the verb being run. Every module of the program reads them from `wx`.
#pragma once

#include <cstdint>

#define WX_PATH_MAX 260
#define WX_VERSION "1.08.24"
#define WX_PROGNAME "Wexmoor"

// Bus filter bits (the -b option, the bus menu, a device's bus class).
#define BUS_SCSI 0x01   // SCSI and Fibre Channel
#define BUS_ATAPI 0x02  // ATAPI and IDE

// Verb row flags.
#define VF_NOOPTIONS 0x01
#define VF_BANNER2 0x04
#define VF_BANNER 0x08
#define VF_PAGER 0x10
#define VF_PRELOAD 0x20
#define VF_OUTPUT_WITH_F 0x40

// Exit codes.
enum {
    EXIT_WX_SUCCESS = 0,
    EXIT_WX_WRITEFAIL = 1,
    EXIT_WX_NOTHING = 2,
    EXIT_WX_CURRENT = 3,
    EXIT_WX_ERROR = 4,
    EXIT_WX_QUIT = 5,
    EXIT_WX_NOFILE = 6,
    EXIT_WX_NEEDSDOS = 7,
    EXIT_WX_INUSE = 8,
    EXIT_WX_INACCESSIBLE = 9,
};

// Platform ids of the operating-system version.
#define WX_PLATFORM_WIN32S 0
#define WX_PLATFORM_WIN9X 1
#define WX_PLATFORM_NT 2

struct wx_options {
    int busfilter;            // -b: BUS_SCSI | BUS_ATAPI, 0 when not given
    int console;              // -c count: no full-screen window
    char firmware[WX_PATH_MAX];  // -f, resolved to one path
    int verbose;              // -g count
    char ininame[WX_PATH_MAX];   // -i
    int force;                // -j
    int inick_layout;         // -k count
    char logname[WX_PATH_MAX];   // -l as given
    char output[WX_PATH_MAX];    // -o
    char fwdir[WX_PATH_MAX];     // -p, resolved to one entry
    char qdigits[8];          // -q (checked only)
    int machine;              // -r
    char serial[WX_PATH_MAX];    // -s pattern
    int32_t target = -1;      // -t, -1 = all
    int lun0only;             // -z
    // Which of the single-value options were given.
    bool has_f, has_i, has_l, has_o, has_p, has_q, has_s, has_t;
};

struct wx_osinfo {
    uint32_t platform, major, minor, build;
    char csd[128];
};

struct wx_globals {
    wx_options opt;
    wx_osinfo os;
    bool is_nt;                     // NT family: pass-through transport
    int busfilter;                  // stored by option parsing (0 = both)
    const char* errname;            // the name in the error prefix: program, then verb
    const char* verb;               // the verb's row name
    int verbflags;                  // the verb's row flags
    bool simulation;                // simulating verbs touch no device
    bool fullscreen;                // full-screen display active
    bool autoupdate_running;        // a write error of a download then sets exit code 1
    bool stop_held;                 // a download has begun: a signal's stop waits for the update's end
    bool stop_came_held;            // a stop came while an update held it: that update ended the run
    bool exiting;                   // do_exit runs: the end under way takes no stop
    char exepath[WX_PATH_MAX];
    char msgpath[WX_PATH_MAX];
    int argc;                       // the command line as the process received it
    char** argv;
    void (*exit_hook)(int code);    // replaces the process end (tests); must not return
};

extern wx_globals wx;

// Puts every process-wide value of Wexmoor back to its start (tests run several programs).
void wx_reset();
