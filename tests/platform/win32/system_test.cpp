/*
 * Checks how the platform layer presents the system to a Win32 program: its version, computer
 * name, modules and console events, and how POSIX signals become a request to end the program.
 * Settings text or the context state chooses the system, and the calls are then compared with the
 * expected records. Signals go another way: raise() starts them, a handler or request function
 * notes them in a global and sets an event, and the test waits for that event before it reads the
 * global. Cases that end the process run in a child, which reports through stderr and its exit
 * status; there the request function must be installed before the first ending signal is raised.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/windows.h"
#include "tests/support/fixtures.h"

namespace {

// 148 is five 4-byte numbers plus 128 characters of service pack text. The extended record adds
// three WORDs and two BYTEs, 8 bytes, for 156.
static_assert(sizeof(OSVERSIONINFOA) == 148, "the record the programs size as 148 bytes");
static_assert(sizeof(OSVERSIONINFOEXA) == 156, "the extended record");
// These widths must hold where a native long has 8 bytes, or records shared with Win32 code would
// change their layout.
static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(WORD) == 2 && sizeof(BOOL) == 4);
static_assert(sizeof(ULONG_PTR) == sizeof(void*) && sizeof(LARGE_INTEGER) == 8 && sizeof(GUID) == 16);

class Win32System : public vrktest::PlatformFixture {};

// One row of the version table: the text given to win32.os and what the version calls must then
// report.
struct OsCase {
    const char* setting;
    DWORD major, minor, build, platform;
    const char* servicePack;
    // Whether the system accepts the 156-byte record: in the table NT4 and later do, while 95, 98,
    // Me and NT 3.51 refuse it.
    bool extended;
    BYTE productType;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of OsCase;
// a failing case is then shown by its setting and not as raw bytes.
void PrintTo(const OsCase& c, std::ostream* os) { *os << c.setting; }

class Win32Versions : public Win32System, public ::testing::WithParamInterface<OsCase> {};

TEST_P(Win32Versions, SettingsPresentEverySystem) {
    const OsCase& c = GetParam();
    useSettings(std::string("win32.os = ") + c.setting + "\n");
    OSVERSIONINFOA v{};
    // The caller states the size of its record first; the call uses it to tell the plain record
    // from the extended one.
    v.dwOSVersionInfoSize = sizeof v;
    ASSERT_TRUE(GetVersionExA(&v));
    EXPECT_EQ(v.dwMajorVersion, c.major);
    EXPECT_EQ(v.dwMinorVersion, c.minor);
    EXPECT_EQ(v.dwPlatformId, c.platform);
    EXPECT_STREQ(v.szCSDVersion, c.servicePack);
    // Windows 9x keeps major and minor in the high word of the build number.
    const DWORD build = c.platform == VER_PLATFORM_WIN32_WINDOWS ? (c.major << 24) | (c.minor << 16) | c.build : c.build;
    // For 98 this is (4 << 24) | (10 << 16) | 1998 = 67766222, while XP reports a plain 2600.
    EXPECT_EQ(v.dwBuildNumber, build);
    OSVERSIONINFOEXA x{};
    x.dwOSVersionInfoSize = sizeof x;
    // The plain and the extended record share their beginning, so the cast is the usual way to
    // pass the larger one. Success is compared with the table, so a refusal is an expected result
    // too.
    EXPECT_EQ(GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&x)) != FALSE, c.extended);
    if (c.extended) {
        EXPECT_EQ(x.wProductType, c.productType);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Systems, Win32Versions,
    ::testing::Values(OsCase{"95", 4, 0, 950, 1, "", false, 0}, OsCase{"98", 4, 10, 1998, 1, "", false, 0},
                      OsCase{"Me", 4, 90, 3000, 1, "", false, 0},
                      OsCase{"NT 3.51", 3, 51, 1057, 2, "Service Pack 5", false, 0},
                      OsCase{"NT4", 4, 0, 1381, 2, "Service Pack 6", true, VER_NT_WORKSTATION},
                      OsCase{"2000", 5, 0, 2195, 2, "Service Pack 4", true, VER_NT_WORKSTATION},
                      OsCase{"Windows XP", 5, 1, 2600, 2, "Service Pack 2", true, VER_NT_WORKSTATION},
                      OsCase{"Server 2003", 5, 2, 3790, 2, "Service Pack 1", true, VER_NT_SERVER}));

TEST_F(Win32System, DefaultIsXpAndTheContextOverridesTheSettings) {
    OSVERSIONINFOEXA x{};
    x.dwOSVersionInfoSize = sizeof x;
    ASSERT_TRUE(GetVersionEx(&x));
    EXPECT_EQ(x.dwMajorVersion, 5u);
    EXPECT_EQ(x.dwMinorVersion, 1u);
    EXPECT_EQ(x.dwBuildNumber, 2600u);
    EXPECT_EQ(x.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_STREQ(x.szCSDVersion, "Service Pack 2");
    EXPECT_EQ(x.wServicePackMajor, 2);
    EXPECT_EQ(x.wProductType, VER_NT_WORKSTATION);
    EXPECT_EQ(x.wSuiteMask & VER_SUITE_PERSONAL, 0);  // Professional

    OSVERSIONINFOA bad{};
    // Neither 148 nor 156, so the call must refuse it.
    bad.dwOSVersionInfoSize = 100;
    EXPECT_FALSE(GetVersionExA(&bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    // The section of the same name changes single values of the chosen system: build 3791 replaces
    // the 3790 of the preset.
    useSettings("win32.os = 2003\n[win32.os]\nbuild = 3791\nservice-pack = Service Pack 2\n");
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    GetVersionExA(&v);
    EXPECT_EQ(v.dwBuildNumber, 3791u);
    EXPECT_STREQ(v.szCSDVersion, "Service Pack 2");
    pf::win32::OsVersion me;
    ASSERT_TRUE(pf::win32::OsVersion::preset("me", me));
    // The settings still say 2003 at this point, so seeing Me afterwards shows that the version
    // set on the context wins.
    pf::win32::state().setOsVersion(me);
    GetVersionExA(&v);
    EXPECT_EQ(v.dwMinorVersion, 90u);
    EXPECT_EQ(v.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_WINDOWS));
    // The top bit of GetVersion marks the Windows 9x family; on NT systems it is clear.
    EXPECT_NE(GetVersion() & 0x80000000u, 0u);
}

TEST_F(Win32System, ComputerNameSystemInformationAndErrorMode) {
    useSettings("win32.computerName = testbench-pc\n");
    char name[25];
    DWORD size = sizeof name;
    // The size is the capacity on the way in and the length without the terminator on the way out:
    // 12 for this name, which is also put in upper case.
    ASSERT_TRUE(GetComputerNameA(name, &size));
    EXPECT_STREQ(name, "TESTBENCH-PC");
    EXPECT_EQ(size, 12u);
    char tiny[5];
    size = sizeof tiny;
    EXPECT_FALSE(GetComputerNameA(tiny, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    // On failure the size is the room needed with the terminator, 12 + 1 = 13, so a caller can
    // retry with a larger buffer.
    EXPECT_EQ(size, 13u);
    useSettings("");
    size = sizeof name;
    ASSERT_TRUE(GetComputerNameA(name, &size));
    EXPECT_GT(size, 0u);
    EXPECT_LE(size, static_cast<DWORD>(MAX_COMPUTERNAME_LENGTH));
    // No fixed name is expected here, so the checks are limited to the length and the absence of
    // lower-case letters.
    for (char* p = name; *p; ++p) EXPECT_FALSE(*p >= 'a' && *p <= 'z');

    SYSTEM_INFO si;
    GetSystemInfo(&si);
#if defined(__x86_64__)
    EXPECT_EQ(si.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
#endif
    EXPECT_GT(si.dwPageSize, 0u);
    EXPECT_GE(si.dwNumberOfProcessors, 1u);
    EXPECT_EQ(si.dwAllocationGranularity, 65536u);

    // SetErrorMode returns the mode it replaces: 0 at first, then the two flags, and the second
    // call leaves the mode at 0 again.
    EXPECT_EQ(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX), 0u);
    EXPECT_EQ(SetErrorMode(0), static_cast<UINT>(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX));
}

INT_PTR answer() { return 42; }

TEST_F(Win32System, BuiltInModulesAndNothingElse) {
    // This name is not registered, so loading fails; nothing is looked up as a real library.
    EXPECT_EQ(LoadLibraryA("WNASPI32.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    pf::win32::registerModule({"VRKTEST.DLL", {{"Answer", &answer}}});
    // The directory is dropped and case is ignored, so the path finds the module registered as
    // VRKTEST.DLL. A name without an extension finds it too and gives the same handle.
    HMODULE a = LoadLibraryA("C:\\Windows\\System32\\vrktest.dll");
    ASSERT_NE(a, nullptr);
    HMODULE b = LoadLibraryA("VRKTEST");
    EXPECT_EQ(a, b);
    FARPROC f = GetProcAddress(a, "Answer");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f(), 42);
    EXPECT_EQ(GetProcAddress(a, "Missing"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // GetModuleHandleA adds no reference, so the two loads above are balanced by exactly two
    // FreeLibrary calls.
    EXPECT_EQ(GetModuleHandleA("vrktest.dll"), a);
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_NE(GetProcAddress(a, "Answer"), nullptr);  // still loaded once
    EXPECT_TRUE(FreeLibrary(b));
    // The last reference is gone, so the handle itself is now invalid, which is a different error
    // from a missing function.
    EXPECT_EQ(GetProcAddress(a, "Answer"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // A module handle is not a kernel object handle, so CloseHandle must refuse it.
    EXPECT_FALSE(CloseHandle(GetModuleHandleA(nullptr)));
}

// Console control events: the handler records them and wakes the test.
std::vector<DWORD> gEvents;
HANDLE gSeen = nullptr;

// The event is stored before gSeen is set, so a thread woken by gSeen finds it in the list. TRUE
// means handled: no further handler runs, and the default one would end the process.
BOOL recordingHandler(DWORD type) {
    gEvents.push_back(type);
    SetEvent(gSeen);
    return TRUE;
}

TEST_F(Win32System, ConsoleControlEventsReachTheHandlerOnAThreadOfTheirOwn) {
    gSeen = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // The list is global and would otherwise still hold the events of an earlier run.
    gEvents.clear();
    ASSERT_TRUE(SetConsoleCtrlHandler(recordingHandler, TRUE));
    ASSERT_EQ(raise(SIGINT), 0);
    ASSERT_EQ(WaitForSingleObject(gSeen, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(gEvents, (std::vector<DWORD>{CTRL_C_EVENT}));
    // Ignoring Ctrl-C: the next Ctrl-C never reaches the handler; Ctrl-Break still does.
    ASSERT_TRUE(SetConsoleCtrlHandler(nullptr, TRUE));
    raise(SIGINT);
    // SIGQUIT stands for Ctrl-Break. It follows the ignored SIGINT, so if that one had been
    // delivered, the list would show a second Ctrl-C.
    raise(SIGQUIT);
    ASSERT_EQ(WaitForSingleObject(gSeen, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(gEvents, (std::vector<DWORD>{CTRL_C_EVENT, CTRL_BREAK_EVENT}));
    ASSERT_TRUE(SetConsoleCtrlHandler(nullptr, FALSE));
    EXPECT_TRUE(SetConsoleCtrlHandler(recordingHandler, FALSE));
    // The handler was removed by the line before, so there is nothing left to remove.
    EXPECT_FALSE(SetConsoleCtrlHandler(recordingHandler, FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    CloseHandle(gSeen);
}

// Prints the event and declines it. SIGTERM arrives as event 6, CTRL_SHUTDOWN_EVENT, and since the
// default handler runs next, the process ends by that signal and not with an exit code.
BOOL stopFlagHandler(DWORD type) {
    std::fprintf(stderr, "handled %u\n", type);
    return FALSE;  // the next handler (the default) also runs
}

TEST(Win32SystemDeathTest, TerminationSignalsRunTheHandlersThenEndTheProcess) {
    // In this style the child runs the test program anew up to the death test, instead of
    // continuing from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetConsoleCtrlHandler(stopFlagHandler, TRUE);
            raise(SIGTERM);
            Sleep(INFINITE);
        },
        ::testing::KilledBySignal(SIGTERM), "handled 6");
}

// The program's normal end on the signals that end it: asked for once, from the signal thread; a
// second signal while the program ends ends the process at once.
HANDLE gAsked = nullptr;
// Signal numbers in order of arrival, each with a space before it, as the expected outputs show. A
// child process starts with its own list.
std::string gRequests;

// Runs as the program's request to end. It adds the number before it sets the event, so a waiter
// on gAsked can read the text at once.
void recordRequest(int sig) {
    gRequests += " " + std::to_string(sig);
    SetEvent(gAsked);
}

TEST(Win32SystemDeathTest, EndingSignalsAskForTheProgramsEndAndASecondOneEndsItAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        // Each signal gets its own child, so the list holds one number, such as 15 for SIGTERM.
        // The first raise must just ask for the end; the second, the same signal, must kill the
        // process. Exit code 3 for a failed installation matches neither.
        EXPECT_EXIT(
            {
                gAsked = CreateEventA(nullptr, FALSE, FALSE, nullptr);
                if (!pf::win32::endProgramOnSignals(recordRequest)) std::_Exit(3);
                raise(sig);
                WaitForSingleObject(gAsked, INFINITE);
                std::fprintf(stderr, "requests:%s, requested %d\n", gRequests.c_str(), pf::win32::programEndRequested());
                raise(sig);  // while the program ends
                Sleep(INFINITE);
            },
            ::testing::KilledBySignal(sig), "requests: " + std::to_string(sig) + ", requested 1\n");
    }
}

// While the program holds its end, a later ending signal is told to it as the first one was; let
// go, a further one ends the process at once.
TEST(Win32SystemDeathTest, AHeldEndTellsTheProgramOfLaterSignalsUntilLetGo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The list reads 15 1 15 for SIGTERM, SIGHUP and SIGTERM, while the request flag stays 1. The
    // child waits after each of these signals because an auto-reset event keeps just one signal:
    // two quick ones could merge. After the hold ends, the last SIGHUP is not recorded but kills
    // the process.
    EXPECT_EXIT(
        {
            gAsked = CreateEventA(nullptr, FALSE, FALSE, nullptr);
            if (!pf::win32::endProgramOnSignals(recordRequest)) std::_Exit(3);
            raise(SIGTERM);
            WaitForSingleObject(gAsked, INFINITE);
            pf::win32::holdProgramEnd(true);
            raise(SIGHUP);
            WaitForSingleObject(gAsked, INFINITE);
            raise(SIGTERM);
            WaitForSingleObject(gAsked, INFINITE);
            pf::win32::holdProgramEnd(false);
            std::fprintf(stderr, "requests:%s, requested %d\n", gRequests.c_str(),
                         pf::win32::programEndRequested());
            raise(SIGHUP);
            Sleep(INFINITE);
        },
        ::testing::KilledBySignal(SIGHUP), "requests: 15 1 15, requested 1\n");
}

// A reader that went away ends no program that takes its signals: the write fails, on whichever
// thread it is, and nothing asks for the end.
TEST(Win32SystemDeathTest, AWriteWhoseReaderWentAwayFailsWithoutEndingTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The reading end is closed before the first write, which by default would raise SIGPIPE and
    // kill the process. The same write runs on the main thread and on a second one, joined before
    // the text is read.
    EXPECT_EXIT(
        {
            if (!pf::win32::endProgramOnSignals(recordRequest)) std::_Exit(3);
            int fds[2];
            if (::pipe(fds) != 0) std::_Exit(4);
            ::close(fds[0]);
            std::string writes;
            auto write = [&] {
                // errno belongs to the thread, so it is looked at here, on the thread that wrote,
                // and not after the join.
                const ssize_t n = ::write(fds[1], "x", 1);
                writes += " " + std::to_string(n) + (n < 0 && errno == EPIPE ? " EPIPE" : "");
            };
            write();
            std::thread(write).join();
            std::fprintf(stderr, "writes:%s, requested %d\n", writes.c_str(),
                         pf::win32::programEndRequested());
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "writes: -1 EPIPE -1 EPIPE, requested 0\n");
}

// The program asks for its own end as a signal does (a reader of its output went away): once,
// its request run on its own thread with the signal it names, the end event readable; a signal
// that comes then is a second one, which ends the process at once.
std::thread::id gRequestThread;

// Notes the thread first and then records the signal, so both values are in place when gAsked is
// set.
void recordRequestAndThread(int sig) {
    gRequestThread = std::this_thread::get_id();
    recordRequest(sig);
}

TEST(Win32SystemDeathTest, TheProgramAsksForItsOwnEndAsASignalDoes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // "asked 0 1 0" covers three calls: refused before a request function is installed, accepted
    // once, refused when repeated. The child prints without waiting on gAsked, as the function has
    // run on the calling thread by the time the call returns. The poll has a time-out of 0, so 1
    // means that the end event was readable already.
    EXPECT_EXIT(
        {
            gAsked = CreateEventA(nullptr, FALSE, FALSE, nullptr);
            const bool unset = pf::win32::requestProgramEnd(SIGPIPE);  // nothing takes it yet
            if (!pf::win32::endProgramOnSignals(recordRequestAndThread)) std::_Exit(3);
            const bool first = pf::win32::requestProgramEnd(SIGPIPE);
            const bool again = pf::win32::requestProgramEnd(SIGPIPE);
            pollfd p{};
            p.fd = pf::win32::programEndEvent();
            p.events = POLLIN;
            std::fprintf(stderr, "asked %d %d %d, requests:%s, here %d, requested %d, event %d\n", unset,
                         first, again, gRequests.c_str(), gRequestThread == std::this_thread::get_id(),
                         pf::win32::programEndRequested(), ::poll(&p, 1, 0));
            raise(SIGTERM);
            Sleep(INFINITE);
        },
        ::testing::KilledBySignal(SIGTERM),
        "asked 0 1 0, requests: " + std::to_string(SIGPIPE) + ", here 1, requested 1, event 1\n");
}

TEST(Win32SystemDeathTest, ACtrlCThatIsIgnoredOrHandledAsksForNoEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Events 1 0 6 are Ctrl-Break, the second Ctrl-C and the shutdown; the ignored Ctrl-C is
    // absent. Of the signals raised, just SIGTERM leads to a request, so the list holds 15 alone,
    // although the handler answered TRUE to that event as well.
    EXPECT_EXIT(
        {
            gAsked = CreateEventA(nullptr, FALSE, FALSE, nullptr);
            gSeen = CreateEventA(nullptr, FALSE, FALSE, nullptr);
            if (!pf::win32::endProgramOnSignals(recordRequest)) std::_Exit(3);
            SetConsoleCtrlHandler(recordingHandler, TRUE);  // handles every event (TRUE)
            SetConsoleCtrlHandler(nullptr, TRUE);
            raise(SIGINT);   // ignored
            raise(SIGQUIT);  // handled: it comes after the ignored one
            WaitForSingleObject(gSeen, INFINITE);
            SetConsoleCtrlHandler(nullptr, FALSE);
            raise(SIGINT);  // handled
            WaitForSingleObject(gSeen, INFINITE);
            raise(SIGTERM);  // a shutdown ends the program whatever its handlers answer
            WaitForSingleObject(gAsked, INFINITE);
            std::string events;
            for (DWORD e : gEvents) events += " " + std::to_string(e);
            std::fprintf(stderr, "events:%s, requests:%s\n", events.c_str(), gRequests.c_str());
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "events: 1 0 6, requests: 15\n");
}

}  // namespace
