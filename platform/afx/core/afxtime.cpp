/*
 * Converts between seconds since 1970 and calendar fields, and writes times and spans as text. The
 * CTime getters and formatters break m_time down afresh on each call through localOf or gmtOf, so
 * no broken-down time is stored. Both CTime formatters go through afx::formatTime, which hands
 * strftime one code at a time; CTimeSpan::Format expands its own few codes.
 */
#include "platform/afx/core/afxtime.h"

#include "platform/base/context.h"

namespace {

struct tm localOf(int64_t t) {
    time_t tt = static_cast<time_t>(t);
    struct tm r {};
    localtime_r(&tt, &r);
    return r;
}

struct tm gmtOf(int64_t t) {
    time_t tt = static_cast<time_t>(t);
    struct tm r {};
    gmtime_r(&tt, &r);
    return r;
}

}  // namespace

namespace afx {

std::string formatTime(const char* fmt, const struct tm& t) {
    std::string out;
    if (!fmt) return out;
    for (const char* p = fmt; *p; ++p) {
        if (*p != '%') {
            out.push_back(*p);
            continue;
        }
        bool dropZeros = false;
        // Stepping over the '#' leaves p[1] as the code letter, with or without the flag.
        if (p[1] == '#') {
            dropZeros = true;
            ++p;
        }
        char code = p[1];
        // A format that ends in "%" or "%#" yields a single percent sign.
        if (!code) {
            out.push_back('%');
            break;
        }
        ++p;
        const char* spec;
        char one[3] = {'%', code, 0};
        switch (code) {
            // With '#' these two codes choose a long form instead of dropping zeros: %#x gives
            // "Thursday, January 01, 1970", its 01 kept.
            case 'c': spec = dropZeros ? "%A, %B %d, %Y %H:%M:%S" : "%m/%d/%y %H:%M:%S"; break;
            case 'x': spec = dropZeros ? "%A, %B %d, %Y" : "%m/%d/%y"; break;
            case 'X': spec = "%H:%M:%S"; break;
            default: spec = one; break;
        }
        char buf[256];
        size_t n = std::strftime(buf, sizeof buf, spec, &t);
        std::string piece(buf, n);
        // Only numeric codes are stripped, and the last digit stays: "05" becomes "5", "00"
        // becomes "0".
        if (dropZeros && std::strchr("dHIjmMSUwWy", code)) {
            size_t z = 0;
            while (z + 1 < piece.size() && piece[z] == '0') ++z;
            piece.erase(0, z);
        }
        out += piece;
    }
    return out;
}

}  // namespace afx

CString CTimeSpan::Format(LPCTSTR pFormat) const {
    std::string out;
    if (!pFormat) return CString();
    // 90061 seconds under "%D %H:%M:%S" gives "1 01:01:01". Unknown codes and a final lone percent
    // sign are copied as they stand.
    for (const char* p = pFormat; *p; ++p) {
        if (*p != '%' || !p[1]) {
            out.push_back(*p);
            continue;
        }
        ++p;
        switch (*p) {
            case 'D': out += crt::format("%I64d", GetDays()); break;
            case 'H': out += crt::format("%02ld", GetHours()); break;
            case 'M': out += crt::format("%02ld", GetMinutes()); break;
            case 'S': out += crt::format("%02ld", GetSeconds()); break;
            case '%': out.push_back('%'); break;
            default: out.push_back('%'); out.push_back(*p); break;
        }
    }
    return CString(out);
}

CTime CTime::GetCurrentTime() {
    int64_t ms = pf::clock().wallMs();
    // Rounds down on both sides of 1970: -1500 ms gives -(2499 / 1000) = -2, where plain division
    // would give -1.
    return CTime(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
    struct tm t {};
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = nHour;
    t.tm_min = nMin;
    t.tm_sec = nSec;
    t.tm_isdst = nDST;
    // mktime carries fields that are out of range, so month 13 becomes January of the next year; a
    // time it cannot represent is stored as -1.
    m_time = static_cast<int64_t>(mktime(&t));
}

CTime::CTime(const SYSTEMTIME& st, int nDST)
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST) {}

CTime::CTime(const FILETIME& ft, int) {
    uint64_t v = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    // Whole seconds since 1601, less the seconds from 1601 to 1970. The cast to signed comes
    // before the subtraction, so earlier dates turn out negative.
    m_time = static_cast<int64_t>(v / 10000000ull) - 11644473600LL;
}

BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const {
    struct tm t = localOf(m_time);
    st.wYear = static_cast<WORD>(t.tm_year + 1900);
    st.wMonth = static_cast<WORD>(t.tm_mon + 1);
    // Both sides count from Sunday = 0 here, unlike GetDayOfWeek, which adds 1.
    st.wDayOfWeek = static_cast<WORD>(t.tm_wday);
    st.wDay = static_cast<WORD>(t.tm_mday);
    st.wHour = static_cast<WORD>(t.tm_hour);
    st.wMinute = static_cast<WORD>(t.tm_min);
    st.wSecond = static_cast<WORD>(t.tm_sec);
    st.wMilliseconds = 0;
    return TRUE;
}

int CTime::GetYear() const { return localOf(m_time).tm_year + 1900; }
int CTime::GetMonth() const { return localOf(m_time).tm_mon + 1; }
int CTime::GetDay() const { return localOf(m_time).tm_mday; }
int CTime::GetHour() const { return localOf(m_time).tm_hour; }
int CTime::GetMinute() const { return localOf(m_time).tm_min; }
int CTime::GetSecond() const { return localOf(m_time).tm_sec; }
int CTime::GetDayOfWeek() const { return localOf(m_time).tm_wday + 1; }

// Fills the caller's own struct and returns it; a null pointer is handed back untouched.
struct tm* CTime::GetLocalTm(struct tm* ptm) const {
    if (ptm) *ptm = localOf(m_time);
    return ptm;
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const {
    if (ptm) *ptm = gmtOf(m_time);
    return ptm;
}

CString CTime::Format(LPCTSTR pFormat) const { return CString(afx::formatTime(pFormat, localOf(m_time))); }

CString CTime::FormatGmt(LPCTSTR pFormat) const { return CString(afx::formatTime(pFormat, gmtOf(m_time))); }
