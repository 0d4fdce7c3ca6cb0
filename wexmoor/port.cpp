#include "wexmoor/port.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/base/context.h"
#include "platform/base/file_check.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"

#include "platform/crt/crt_stdio.h"
#include "platform/win32/console.h"
#include "platform/win32/errors.h"
#include "platform/win32/files.h"
#include "platform/win32/storage/stack.h"
#include "platform/win32/system.h"

bool port_module_filename(char* buf, size_t size) {
    DWORD n = GetModuleFileNameA(nullptr, buf, static_cast<DWORD>(size));
    return n > 0 && n < size;
}

void port_os_version(wx_osinfo* os) {
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    if (!GetVersionExA(&v)) return;
    os->platform = v.dwPlatformId;
    os->major = v.dwMajorVersion;
    os->minor = v.dwMinorVersion;
    os->build = v.dwBuildNumber;
    std::snprintf(os->csd, sizeof os->csd, "%s", v.szCSDVersion);
}

void port_set_error_mode() { SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX); }

uint32_t port_last_error() { return GetLastError(); }
void port_set_last_error(uint32_t code) { SetLastError(code); }

bool port_system_message(uint32_t code, std::string& text) {
    char buf[1024];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buf,
                             sizeof buf, nullptr);
    text.assign(buf, n);
    return n > 0;
}

