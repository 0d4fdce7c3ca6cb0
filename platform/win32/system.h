// System services: the reported OS version, computer name, system information, the running
// program's module file name, the error mode, environment variables and the console control handler.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/win32/types.h"

namespace pf {
class Settings;
}

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
#define VER_PLATFORM_WIN32_CE 3

#define VER_NT_WORKSTATION 0x0000001
#define VER_NT_DOMAIN_CONTROLLER 0x0000002
#define VER_NT_SERVER 0x0000003

#define VER_SUITE_SMALLBUSINESS 0x00000001
#define VER_SUITE_ENTERPRISE 0x00000002
#define VER_SUITE_BACKOFFICE 0x00000004
#define VER_SUITE_TERMINAL 0x00000010
#define VER_SUITE_SMALLBUSINESS_RESTRICTED 0x00000020
#define VER_SUITE_EMBEDDEDNT 0x00000040
#define VER_SUITE_DATACENTER 0x00000080
#define VER_SUITE_SINGLEUSERTS 0x00000100
#define VER_SUITE_PERSONAL 0x00000200
#define VER_SUITE_BLADE 0x00000400

typedef struct _OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
} OSVERSIONINFOA, *POSVERSIONINFOA, *LPOSVERSIONINFOA;
typedef OSVERSIONINFOA OSVERSIONINFO;
typedef LPOSVERSIONINFOA LPOSVERSIONINFO;

typedef struct _OSVERSIONINFOEXA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
} OSVERSIONINFOEXA, *POSVERSIONINFOEXA, *LPOSVERSIONINFOEXA;
typedef OSVERSIONINFOEXA OSVERSIONINFOEX;
typedef LPOSVERSIONINFOEXA LPOSVERSIONINFOEX;

// Fills the record whose dwOSVersionInfoSize is sizeof(OSVERSIONINFOA) (148) or
// sizeof(OSVERSIONINFOEXA) (156); the extended record fails on systems before it existed (9x).
BOOL GetVersionExA(LPOSVERSIONINFOA lpVersionInformation);
inline BOOL GetVersionEx(LPOSVERSIONINFOA v) { return GetVersionExA(v); }
inline BOOL GetVersionExA(LPOSVERSIONINFOEXA v) { return GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(v)); }
inline BOOL GetVersionEx(LPOSVERSIONINFOEXA v) { return GetVersionExA(v); }
DWORD GetVersion();

#define MAX_COMPUTERNAME_LENGTH 15
// The setting "win32.computerName", else the host name up to its first '.', upper case, at most 15
// characters (the NetBIOS name Windows reports).
BOOL GetComputerNameA(LPSTR lpBuffer, LPDWORD nSize);
inline BOOL GetComputerName(LPSTR buf, LPDWORD size) { return GetComputerNameA(buf, size); }

#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_MIPS 1
#define PROCESSOR_ARCHITECTURE_ALPHA 2
#define PROCESSOR_ARCHITECTURE_PPC 3
#define PROCESSOR_ARCHITECTURE_SHX 4
#define PROCESSOR_ARCHITECTURE_ARM 5
#define PROCESSOR_ARCHITECTURE_IA64 6
#define PROCESSOR_ARCHITECTURE_ALPHA64 7
#define PROCESSOR_ARCHITECTURE_MSIL 8
#define PROCESSOR_ARCHITECTURE_AMD64 9
#define PROCESSOR_ARCHITECTURE_IA32_ON_WIN64 10
#define PROCESSOR_ARCHITECTURE_ARM64 12
#define PROCESSOR_ARCHITECTURE_UNKNOWN 0xFFFF
#define PROCESSOR_INTEL_386 386
#define PROCESSOR_INTEL_486 486
#define PROCESSOR_INTEL_PENTIUM 586
#define PROCESSOR_INTEL_IA64 2200
#define PROCESSOR_AMD_X8664 8664
#define PROCESSOR_ARM 0

typedef struct _SYSTEM_INFO {
    union {
        DWORD dwOemId;
        struct {
            WORD wProcessorArchitecture;
            WORD wReserved;
        };
    };
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
} SYSTEM_INFO, *LPSYSTEM_INFO;

