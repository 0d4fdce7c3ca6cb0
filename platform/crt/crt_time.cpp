/*
 * Reads the platform clock for the current time and hands calendar conversion to the C library.
 * localtime and gmtime fill the same per-thread tm, and ctime goes through localtime, so a later
 * call to one of them on a thread overwrites the earlier result. strftime first rewrites the MSVC
 * format into one the C library reads, then formats it in a fixed "C" locale.
 */
#include "platform/crt/crt_time.h"

#include <locale.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/base/context.h"

namespace crt {

namespace {

thread_local struct tm tlTm;
thread_local char tlText[32];

locale_t cLocale() {
    // Made once on first use and kept, so setlocale elsewhere does not change the names.
    static locale_t l = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return l;
}

std::string msvcFormat(const char* f) {
    std::string out;
    for (const char* p = f; *p; ++p) {
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        ++p;
        bool alt = false;
        if (*p == '#') {
            alt = true;
            ++p;
            // A format that ends in "%#" drops both characters.
            if (!*p) break;
        }
        switch (*p) {
            case 'c': out += alt ? "%A, %B %d, %Y %H:%M:%S" : "%m/%d/%y %H:%M:%S"; break;
            case 'x': out += alt ? "%A, %B %d, %Y" : "%m/%d/%y"; break;
            case 'X': out += "%H:%M:%S"; break;
            case 'd': case 'H': case 'I': case 'j': case 'm': case 'M': case 'S': case 'U': case 'w': case 'W':
            case 'y': case 'Y':
                // "%-" is the host library's flag for no padding: "%#d" becomes "%-d", and the 5th
                // prints as "5".
                out += alt ? "%-" : "%";
                out += *p;
                break;
            default:
                out += '%';
                out += *p;
        }
    }
    return out;
}

}  // namespace

time_t time(time_t* out) {
    int64_t ms = pf::clock().wallMs();
    // Rounds down before 1970 too: -1 ms gives -1, where plain division gives 0.
    time_t t = static_cast<time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    if (out) *out = t;
    return t;
}

struct tm* localtime(const time_t* t) {
    if (!t || *t < 0) {
        errno = EINVAL;
        return nullptr;
    }
    return ::localtime_r(t, &tlTm);
}

struct tm* gmtime(const time_t* t) {
    if (!t || *t < 0) {
        errno = EINVAL;
        return nullptr;
    }
    return ::gmtime_r(t, &tlTm);
}

char* asctime(const struct tm* t) {
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (!t || t->tm_wday < 0 || t->tm_wday > 6 || t->tm_mon < 0 || t->tm_mon > 11) {
        errno = EINVAL;
        return nullptr;
    }
    // The usual text takes 26 bytes with its terminator; snprintf cuts a longer one.
    std::snprintf(tlText, sizeof tlText, "%s %s %02d %02d:%02d:%02d %d\n", days[t->tm_wday], months[t->tm_mon],
                  t->tm_mday, t->tm_hour, t->tm_min, t->tm_sec, t->tm_year + 1900);
    return tlText;
}

char* ctime(const time_t* t) {
    struct tm* lt = crt::localtime(t);
    return lt ? crt::asctime(lt) : nullptr;
}

time_t mktime(struct tm* t) { return ::mktime(t); }
double difftime(time_t a, time_t b) { return static_cast<double>(a - b); }
int32_t clock() { return static_cast<int32_t>(pf::clock().nowMs()); }

size_t strftime(char* out, size_t size, const char* format, const struct tm* t) {
    if (!out || !format || !t || size == 0) {
        errno = EINVAL;
        return 0;
    }
    std::string f = msvcFormat(format);
    size_t n = ::strftime_l(out, size, f.c_str(), t, cLocale());
    // A result of 0 can mean that the text did not fit, which leaves the buffer's contents
    // unspecified.
    if (n == 0) out[0] = '\0';
    return n;
}

}  // namespace crt
