#include "platform/win32/system.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/base/context.h"
#include "platform/base/file_check.h"
#include "platform/base/settings.h"
#include "platform/win32/errors.h"
#include "platform/win32/state.h"

namespace pf::win32 {

namespace {

struct Preset {
    const char* name;
    DWORD major, minor, build, platform;
    const char* servicePack;
    WORD spMajor;
    WORD suite;
    BYTE product;
    bool extended;
};

const Preset kPresets[] = {
    {"95", 4, 0, 950, VER_PLATFORM_WIN32_WINDOWS, "", 0, 0, 0, false},
    {"98", 4, 10, 1998, VER_PLATFORM_WIN32_WINDOWS, "", 0, 0, 0, false},
    {"me", 4, 90, 3000, VER_PLATFORM_WIN32_WINDOWS, "", 0, 0, 0, false},
    {"nt351", 3, 51, 1057, VER_PLATFORM_WIN32_NT, "Service Pack 5", 5, 0, VER_NT_WORKSTATION, false},
    {"nt4", 4, 0, 1381, VER_PLATFORM_WIN32_NT, "Service Pack 6", 6, 0, VER_NT_WORKSTATION, true},
    {"2000", 5, 0, 2195, VER_PLATFORM_WIN32_NT, "Service Pack 4", 4, 0, VER_NT_WORKSTATION, true},
    {"xp", 5, 1, 2600, VER_PLATFORM_WIN32_NT, "Service Pack 2", 2, VER_SUITE_SINGLEUSERTS, VER_NT_WORKSTATION, true},
    {"2003", 5, 2, 3790, VER_PLATFORM_WIN32_NT, "Service Pack 1", 1, VER_SUITE_TERMINAL | VER_SUITE_SINGLEUSERTS,
     VER_NT_SERVER, true},
};

std::string normalizeName(std::string_view n) {
    std::string s;
    for (char c : n)
        if (std::isalnum(static_cast<unsigned char>(c))) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"windows", "server"}) {
        auto p = s.find(word);
        if (p != std::string::npos) s.erase(p, std::strlen(word));
    }
    if (s.rfind("win", 0) == 0) s.erase(0, 3);
    if (s == "nt40") s = "nt4";
    if (s == "millennium") s = "me";
    return s;
}

}  // namespace

bool OsVersion::preset(std::string_view name, OsVersion& out) {
    std::string n = normalizeName(name);
    for (const auto& p : kPresets) {
        if (n != p.name) continue;
        out = OsVersion{};
        out.major = p.major;
        out.minor = p.minor;
        out.build = p.build;
        out.platform = p.platform;
        out.servicePack = p.servicePack;
        out.servicePackMajor = p.spMajor;
        out.servicePackMinor = 0;
        out.suiteMask = p.suite;
        out.productType = p.product;
        out.extendedRecord = p.extended;
        return true;
    }
    return false;
}

OsVersion OsVersion::fromSettings(const pf::Settings& s) {
    OsVersion v;
    if (!preset(s.getString("win32.os", "xp"), v)) preset("xp", v);
    auto num = [&](const char* key, auto& field) {
        if (s.get(key)) field = static_cast<std::remove_reference_t<decltype(field)>>(s.getInt(key));
    };
    num("win32.os.major", v.major);
    num("win32.os.minor", v.minor);
    num("win32.os.build", v.build);
    num("win32.os.platform", v.platform);
    num("win32.os.service-pack-major", v.servicePackMajor);
    num("win32.os.service-pack-minor", v.servicePackMinor);
    num("win32.os.suite-mask", v.suiteMask);
    num("win32.os.product-type", v.productType);
    if (auto sp = s.get("win32.os.service-pack")) v.servicePack = *sp;
    return v;
}

void setModuleName(std::string windowsName) { state().setModuleName(std::move(windowsName)); }

