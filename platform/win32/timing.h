// Time on the platform clock: Sleep, tick counts, the performance counter, wall-clock time
// (Clock::wallMs(); local time in the host's time zone) and FILETIME conversions.
#pragma once

#include "platform/win32/types.h"

#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO 97

void Sleep(DWORD dwMilliseconds);
// Milliseconds since the platform clock started, wrapping at 2^32 as Windows' count does (every
// 49.7 days). The setting "win32.tickStart" gives the count at the clock's start (default 0).
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
UINT timeBeginPeriod(UINT uPeriod);
UINT timeEndPeriod(UINT uPeriod);
// 10 MHz: one count per 100 ns of platform time.
BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);

void GetSystemTime(LPSYSTEMTIME lpSystemTime);
void GetLocalTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);
LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);

namespace pf::win32 {

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr int64_t kFileTimeUnixEpoch = 116444736000000000LL;

int64_t fileTimeValue(const FILETIME& ft);
FILETIME fileTimeFrom(int64_t value);
// FILETIME of a Unix time in seconds and nanoseconds.
FILETIME fileTimeFromUnix(int64_t seconds, int64_t nanoseconds = 0);
// The platform clock's wall time as a FILETIME value (UTC).
int64_t nowFileTime();
// Offset of local time from UTC, in seconds, at the UTC instant `unixSeconds` (host time zone).
int64_t localOffsetSeconds(int64_t unixSeconds);

}  // namespace pf::win32
