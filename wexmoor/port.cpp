#include "wexmoor/port.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <strings.h>
#include <vector>
#include <cstring>

#include "platform/base/context.h"
#include "platform/base/paths.h"
#include "platform/win32/console.h"
#include "platform/win32/errors.h"
#include "platform/win32/files.h"

namespace {

std::string host(const std::string& p) { return pf::mapExisting(p); }

}  // namespace

bool port_module_filename(char* buf, size_t size) {
    char tmp[4096];
    ssize_t n = ::readlink("/proc/self/exe", tmp, sizeof tmp - 1);
    if (n <= 0 || static_cast<size_t>(n) >= size) return false;
    std::memcpy(buf, tmp, static_cast<size_t>(n));
    buf[n] = '\0';
    return true;
}

void port_os_version(wx_osinfo* os) {
    auto& s = pf::settings();
    os->platform = static_cast<uint32_t>(s.getInt("os.platform", WX_PLATFORM_NT));
    os->major = static_cast<uint32_t>(s.getInt("os.major", 5));
    os->minor = static_cast<uint32_t>(s.getInt("os.minor", 1));
    os->build = static_cast<uint32_t>(s.getInt("os.build", 2600));
    std::string csd = s.getString("os.csd", "Service Pack 2");
    std::snprintf(os->csd, sizeof os->csd, "%s", csd.c_str());
}

void port_set_error_mode() {}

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
    std::string h = dir.empty() ? std::string(".") : host(dir);
    DIR* d = ::opendir(h.c_str());
    if (!d) return false;
    std::vector<std::pair<std::string, bool>> names;
    while (dirent* e = ::readdir(d)) {
        std::string full = h + "/" + e->d_name;
        struct stat st {};
        names.emplace_back(e->d_name, ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    }
    ::closedir(d);
    // Listed in name order (ignoring case), so that "the first match" does not depend on the disk.
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        int c = strcasecmp(a.first.c_str(), b.first.c_str());
        return c != 0 ? c < 0 : a.first < b.first;
    });
    for (auto& [name, isdir] : names)
        if (!fn(name.c_str(), isdir)) break;
    return true;
}

bool port_is_directory(const std::string& path) {
    struct stat st {};
    return ::stat(host(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FILE* port_fopen(const char* path, const char* mode) { return std::fopen(host(path).c_str(), mode); }

bool port_redirect_stdout(const char* path, bool append) {
    int fd = ::open(host(path).c_str(), O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0666);
    if (fd < 0) return false;
    std::fflush(stdout);
    bool ok = ::dup2(fd, 1) >= 0;
    ::close(fd);
    return ok;
}

bool port_getcwd(std::string& dir) {
    char buf[4096];
    if (!::getcwd(buf, sizeof buf)) return false;
    dir = buf;
    return true;
}

bool port_chdir(const std::string& dir) { return ::chdir(host(dir).c_str()) == 0; }

int port_crt_errno() {
    // The Windows run-time numbers its errors as the host does up to ERANGE; the few above it differ.
    switch (errno) {
        case EDEADLK: return 36;
        case ENAMETOOLONG: return 38;
        case ENOLCK: return 39;
        case ENOSYS: return 40;
        case ENOTEMPTY: return 41;
        case EILSEQ: return 42;
        default: return errno;
    }
}

bool port_stdin_is_console() {
    DWORD mode;
    return GetConsoleMode(pf::win32::console::stdHandle(STD_INPUT_HANDLE), &mode) != FALSE;
}

bool port_stdout_is_console() {
    DWORD mode;
    return GetConsoleMode(pf::win32::console::stdHandle(STD_OUTPUT_HANDLE), &mode) != FALSE;
}

void* port_console_output_handle() { return pf::win32::console::stdHandle(STD_OUTPUT_HANDLE); }

void port_stdout_write(const char* text, size_t n) {
    if (n == 0) return;
    if (HANDLE h = pf::win32::console::stdHandle(STD_OUTPUT_HANDLE)) {
        std::fflush(stdout);
        DWORD done;
        if (WriteConsoleA(h, text, static_cast<DWORD>(n), &done, nullptr)) return;
    }
    std::fwrite(text, 1, n, stdout);
}

void port_stdout_flush() { std::fflush(stdout); }

int port_kbhit() { return _kbhit(); }
int port_getch() { return _getch(); }

uint32_t port_console_output_cp() { return GetConsoleOutputCP(); }
