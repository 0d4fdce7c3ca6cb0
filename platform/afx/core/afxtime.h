// CTime and CTimeSpan on the platform clock (pf::clock().wallMs()): seconds since 1970-01-01 UTC,
// shown in the host's local time as Windows shows local time.
#pragma once

#include <ctime>

#include "platform/afx/core/afxstr.h"

class CTimeSpan {
public:
    CTimeSpan() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): seconds, implicit as in the class library
    CTimeSpan(LONGLONG time) : m_timeSpan(time) {}
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
        : m_timeSpan(((static_cast<LONGLONG>(lDays) * 24 + nHours) * 60 + nMins) * 60 + nSecs) {}

    LONGLONG GetDays() const { return m_timeSpan / (24 * 3600); }
    LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
    LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
    LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    LONGLONG GetTotalSeconds() const { return m_timeSpan; }
    LONG GetSeconds() const { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
    LONGLONG GetTimeSpan() const { return m_timeSpan; }

    // %D days, %H hours (00-23), %M minutes, %S seconds, %% a percent sign.
    CString Format(LPCTSTR pFormat) const;

    CTimeSpan operator+(CTimeSpan s) const { return CTimeSpan(m_timeSpan + s.m_timeSpan); }
    CTimeSpan operator-(CTimeSpan s) const { return CTimeSpan(m_timeSpan - s.m_timeSpan); }
    CTimeSpan& operator+=(CTimeSpan s) { m_timeSpan += s.m_timeSpan; return *this; }
    CTimeSpan& operator-=(CTimeSpan s) { m_timeSpan -= s.m_timeSpan; return *this; }
    bool operator==(CTimeSpan s) const { return m_timeSpan == s.m_timeSpan; }
    bool operator!=(CTimeSpan s) const { return m_timeSpan != s.m_timeSpan; }
    bool operator<(CTimeSpan s) const { return m_timeSpan < s.m_timeSpan; }
    bool operator>(CTimeSpan s) const { return m_timeSpan > s.m_timeSpan; }
    bool operator<=(CTimeSpan s) const { return m_timeSpan <= s.m_timeSpan; }
    bool operator>=(CTimeSpan s) const { return m_timeSpan >= s.m_timeSpan; }

private:
    LONGLONG m_timeSpan = 0;
};

class CTime {
public:
    // The platform clock's wall time, whole seconds.
    static CTime GetCurrentTime();
    static BOOL IsValidFILETIME(ULONGLONG fileTime) { return fileTime <= 0x7FFFFFFFFFFFFFFFull; }

    CTime() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): seconds since 1970, implicit as in the class library
    CTime(int64_t time) : m_time(time) {}
    // Local time; nDST < 0 lets the C run-time decide whether daylight saving applies.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    // A local time as GetLocalTime gives it.
    explicit CTime(const SYSTEMTIME& st, int nDST = -1);
    // A file time (UTC, 100-ns intervals since 1601).
    explicit CTime(const FILETIME& ft, int nDST = -1);

    int64_t GetTime() const { return m_time; }
    // Local time fields.
    int GetYear() const;
    int GetMonth() const;      // 1-12
    int GetDay() const;        // 1-31
    int GetHour() const;       // 0-23
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday
    struct tm* GetLocalTm(struct tm* ptm) const;
    struct tm* GetGmtTm(struct tm* ptm) const;
    BOOL GetAsSystemTime(SYSTEMTIME& st) const;  // local time

    // strftime codes in the forms of the MSVC run-time: %c is "%m/%d/%y %H:%M:%S", %x "%m/%d/%y",
    // %X "%H:%M:%S", and '#' drops leading zeros of numbers (%#d).
    CString Format(LPCTSTR pFormat) const;
    CString FormatGmt(LPCTSTR pFormat) const;

    CTimeSpan operator-(CTime t) const { return CTimeSpan(m_time - t.m_time); }
    CTime operator-(CTimeSpan s) const { return CTime(m_time - s.GetTimeSpan()); }
    CTime operator+(CTimeSpan s) const { return CTime(m_time + s.GetTimeSpan()); }
    CTime& operator+=(CTimeSpan s) { m_time += s.GetTimeSpan(); return *this; }
    CTime& operator-=(CTimeSpan s) { m_time -= s.GetTimeSpan(); return *this; }
    bool operator==(CTime t) const { return m_time == t.m_time; }
    bool operator!=(CTime t) const { return m_time != t.m_time; }
    bool operator<(CTime t) const { return m_time < t.m_time; }
    bool operator>(CTime t) const { return m_time > t.m_time; }
    bool operator<=(CTime t) const { return m_time <= t.m_time; }
    bool operator>=(CTime t) const { return m_time >= t.m_time; }

private:
    int64_t m_time = 0;
};

namespace afx {
// strftime with the MSVC forms described at CTime::Format.
std::string formatTime(const char* fmt, const struct tm& t);
}  // namespace afx
