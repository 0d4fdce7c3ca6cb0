#include "platform/crt/convert.h"

#include <locale.h>
#include <stdlib.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

namespace crt {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

struct Parsed {
    uint64_t magnitude = 0;
    bool negative = false;
    bool overflow = false;  // the magnitude exceeded `limit`
    bool any = false;
};

// Reads an integer of at most `limit` in magnitude; *end points after the digits (at `s` when none).
Parsed parse(const char* s, char** end, int base, uint64_t limit) {
    Parsed r;
    const char* p = s;
    if (end) *end = const_cast<char*>(s);
    if (!s || base < 0 || base == 1 || base > 36) {
        errno = EINVAL;
        return r;
    }
    while (isSpace(*p)) ++p;
    if (*p == '+' || *p == '-') r.negative = *p++ == '-';
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digitValue(p[2]) < 16) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        base = p[0] == '0' ? 8 : 10;
    }
    for (; digitValue(*p) < base; ++p) {
        r.any = true;
        uint64_t d = static_cast<uint64_t>(digitValue(*p));
        if (!r.overflow && (r.magnitude > (limit - d) / static_cast<uint64_t>(base))) r.overflow = true;
        if (!r.overflow) r.magnitude = r.magnitude * static_cast<uint64_t>(base) + d;
    }
    if (r.any && end) *end = const_cast<char*>(p);
    if (!r.any) r = Parsed{};
    return r;
}

template <class T>
T signedResult(const Parsed& p, T minV, T maxV) {
    if (p.overflow || (!p.negative && p.magnitude > static_cast<uint64_t>(maxV)) ||
        (p.negative && p.magnitude > static_cast<uint64_t>(maxV) + 1)) {
        errno = ERANGE;
        return p.negative ? minV : maxV;
    }
    if (p.negative) return static_cast<T>(0 - p.magnitude);
    return static_cast<T>(p.magnitude);
}

template <class T>
T unsignedResult(const Parsed& p, T maxV) {
    if (p.overflow || p.magnitude > maxV) {
        errno = ERANGE;
        return maxV;
    }
    T v = static_cast<T>(p.magnitude);
    return p.negative ? static_cast<T>(0 - v) : v;
}

locale_t cLocale() {
    static locale_t l = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return l;
}

}  // namespace

int32_t strtol(const char* s, char** end, int base) {
    return signedResult<int32_t>(parse(s, end, base, uint64_t(INT32_MAX) + 1), INT32_MIN, INT32_MAX);
}

uint32_t strtoul(const char* s, char** end, int base) {
    return unsignedResult<uint32_t>(parse(s, end, base, UINT32_MAX), UINT32_MAX);
}

int64_t _strtoi64(const char* s, char** end, int base) {
    return signedResult<int64_t>(parse(s, end, base, uint64_t(INT64_MAX) + 1), INT64_MIN, INT64_MAX);
}

uint64_t _strtoui64(const char* s, char** end, int base) {
    return unsignedResult<uint64_t>(parse(s, end, base, UINT64_MAX), UINT64_MAX);
}

int atoi(const char* s) { return static_cast<int>(strtol(s, nullptr, 10)); }
int32_t atol(const char* s) { return strtol(s, nullptr, 10); }
int64_t _atoi64(const char* s) { return _strtoi64(s, nullptr, 10); }

double strtod(const char* s, char** end) { return ::strtod_l(s, end, cLocale()); }
double atof(const char* s) { return strtod(s, nullptr); }

}  // namespace crt

namespace {

char* toText(uint64_t magnitude, bool negative, char* buffer, int radix) {
    if (!buffer) return buffer;
    if (radix < 2 || radix > 36) {
        buffer[0] = '\0';
        errno = EINVAL;
        return buffer;
    }
    char tmp[72];
    int n = 0;
    do {
        int d = static_cast<int>(magnitude % static_cast<uint64_t>(radix));
        tmp[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        magnitude /= static_cast<uint64_t>(radix);
    } while (magnitude);
    char* p = buffer;
    if (negative) *p++ = '-';
    while (n) *p++ = tmp[--n];
    *p = '\0';
    return buffer;
}

}  // namespace

char* _itoa(int value, char* buffer, int radix) { return _ltoa(value, buffer, radix); }

char* _ltoa(int32_t value, char* buffer, int radix) {
    if (radix == 10 && value < 0) return toText(0 - static_cast<uint64_t>(static_cast<int64_t>(value)), true, buffer, 10);
    return toText(static_cast<uint32_t>(value), false, buffer, radix);
}

char* _ultoa(uint32_t value, char* buffer, int radix) { return toText(value, false, buffer, radix); }

char* _i64toa(int64_t value, char* buffer, int radix) {
    if (radix == 10 && value < 0) return toText(0 - static_cast<uint64_t>(value), true, buffer, 10);
    return toText(static_cast<uint64_t>(value), false, buffer, radix);
}

char* _ui64toa(uint64_t value, char* buffer, int radix) { return toText(value, false, buffer, radix); }

int _strnicmp(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        int x = std::tolower(static_cast<unsigned char>(a[i]));
        int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y || x == 0) return x - y;
    }
    return 0;
}

int _stricmp(const char* a, const char* b) { return _strnicmp(a, b, SIZE_MAX); }
int _strcmpi(const char* a, const char* b) { return _stricmp(a, b); }

char* _strupr(char* s) {
    for (char* p = s; p && *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    return s;
}

char* _strlwr(char* s) {
    for (char* p = s; p && *p; ++p)
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    return s;
}

char* _strdup(const char* s) {
    if (!s) return nullptr;
    size_t n = std::strlen(s) + 1;
    auto* p = static_cast<char*>(std::malloc(n));
    if (p) std::memcpy(p, s, n);
    return p;
}
