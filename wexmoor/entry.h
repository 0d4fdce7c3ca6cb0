// The program entry: start-up, the verb table, the command line and the end of the process.
#pragma once

typedef int (*verb_handler)(int argc, char** argv);

struct verb_row {
    const char* name;
    verb_handler handler;
    int flags;
    const char* options;
};
extern const verb_row verb_table[];
// The row of a verb (case-insensitive, first match), or nullptr.
const verb_row* verb_lookup(const char* name);

// Runs the program; returns only through do_exit (or the exit hook of tests).
int wexmoor_main(int argc, char** argv);

// Applies the options of a verb; returns the count of remaining arguments.
int common_options(int argc, char** argv, int flags, const char* options);

// getopt over "-" or "/" prefixed options, with the vector reordered so that options come first.
extern int wx_optind;
extern int wx_optopt;
extern const char* wx_optarg;
int wx_getopt(int argc, char** argv, const char* options);
void wx_getopt_reset();

// Leaves full-screen mode, prints the pending error when the code is not 0, logs "exit(%d)" and
// ends the process.
[[noreturn]] void do_exit(int code);

// A stop that a signal (SIGTERM, SIGHUP, SIGINT) asks for, or a reader of standard output that went
// away (SIGPIPE, taken as a hang-up). wx_stop_noted runs on the signal's own thread (for SIGPIPE on
// the program's) and keeps which signal it was (and a later one, while the download holds the
// program's end); wx_stop_point runs at the program's next wait for a key or the clock (for
// SIGPIPE at the write) and ends the run as a user's quit does (exit code 5, or the code of the
// verb's own end for a stop, wx_set_stop_end), unless wx.stop_held: then the update that holds it
// finishes its own steps and ends the run itself, and a later signal is said once.
void wx_stop_noted(int signal);
void wx_stop_point();
// A point where a stop already asked for is taken, as at the program's waits: before a command
// that a stop must keep from a device.
void wx_stop_check();
// While a verb has an end of its own for a stop (what it says at its end), `end` runs it and gives
// the exit code; nullptr: none.
void wx_set_stop_end(int (*end)());
// The name of the signal that asked for the stop ("SIGTERM"), or "a signal".
const char* wx_stop_signal_name();
void print_banner();
void print_banner_lines(bool second);

// The text of the operating system ("XP", "2000", ...) for the log.
const char* os_text();
// The bus-filter text ("SCSI/FC ", "ATAPI/IDE " or "").
const char* busfilter_text(int filter);

int help(int argc, char** argv);
int ver(int argc, char** argv);