// The processor of this build (AMD64 on x86-64, ARM64 on aarch64), the host's page size and
// processor count, an allocation granularity of 64 KiB.
void GetSystemInfo(LPSYSTEM_INFO lpSystemInfo);
void GetNativeSystemInfo(LPSYSTEM_INFO lpSystemInfo);

// hModule NULL: the running program's file, named by its Windows name when the program set one
// (pf::win32::setModuleName) in the folder of the host executable, else the host executable.
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
inline DWORD GetModuleFileName(HMODULE m, LPSTR buf, DWORD n) { return GetModuleFileNameA(m, buf, n); }

#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOGPFAULTERRORBOX 0x0002
#define SEM_NOALIGNMENTFAULTEXCEPT 0x0004
#define SEM_NOOPENFILEERRORBOX 0x8000
// Kept and returned; this platform shows no system error boxes at all.
UINT SetErrorMode(UINT uMode);
UINT GetErrorMode();

DWORD GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize);
inline DWORD GetEnvironmentVariable(LPCSTR name, LPSTR buf, DWORD n) { return GetEnvironmentVariableA(name, buf, n); }

#define CTRL_C_EVENT 0
#define CTRL_BREAK_EVENT 1
#define CTRL_CLOSE_EVENT 2
#define CTRL_LOGOFF_EVENT 5
#define CTRL_SHUTDOWN_EVENT 6
typedef BOOL (*PHANDLER_ROUTINE)(DWORD CtrlType);

// Console control handlers. The process's signals arrive as control events on a thread of their
// own: SIGINT as CTRL_C_EVENT, SIGQUIT as CTRL_BREAK_EVENT, SIGHUP as CTRL_CLOSE_EVENT and SIGTERM as
// CTRL_SHUTDOWN_EVENT. Handlers run last-added first, each in the context it was added from, until
// one returns TRUE. Unhandled Ctrl-C and Ctrl-Break, and every close and shutdown event after its
// handlers, end the process as the signal's default action does. SetConsoleCtrlHandler(NULL, TRUE)
// makes the process ignore Ctrl-C; (NULL, FALSE) restores it.
BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE HandlerRoutine, BOOL Add);

namespace pf::win32 {

// The program ends through its own normal end (its tapes saved) on SIGINT, SIGHUP and SIGTERM (a
// closed terminal, a shutdown, kill), never from the signal handler: once the console control
// handlers have had the signal as their event and let it go (a close or shutdown event always),
// `request` runs on the signal thread, in the context of this call, and asks the program's main
// loop to end without waiting for it. A program without a loop gives `endPoint` instead: the
// thread that made this call runs it at the next platform wait (a key read, Sleep) once the end
// was asked for. A second such signal while the program ends ends the process at once, as the
// signal's default action does (a tape image being saved keeps its old file whole). False when the
// signals cannot be taken. From then on (as from the first SetConsoleCtrlHandler) SIGPIPE ends the
// process no more: a write to a pipe or socket whose reader went away fails with EPIPE instead.
bool endProgramOnSignals(std::function<void(int signal)> request, std::function<void()> endPoint = {});
// Asks for the program's end, on the calling thread, as a signal that ends the program does, for a
// cause the program found itself (a reader of its output that went away: `signal` SIGPIPE):
// `request` of endProgramOnSignals runs here with `signal`, the console control handlers are not
// told, and the program takes its end at its end point (programEndPoint), held as a signal's is.
// False, and nothing done, before endProgramOnSignals and once the end was asked for.
bool requestProgramEnd(int signal);
// Whether a signal asked the program to end.
bool programEndRequested();
// While held, a SIGINT, SIGHUP or SIGTERM that comes once the end was asked for does not end the
// process: `request` of endProgramOnSignals runs again with it, so that the program can say that
// its end waits (a firmware download that must not be cut off). Let go, a further one ends the
// process at once again.
void holdProgramEnd(bool held);
// Whether the program holds its end now (holdProgramEnd).
bool programEndHeld();
// While set, an end that was asked for still waits for a reader of the program's outputs that is
// only slow (ReaderOutput), as a held end does, though a further signal ends the process at once
// as ever: a program whose end brings a result its reader must have (an update's, once its
// download began) sets it until it ends.
void waitForSlowReaders(bool wait);
// Whether an output's slow reader is waited for once the end is asked for: while the end is held
// (holdProgramEnd) or waitForSlowReaders.
bool programEndWaitsForReaders();
// A descriptor that is readable once the end was asked for (-1 before endProgramOnSignals), for
// waits that must end then.
int programEndEvent();
// A point where the program's end may come: on the thread of endProgramOnSignals, once the end
// was asked for, runs its `endPoint` (which need not return).
void programEndPoint();

// An output that its reader may read slowly or never: a pipe, a terminal. write() writes a text to
// it whole however slowly it is read, yet no reader holds off the program's end: once the end is
// asked for (endProgramOnSignals), the output is given up where it would wait, but while the end
// waits for readers (programEndWaitsForReaders: a firmware download and the update's end after it),
// a reader that is only slow is waited for, and the output is given up once the reader took nothing
// for 10 s. The end itself is not taken.
class ReaderOutput {
public:
    enum class Result { Written, GivenUp, Failed };
    ReaderOutput() = default;
    ~ReaderOutput();
    ReaderOutput(const ReaderOutput&) = delete;
    ReaderOutput& operator=(const ReaderOutput&) = delete;