namespace {

// How long a reader may take nothing, while the program holds its end (a firmware download),
// before its output is given up.
constexpr auto k_reader_patience = std::chrono::seconds(10);

// A terminal may find room again without waking a writer that waits for it (a pseudo-terminal whose
// reader leaves some of what it got unread): a wait looks again this often.
constexpr int k_room_recheck_ms = 100;

// A terminal reports room (POLLOUT) while it takes any byte at all. One that sends what it is given
// as it is then takes a piece of 256 bytes whole (a pseudo-terminal may take less of a larger one);
// one that sends a line feed as a carriage return and a line feed may take, near full, only a part
// of the piece; and the room may go before the write (another program writes to the terminal, its
// output is stopped). A write that waits does so in the kernel, where the end event does not reach
// it. So a terminal is written through a description of it of its own, opened not to wait: a write
// takes what fits, and the writer waits for room again, open to the end. Where the terminal cannot
// be opened again (another user's; /dev/tty, /dev/console, a pseudo-terminal's master end: opened
// again, they may give another terminal), the piece goes through the descriptor itself, and a write
// that waits ends only with a signal that the writing thread gets (a process's SIGTERM, SIGHUP and
// SIGINT go to its main thread unless that one blocks them), where it took a part of the piece (one
// that took nothing starts again); the end then comes at the wait for room that follows. A line
// feed counts twice in a piece.
constexpr size_t k_terminal_piece = 256;

// The length of the piece of `s` from its start that a terminal is given at once.
size_t terminalPiece(std::string_view s) {
    size_t sent = 0, n = 0;
    for (; n < s.size(); ++n) {
        sent += s[n] == '\n' ? 2 : 1;
        if (sent > k_terminal_piece) break;
    }
    return n;
}

// Waits until `fd` takes bytes: true then, also where the output fails (the write says so). False
// once the output is to be given up: at once once the program's end is asked for, but while the end
// waits for readers (programEndWaitsForReaders), once the reader took nothing since `taken` for the
// reader's patience. Where `roomReported` is false (a write took nothing although room was reported),
// the output's report is not believed: the wait looks again after k_room_recheck_ms.
bool outputRoom(int fd, std::chrono::steady_clock::time_point taken, bool roomReported) {
    const int end = programEndEvent();
    for (;;) {
        const bool patient = programEndRequested() && programEndWaitsForReaders();
        if (patient && std::chrono::steady_clock::now() - taken >= k_reader_patience) return false;
        pollfd p[2] = {{fd, static_cast<short>(roomReported ? POLLOUT : 0), 0}, {end, POLLIN, 0}};
        const int n = ::poll(p, patient || end < 0 ? 1 : 2, k_room_recheck_ms);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || p[0].revents) return true;
        if (n > 0 && !programEndWaitsForReaders()) return false;
        if (n == 0 && !roomReported) return true;
    }
}

}  // namespace

ReaderOutput::~ReaderOutput() {
    if (own_ >= 0) ::close(own_);
}

// The description that `fd` is written through: for a terminal, the one of its own that never waits,
// opened once for each terminal that `fd` is; else `fd` itself.
int ReaderOutput::writingDescription(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return fd;
    if (!tried_ || ownDevice_ != st.st_rdev) {
        if (own_ >= 0) ::close(own_);
        own_ = -1;
        tried_ = true;
        ownDevice_ = st.st_rdev;
        char name[PATH_MAX];
        // /dev/tty, /dev/console and /dev/ptmx (major 5) give another terminal when opened again.
        if (major(st.st_rdev) != 5 && ::ttyname_r(fd, name, sizeof name) == 0) {
            own_ = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            struct stat opened {};
            if (own_ >= 0 && (::fstat(own_, &opened) != 0 || opened.st_rdev != st.st_rdev)) {
                ::close(own_);
                own_ = -1;
            }
        }
    }
    return own_ >= 0 ? own_ : fd;
}

ReaderOutput::Result ReaderOutput::write(int fd, std::string_view text) {
    const bool terminal = ::isatty(fd) == 1;
    const int out = terminal ? writingDescription(fd) : fd;
    // A description not open for writing never has room (the reading end of a pipe): its write
    // says at once what is wrong.
    const bool waits = pf::openForWriting(out);
    auto taken = std::chrono::steady_clock::now();
    bool roomReported = true;
    while (!text.empty()) {
        if (waits && !outputRoom(fd, taken, roomReported)) return Result::GivenUp;
        // A write of at most PIPE_BUF bytes to a pipe that has room does not wait. One that takes
        // nothing, where it would wait, is tried again a moment later.
        const size_t piece = terminal ? terminalPiece(text) : std::min<size_t>(text.size(), PIPE_BUF);
        const ssize_t n = ::write(out, text.data(), piece);
        if (n < 0 && errno == EINTR) continue;
        roomReported = !(n < 0 && errno == EAGAIN);
        if (!roomReported) continue;
        if (n <= 0) return Result::Failed;
        text.remove_prefix(static_cast<size_t>(n));
        taken = std::chrono::steady_clock::now();
    }
    return Result::Written;
}

namespace {
// One writer at a time, so that the lines of threads do not run into each other; standard error's
// road; and whether the output was given up at the program's end.
std::mutex gStandardErrorMutex;
ReaderOutput& standardError() {
    static ReaderOutput* out = new ReaderOutput;
    return *out;
}
std::atomic<bool> gStandardErrorGivenUp{false};
}  // namespace

bool writeStandardError(std::string_view text) {
    std::lock_guard<std::mutex> g(gStandardErrorMutex);
    std::fflush(stderr);  // what the run-time's stream holds goes first
    if (gStandardErrorGivenUp) return false;
    const ReaderOutput::Result r = standardError().write(STDERR_FILENO, text);
    if (r != ReaderOutput::Result::GivenUp) return r == ReaderOutput::Result::Written;
    gStandardErrorGivenUp = true;
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    return false;
}

