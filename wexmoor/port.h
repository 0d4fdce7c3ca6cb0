// The few operating-system services Wexmoor needs beyond the C library, in one place.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "wexmoor/wxstate.h"

// The running program's file name; false when it cannot be had.
bool port_module_filename(char* buf, size_t size);
void port_os_version(wx_osinfo* os);
void port_set_error_mode();

// The last system error code, and its system text ("" when there is none).
uint32_t port_last_error();
void port_set_last_error(uint32_t code);
bool port_system_message(uint32_t code, std::string& text);

// Lists a directory (Windows path; "" is the current one) as "*.*" does: every entry, "." and ".."
// included. The callback gets each name and whether it is a directory; false stops the listing.
bool port_list_directory(const std::string& dir, const std::function<bool(const char*, bool)>& fn);
bool port_is_directory(const std::string& path);

// The run-time's file calls on a Windows path (Windows sharing rules, names found whatever their case).
FILE* port_fopen(const char* path, const char* mode);

// The largest files read whole: the ini and message files are text of some kilobytes, and a file a
// thousand times larger is neither; every message gives an image's size as a Windows long.
#define WX_TEXT_FILE_MAX (16u << 20)
#define WX_IMAGE_FILE_MAX 0x7FFFFFFFu
// Why a file that is read whole cannot be ("is a FIFO (named pipe), not a file", "is too large
// (...)"); "" when it can be or does not exist. Looked at without opening it. *err (when given)
// gets the C-library error that the refusal stands for (EISDIR for a folder, ENXIO for a FIFO,
// ENODEV for a device, EFBIG for a file too large), 0 with "".
std::string port_whole_file_problem(const char* path, uint64_t max_bytes, int* err = nullptr);
// Why a path cannot take the program's output as a file: "is a FIFO (named pipe), not a file"
// (opening one waits for a reader), "is a folder, not a file", ...; "" when it is a regular file or
// does not exist, and for a device (the null device), which takes an output as a file does. *err
// as for port_whole_file_problem.
std::string port_output_problem(const char* path, int* err = nullptr);
// Opens a file and makes it the standard output (append or create/truncate); false on failure.
// The standard output it replaces is kept for port_stdout_finish.
bool port_redirect_stdout(const char* path, bool append);
bool port_getcwd(std::string& dir);
bool port_chdir(const std::string& dir);
// Whether a drive letter has a volume (drive C:, and every letter the platform settings map).
bool port_drive_has_volume(char letter);
// Whether the current directory is the root of a drive.
bool port_cwd_is_root();

// The C-library error number as the Windows run-time numbers it: errno's, or a host's number.
int port_crt_errno();
int port_crt_errno_of(int host_errno);

// Lets the devices go before the program ends: each virtual drive saves its tape image. False when
// a save failed (the platform has said why on the standard error).
bool port_release_devices();

// Whether a signal (SIGTERM, SIGHUP, SIGINT) asked the program to end.
bool port_stop_asked();
// While held, a further such signal is held as the first one is (told to wx_stop_noted) instead of
// ending the process at once.
void port_hold_stop_signals(bool held);
// While set, a stop that was asked for waits for a reader of the program's outputs (standard output,
// standard error, the console) that is only slow, as long as it takes something within ten seconds.
void port_wait_for_readers(bool wait);

// The console: whether standard input or output is one, text to standard output (through the
// console when it is one), key input and the console's output code page.
bool port_stdin_is_console();
bool port_stdout_is_console();
// Standard output that is no console waits for room only until a stop may be taken: then what it
// holds and everything after it is dropped, and the stop is taken (a reader that never reads keeps
// no program from its end). While a stop waits for an update's own steps, and through the end that
// follows them, it waits for a reader as long as the reader takes something within ten seconds.
// A write that fails (a full disk) drops what follows; port_report_failure or port_stdout_failure
// tells of it. A reader that went away is no failure but a hang-up: what follows is dropped, and
// the program's end is asked for as SIGHUP asks for it (told to the program as SIGPIPE) and taken
// there (held as a signal's is), unless do_exit already runs.
void port_stdout_write(const char* text, size_t n);
void port_stdout_flush();
// The error (errno) of the first write of the report file of -o that failed, 0 when none did (and
// without -o).
int port_report_failure();
// The error (errno) of the first write of the program's own standard output that failed (not the
// report file that replaces it while -o holds it), 0 when none did.
int port_stdout_failure();
// Whether standard output drops what it is given since a write of it failed or its reader went
// away: text that must be seen goes to standard error instead.
bool port_stdout_lost();
// Whether the reader of standard output (or of the report file of -o) went away.
bool port_stdout_hung_up();
// Writes out what standard output holds and, when -o replaced it, closes that file (a failure
// that only the close reports counts) and gives the standard output back that it replaced.
void port_stdout_finish();
// Text to standard error, whole, as the platform writes its own lines there.
void port_stderr_write(const std::string& text);
// Gives standard output that is no console a buffer of this size.
void port_stdout_buffer(size_t size);
int port_kbhit();
int port_getch();  // -1 at the end of input
uint32_t port_console_output_cp();
// The console output handle (nullptr when standard output is not the console).
void* port_console_output_handle();
