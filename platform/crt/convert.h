// Number conversions with Windows widths: `long` results are 32 bits (saturating with ERANGE as
// the MSVC run-time does), strtoul("-1") is 4294967295, base 0 reads "0x1F" as hexadecimal and
// "017" as octal. Floating-point text is read in the "C" locale whatever the host's locale.
#pragma once

#include <cstddef>
#include <cstdint>

namespace crt {

int32_t strtol(const char* s, char** end, int base);
uint32_t strtoul(const char* s, char** end, int base);
int64_t _strtoi64(const char* s, char** end, int base);
uint64_t _strtoui64(const char* s, char** end, int base);
int atoi(const char* s);
int32_t atol(const char* s);
int64_t _atoi64(const char* s);
double strtod(const char* s, char** end);
double atof(const char* s);

}  // namespace crt

// Integer to text (lower-case digits for radices above 10; only radix 10 shows a sign).
char* _itoa(int value, char* buffer, int radix);
char* _ltoa(int32_t value, char* buffer, int radix);
char* _ultoa(uint32_t value, char* buffer, int radix);
char* _i64toa(int64_t value, char* buffer, int radix);
char* _ui64toa(uint64_t value, char* buffer, int radix);

// ASCII case-insensitive comparison and case change, as in the "C" locale.
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t n);
int _strcmpi(const char* a, const char* b);
char* _strupr(char* s);
char* _strlwr(char* s);
char* _strdup(const char* s);  // release with free()