bool port_list_directory(const std::string& dir, const std::function<bool(const char*, bool)>& fn) {
    std::string pattern = dir;
    if (!pattern.empty() && pattern.back() != '/' && pattern.back() != '\\' && pattern.back() != ':') pattern += '\\';
    pattern += "*.*";
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(pattern.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return false;
    do {
        if (!fn(fd.cFileName, (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)) break;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return true;
}

bool port_is_directory(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

FILE* port_fopen(const char* path, const char* mode) { return crt::fopen(path, mode); }

namespace {
// The error that a refusal of the file stands for: what opening it would give, were it not refused
// first.
int refusal_errno(const std::string& host_path) {
    struct stat st;
    if (::stat(host_path.c_str(), &st) != 0) return EINVAL;
    if (S_ISREG(st.st_mode)) return EFBIG;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    // A FIFO opened for writing without waiting gives it while no one reads (a socket always): its
    // other end is missing.
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return ENXIO;
    // Reading a device as a file is a function that does not fit it.
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return ENODEV;
    return EINVAL;
}
}  // namespace

std::string port_whole_file_problem(const char* path, uint64_t max_bytes, int* err) {
    std::string why = pf::win32::wholeFileProblem(path ? path : "", max_bytes);
    if (err) *err = why.empty() ? 0 : refusal_errno(pf::win32::hostPathOf(path ? path : ""));
    return why;
}

std::string port_output_problem(const char* path, int* err) {
    if (err) *err = 0;
    const std::string host = pf::win32::hostPathOf(path ? path : "");
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return "";
    if (S_ISREG(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "";
    if (err) *err = refusal_errno(host);
    return pf::notAFileText(st.st_mode);
}

bool port_getcwd(std::string& dir) {
    char buf[WX_PATH_MAX * 4];
    DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
    if (n == 0 || n >= sizeof buf) return false;
    dir.assign(buf, n);
    return true;
}

bool port_chdir(const std::string& dir) { return SetCurrentDirectoryA(dir.c_str()) != FALSE; }

bool port_drive_has_volume(char letter) {
    char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (up != 'C' && !pf::settings().get(std::string("drive.") + up) &&
        !pf::settings().get(std::string("drive.") + static_cast<char>(std::tolower(static_cast<unsigned char>(up)))))
        return false;
    return port_is_directory(std::string(1, up) + ":\\");
}

namespace {
std::string without_trailing_slash(std::string p) {
    while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    return p;
}
}  // namespace

bool port_cwd_is_root() {
    std::string cwd;
    if (!port_getcwd(cwd)) return false;
    cwd = without_trailing_slash(cwd);
    if (cwd == "/") return true;
    for (char c = 'A'; c <= 'Z'; ++c)
        if (port_drive_has_volume(c) && without_trailing_slash(pf::mapExisting(std::string(1, c) + ":\\")) == cwd)
            return true;
    return false;
}

int port_crt_errno_of(int host_errno) {
    // The Windows run-time numbers its errors as the host does up to ERANGE; the few above it differ.
    switch (host_errno) {
        case EDEADLK: return 36;
        case ENAMETOOLONG: return 38;
        case ENOLCK: return 39;
        case ENOSYS: return 40;
        case ENOTEMPTY: return 41;
        case EILSEQ: return 42;
        default: return host_errno;
    }
}

int port_crt_errno() { return port_crt_errno_of(errno); }

bool port_stdin_is_console() {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != FALSE;
}

bool port_stdout_is_console() {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != FALSE;
}

void* port_console_output_handle() { return GetStdHandle(STD_OUTPUT_HANDLE); }

namespace {

// A reader that takes nothing for this long, while a stop waits for an update to end, reads no more.
constexpr int k_reader_patience_ms = 10000;

// Standard output that is no console: the size of its buffer (0: the run-time's own, each text
// written out at once), what the buffer holds, whether the output was given up, the error of the
// first write that failed of the output it is now (later text is dropped), the report file's once
// the standard output that -o replaced is back, and that standard output.
struct stdout_state {
    size_t size = 0;
    size_t held = 0;
    bool given_up = false;
    int failed = 0;
    int report_failed = 0;
    bool dropping = false;
    bool hung_up = false;
    int console = -1;
};
stdout_state& so() {
    static stdout_state s;
    return s;
}

// Whether a stop that was asked for waits for an update's own steps (a download has begun), or came
// while one held it: the program then ends with that update's result, which its reader must have.
bool stop_waits_for_update() { return port_stop_asked() && pf::win32::programEndWaitsForReaders(); }

// Waits until standard output takes bytes. Once a stop may be taken, the output is given up (what
// the buffer holds is dropped and later output goes to the null device) and the stop is taken:
// a reader that never reads keeps no program from its end. While the stop waits for an update,
// the output waits for a reader that is only slow, as long as it takes something now and then.
// A write of at most PIPE_BUF bytes to a pipe that has room does not wait.
bool stdout_room() {
    auto& s = so();
    if (s.given_up) return false;
    // An output that fails says so in the write itself; one not open for writing never has room.
    if (!pf::openForWriting(1)) return true;
    const int end = pf::win32::programEndEvent();
    bool patient = false;
    for (;;) {
        patient = stop_waits_for_update();
        pollfd p[2] = {{1, POLLOUT, 0}, {end, POLLIN, 0}};
        const int n = ::poll(p, patient ? 1 : 2, patient ? k_reader_patience_ms : -1);
        if (n < 0 && errno == EINTR) continue;
        // An output that fails says so in the write itself.
        if (n < 0 || p[0].revents) return true;
        if (n == 0) break;  // the reader took nothing for that long
        if (!stop_waits_for_update()) break;
    }
    s.given_up = true;
    s.held = 0;
    __fpurge(stdout);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, 1);
        ::close(null);
    }
    // The update ends with its own result; else the stop is taken now.
    if (!patient) pf::win32::programEndPoint();
    return false;
}

// A reader that went away, as a hang-up: the run ends as on SIGHUP, where the write is, unless its
// end is under way; a download holds it as it holds a signal's stop. The platform names the cause
// to the program as SIGPIPE, which it took so that the write failed instead.
void stdout_hang_up() {
    auto& s = so();
    if (std::exchange(s.hung_up, true)) return;
    pf::win32::requestProgramEnd(SIGPIPE);
    if (!wx.exiting) pf::win32::programEndPoint();
}

// Writes out what the buffer holds; a write that fails is kept as the output's failure and what
// follows is dropped.
void stdout_flush_file() {
    auto& s = so();
    errno = 0;
    if (std::fflush(stdout) == 0) return;
    const int err = errno ? errno : EIO;
    s.dropping = true;
    s.held = 0;
    __fpurge(stdout);
    std::clearerr(stdout);
    if (err == EPIPE)
        stdout_hang_up();
    else if (!s.failed)
        s.failed = err;
}

void stdout_write_out() {
    if (so().held == 0) return;
    if (stdout_room()) stdout_flush_file();
    so().held = 0;
}

}  // namespace

bool port_redirect_stdout(const char* path, bool append) {
    int fd = ::open(pf::win32::hostPathOf(path).c_str(),
                    O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0666);
    if (fd < 0) return false;
    port_stdout_flush();
    // The standard output it replaces is kept: what the file cannot take is said there.
    const int console = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    bool ok = ::dup2(fd, 1) >= 0;
    ::close(fd);
    if (ok && so().console < 0)
        so().console = console;
    else if (console >= 0)
        ::close(console);
    return ok;
}

void port_stdout_write(const char* text, size_t n) {
    if (n == 0) return;
    HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode, done;
    if (GetConsoleMode(h, &mode)) {
        std::fflush(stdout);
        if (WriteConsoleA(h, text, static_cast<DWORD>(n), &done, nullptr)) return;
    }
    auto& s = so();
    // Never more at once than the buffer takes, so that the run-time only writes when told to.
    const size_t room = s.size ? s.size : PIPE_BUF;
    while (n > 0 && !s.given_up && !s.dropping) {
        if (s.held >= room) stdout_write_out();
        if (s.given_up || s.dropping) break;
        const size_t piece = std::min(n, room - s.held);
        if (!s.size && !stdout_room()) break;
        std::fwrite(text, 1, piece, stdout);
        text += piece;
        n -= piece;
        s.held += piece;
        if (!s.size) {
            stdout_flush_file();
            s.held = 0;
        }
    }
}

void port_stdout_flush() {
    if (port_stdout_is_console())
        std::fflush(stdout);
    else
        stdout_write_out();
}

int port_report_failure() { return so().console >= 0 ? so().failed : so().report_failed; }

int port_stdout_failure() { return so().console >= 0 ? 0 : so().failed; }

bool port_stdout_lost() { return so().dropping; }

bool port_stdout_hung_up() { return so().hung_up; }

void port_stdout_finish() {
    auto& s = so();
    port_stdout_flush();
    if (s.console < 0) return;
    // The file is closed here, so that a failure that only its close reports is seen.
    if (!s.given_up && ::close(1) != 0 && !s.failed) s.failed = errno ? errno : EIO;
    ::dup2(s.console, 1);
    ::close(s.console);
    s.console = -1;
    // Back on the standard output that -o replaced, which takes text again.
    s.report_failed = std::exchange(s.failed, 0);
    s.dropping = false;
    s.held = 0;
}

void port_stderr_write(const std::string& text) { pf::win32::writeStandardError(text); }

void port_stdout_buffer(size_t size) {
    static char buffer[4096];
    size = std::min(size, sizeof buffer);
    port_stdout_flush();
    std::setvbuf(stdout, buffer, _IOFBF, size);
    so().size = size;
    so().held = 0;
}

int port_kbhit() { return pf::win32::console::kbhit(); }
int port_getch() { return pf::win32::console::getch(); }

uint32_t port_console_output_cp() { return GetConsoleOutputCP(); }

bool port_release_devices() {
    auto stack = pf::win32::storage::installedStack();
    return !stack || stack->close();
}

bool port_stop_asked() { return pf::win32::programEndRequested(); }

void port_hold_stop_signals(bool held) { pf::win32::holdProgramEnd(held); }

void port_wait_for_readers(bool wait) { pf::win32::waitForSlowReaders(wait); }