void diagnostic(const std::string& line) {
    std::string program = state().moduleName();
    if (program.size() > 4 && ::strcasecmp(program.c_str() + program.size() - 4, ".exe") == 0)
        program.resize(program.size() - 4);
    writeStandardError((program.empty() ? "platform" : program) + ": " + line + "\n");
    // The sink keeps the line whether standard error took it or not.
    if (auto sink = state().diagnosticSink()) sink(line);
}

}  // namespace pf::win32

using namespace pf::win32;

BOOL GetVersionExA(LPOSVERSIONINFOA v) {
    if (!v) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD size = v->dwOSVersionInfoSize;
    const bool ex = size == sizeof(OSVERSIONINFOEXA);
    if (size != sizeof(OSVERSIONINFOA) && !ex) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    OsVersion os = state().osVersion();
    if (ex && !os.extendedRecord) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    v->dwMajorVersion = os.major;
    v->dwMinorVersion = os.minor;
    // Windows 9x keeps the major and minor version in the high word of the build number.
    v->dwBuildNumber = os.platform == VER_PLATFORM_WIN32_WINDOWS
                           ? ((os.major & 0xFF) << 24) | ((os.minor & 0xFF) << 16) | (os.build & 0xFFFF)
                           : os.build;
    v->dwPlatformId = os.platform;
    std::memset(v->szCSDVersion, 0, sizeof(v->szCSDVersion));
    std::snprintf(v->szCSDVersion, sizeof(v->szCSDVersion), "%s", os.servicePack.c_str());
    if (ex) {
        auto* x = reinterpret_cast<LPOSVERSIONINFOEXA>(v);
        x->wServicePackMajor = os.servicePackMajor;
        x->wServicePackMinor = os.servicePackMinor;
        x->wSuiteMask = os.suiteMask;
        x->wProductType = os.productType;
        x->wReserved = 0;
    }
    return TRUE;
}

DWORD GetVersion() {
    OsVersion os = state().osVersion();
    DWORD v = (os.major & 0xFF) | ((os.minor & 0xFF) << 8);
    if (os.platform == VER_PLATFORM_WIN32_NT) return v | ((os.build & 0x7FFF) << 16);
    return v | 0x80000000u | ((os.build & 0x7FFF) << 16);
}

BOOL GetComputerNameA(LPSTR lpBuffer, LPDWORD nSize) {
    if (!nSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string name = pf::settings().getString("win32.computerName");
    if (name.empty()) {
        char host[256] = {0};
        if (::gethostname(host, sizeof host - 1) != 0) std::snprintf(host, sizeof host, "localhost");
        name = host;
        auto dot = name.find('.');
        if (dot != std::string::npos) name.erase(dot);
    }
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name.size() > MAX_COMPUTERNAME_LENGTH) name.resize(MAX_COMPUTERNAME_LENGTH);
    DWORD len = static_cast<DWORD>(name.size());
    if (!lpBuffer || *nSize < len + 1) {
        *nSize = len + 1;
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    std::memcpy(lpBuffer, name.c_str(), len + 1);
    *nSize = len;
    return TRUE;
}

void GetSystemInfo(LPSYSTEM_INFO si) {
    std::memset(si, 0, sizeof(*si));
#if defined(__x86_64__)
    si->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
    si->dwProcessorType = PROCESSOR_AMD_X8664;
    si->wProcessorLevel = 6;
#elif defined(__aarch64__)
    si->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
    si->dwProcessorType = PROCESSOR_ARM;
    si->wProcessorLevel = 8;
#elif defined(__i386__)
    si->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
    si->dwProcessorType = PROCESSOR_INTEL_PENTIUM;
    si->wProcessorLevel = 6;
#else
    si->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
#endif
    long page = ::sysconf(_SC_PAGESIZE);
    long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
    si->dwPageSize = page > 0 ? static_cast<DWORD>(page) : 4096;
    si->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(0x10000));
    si->lpMaximumApplicationAddress =
        reinterpret_cast<LPVOID>(static_cast<uintptr_t>(sizeof(void*) == 8 ? 0x00007FFFFFFEFFFFULL : 0x7FFEFFFFULL));
    si->dwNumberOfProcessors = cpus > 0 ? static_cast<DWORD>(cpus) : 1;
    unsigned bits = static_cast<unsigned>(sizeof(DWORD_PTR) * 8);
    si->dwActiveProcessorMask =
        si->dwNumberOfProcessors >= bits ? ~DWORD_PTR(0) : ((DWORD_PTR(1) << si->dwNumberOfProcessors) - 1);
    si->dwAllocationGranularity = 65536;
}

void GetNativeSystemInfo(LPSYSTEM_INFO si) { GetSystemInfo(si); }

UINT SetErrorMode(UINT uMode) { return state().exchangeErrorMode(uMode); }
UINT GetErrorMode() { return state().errorMode(); }

DWORD GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize) {
    const char* v = lpName ? std::getenv(lpName) : nullptr;
    if (!v) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    DWORD len = static_cast<DWORD>(std::strlen(v));
    if (!lpBuffer || nSize < len + 1) return len + 1;
    std::memcpy(lpBuffer, v, len + 1);
    return len;
}
