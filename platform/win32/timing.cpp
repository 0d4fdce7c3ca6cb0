/*
 * Answers the Windows time calls from one source, pf::clock(): now() and nowMs() feed the
 * counters, wallMs() the calendar calls. FILETIMEs are handled as signed 64-bit counts of 100 ns;
 * fileTimeValue and fileTimeFrom convert at the edges, and kFileTimeUnixEpoch shifts between the
 * 1601 and 1970 origins. Calendar fields are produced by the C library in toSystemTime and turned
 * back into a count through daysFromCivil. A BOOL call that fails sets the last error and leaves
 * its output unwritten.
 */
#include "platform/win32/timing.h"

#include <ctime>
#include <mutex>

#include "platform/base/context.h"
#include "platform/win32/errors.h"
#include "platform/win32/state.h"
#include "platform/win32/sync.h"
#include "platform/win32/system.h"

namespace pf::win32 {

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined. A
// FILETIME with its top bit set comes out negative, which callers test for.
int64_t fileTimeValue(const FILETIME& ft) {
    return static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

FILETIME fileTimeFrom(int64_t value) {
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(value) & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(value) >> 32);
    return ft;
}

// The division drops a remainder below 100 ns: 1 second and 250 ns give the epoch plus 10000002.
FILETIME fileTimeFromUnix(int64_t seconds, int64_t nanoseconds) {
    return fileTimeFrom(kFileTimeUnixEpoch + seconds * 10000000LL + nanoseconds / 100);
}

int64_t nowFileTime() { return kFileTimeUnixEpoch + pf::clock().wallMs() * 10000LL; }

// The offset is positive east of Greenwich and includes daylight saving time. An instant
// localtime_r cannot represent counts as UTC.
int64_t localOffsetSeconds(int64_t unixSeconds) {
    time_t t = static_cast<time_t>(unixSeconds);
    struct tm lt;
    if (!::localtime_r(&t, &lt)) return 0;
    return lt.tm_gmtoff;
}

namespace {

constexpr int64_t kTicksPerSecond = 10000000LL;
// 30827-12-31 23:59:59.999, the last time a SYSTEMTIME holds.
constexpr int64_t kMaxFileTime = 0x7FFFFFFFFFFFFFFFLL;

void toSystemTime(int64_t unixMs, SYSTEMTIME* st, bool local) {
    // Rounds down, not towards zero, so the milliseconds stay in 0 to 999 before 1970: -1 gives
    // second -1 and 999 ms, that is 23:59:59.999 on 1969-12-31.
    int64_t secs = unixMs >= 0 ? unixMs / 1000 : (unixMs - 999) / 1000;
    int64_t ms = unixMs - secs * 1000;
    time_t t = static_cast<time_t>(secs);
    struct tm tmv;
    if (local)
        ::localtime_r(&t, &tmv);
    else
        ::gmtime_r(&t, &tmv);
    st->wYear = static_cast<WORD>(tmv.tm_year + 1900);
    // tm_mon counts from 0, wMonth from 1.
    st->wMonth = static_cast<WORD>(tmv.tm_mon + 1);
    st->wDayOfWeek = static_cast<WORD>(tmv.tm_wday);
    st->wDay = static_cast<WORD>(tmv.tm_mday);
    st->wHour = static_cast<WORD>(tmv.tm_hour);
    st->wMinute = static_cast<WORD>(tmv.tm_min);
    st->wSecond = static_cast<WORD>(tmv.tm_sec);
    st->wMilliseconds = static_cast<WORD>(ms);
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days from 1970-01-01 to y-m-d (proleptic Gregorian calendar).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last in
    // the shifted year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, or 146097 days. For 1970-01-01 the era is 4 and doe is 135080, so
    // 584388 + 135080 - 719468 gives 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

}  // namespace pf::win32

using namespace pf::win32;

void Sleep(DWORD dwMilliseconds) {
    pf::Clock& c = pf::clock();
    // Tested first, because as a plain number INFINITE would be a sleep of about 49.7 days.
    if (dwMilliseconds == INFINITE) {
        std::unique_lock<std::mutex> lk(c.mutex());
        c.waitUntil(lk, std::nullopt, [] { return false; });
        return;
    }
    c.sleepFor(pf::Ms(dwMilliseconds));
    // A program without a loop of its own ends here once a signal asked it to.
    programEndPoint();
}

ULONGLONG GetTickCount64() {
    return static_cast<ULONGLONG>(state().tickStart() + pf::clock().nowMs());
}

// The cast keeps the low 32 bits: with a tick start of 4294967290, the count ten milliseconds
// later is 4.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }
DWORD timeGetTime() { return GetTickCount(); }
// No timer resolution changes and calls are not paired up; just a period of 0 is refused.
UINT timeBeginPeriod(UINT uPeriod) { return uPeriod ? TIMERR_NOERROR : TIMERR_NOCANDO; }
UINT timeEndPeriod(UINT uPeriod) { return uPeriod ? TIMERR_NOERROR : TIMERR_NOCANDO; }

BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount) {
    if (!lpPerformanceCount) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    // Nanoseconds become 100 ns counts. This divisor and the frequency reported below must change
    // together.
    lpPerformanceCount->QuadPart = pf::clock().now().count() / 100;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency) {
    if (!lpFrequency) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    lpFrequency->QuadPart = kTicksPerSecond;
    return TRUE;
}

void GetSystemTime(LPSYSTEMTIME lpSystemTime) { toSystemTime(pf::clock().wallMs(), lpSystemTime, false); }
void GetLocalTime(LPSYSTEMTIME lpSystemTime) { toSystemTime(pf::clock().wallMs(), lpSystemTime, true); }

void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) { *lpSystemTimeAsFileTime = fileTimeFrom(nowFileTime()); }

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
    int64_t v = fileTimeValue(*lpFileTime);
    if (v < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t rel = v - kFileTimeUnixEpoch;
    // Rounds down before 1970 too: one tick before the epoch gives -1 ms, not 0.
    int64_t unixMs = rel >= 0 ? rel / 10000 : -((-rel + 9999) / 10000);
    toSystemTime(unixMs, lpSystemTime, false);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME lpFileTime) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes kDays below. wDayOfWeek is ignored.
    bool ok = st->wYear >= 1601 && st->wYear <= 30827 && st->wMonth >= 1 && st->wMonth <= 12 && st->wDay >= 1 &&
              st->wHour < 24 && st->wMinute < 60 && st->wSecond < 60 && st->wMilliseconds < 1000;
    if (ok) {
        int dim = kDays[st->wMonth - 1] + (st->wMonth == 2 && isLeap(st->wYear) ? 1 : 0);
        ok = st->wDay <= dim;
    }
    if (!ok) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t days = daysFromCivil(st->wYear, st->wMonth, st->wDay);
    int64_t secs = days * 86400 + st->wHour * 3600 + st->wMinute * 60 + st->wSecond;
    int64_t v = kFileTimeUnixEpoch + secs * kTicksPerSecond + static_cast<int64_t>(st->wMilliseconds) * 10000;
    *lpFileTime = fileTimeFrom(v);
    return TRUE;
}

// As Windows does, both directions use the time zone's bias in force now (daylight saving time
// included), not the one at the converted time.
static int64_t currentBiasTicks() {
    int64_t nowSecs = pf::clock().wallMs() / 1000;
    // Local minus UTC, so it is added on the way to local time and subtracted on the way back: two
    // hours east gives 72000000000.
    return localOffsetSeconds(nowSecs) * kTicksPerSecond;
}

BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime) {
    int64_t v = fileTimeValue(*lpFileTime) + currentBiasTicks();
    if (v < 0 || v > kMaxFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpLocalFileTime = fileTimeFrom(v);
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime) {
    int64_t v = fileTimeValue(*lpLocalFileTime) - currentBiasTicks();
    if (v < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpFileTime = fileTimeFrom(v);
    return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
    // Compared as unsigned, so a value with its top bit set sorts last instead of first.
    uint64_t x = static_cast<uint64_t>(fileTimeValue(*a)), y = static_cast<uint64_t>(fileTimeValue(*b));
    return x < y ? -1 : (x > y ? 1 : 0);
}