    // Writes `text` to `fd`: to a pipe in pieces of at most PIPE_BUF bytes, each taken whole (never
    // mixed with another writer's); to a terminal in pieces of at most 256 bytes, through a
    // description of the terminal of its own that never waits where the terminal can be opened
    // again. Failed when the output fails (its reader gone, a full disk): the rest is not written.
    Result write(int fd, std::string_view text);

private:
    int writingDescription(int fd);
    int own_ = -1;  // the terminal `ownDevice_` opened again not to wait; -1: it could not be
    unsigned long long ownDevice_ = 0;
    bool tried_ = false;  // whether `ownDevice_` was tried
};

// The OS version GetVersionEx reports.
struct OsVersion {
    DWORD major = 5;
    DWORD minor = 1;
    DWORD build = 2600;
    DWORD platform = VER_PLATFORM_WIN32_NT;
    std::string servicePack = "Service Pack 2";
    WORD servicePackMajor = 2;
    WORD servicePackMinor = 0;
    WORD suiteMask = VER_SUITE_SINGLEUSERTS;
    BYTE productType = VER_NT_WORKSTATION;
    // Whether GetVersionEx accepts the extended record (not on Windows 9x).
    bool extendedRecord = true;

    // A named system: "95", "98", "me", "nt351", "nt4", "2000", "xp", "2003" (case-insensitive;
    // "win" prefixes and "windows " accepted). False for other names.
    static bool preset(std::string_view name, OsVersion& out);
    // The preset of the setting "win32.os" (default "xp") with the overrides "win32.os.major",
    // "win32.os.minor", "win32.os.build", "win32.os.platform", "win32.os.service-pack",
    // "win32.os.service-pack-major", "win32.os.service-pack-minor", "win32.os.suite-mask",
    // "win32.os.product-type".
    static OsVersion fromSettings(const pf::Settings& s);
};

// Sets the running program's Windows file name ("Wexmoor.exe") in the current context.
void setModuleName(std::string windowsName);

// Writes `text` to standard error whole, however slowly the output is read, one writer at a time.
// An output that nobody reads never holds off the program's end: where a write would wait once the
// end is asked for (while it waits for readers, once the reader took nothing for 10 s: ReaderOutput),
// standard error is given up: the rest of the text is dropped and all later output of the process
// to it goes to the null device. False when the text was not written whole (given up, or the output
// failed: an output that fails, a pipe whose reader is gone, stays and is tried again by the next
// text).
bool writeStandardError(std::string_view text);

// One line on the platform's diagnostic output: standard error, after the running program's name
// ("Wexmoor: ..."; writeStandardError), and the context's diagnostic sink
// (State::setDiagnosticSink) when it has one, which gets the line also when standard error was
// given up. It may come from any thread, inside a device's command: a sink must not wait.
void diagnostic(const std::string& line);

}  // namespace pf::win32
