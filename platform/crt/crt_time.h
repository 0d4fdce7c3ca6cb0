// Time functions of the MSVC run-time on the platform clock. Local time is the host's time zone.
// localtime, gmtime, asctime and ctime return per-thread buffers, as the MSVC run-time does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

namespace crt {

// clock() counts milliseconds of the platform clock (MSVC's CLOCKS_PER_SEC is 1000; the C
// library's macro of that name has another value).
inline constexpr int32_t kClocksPerSec = 1000;

time_t time(time_t* out);
struct tm* localtime(const time_t* t);
struct tm* gmtime(const time_t* t);
// "Wed Jan 02 02:03:55 1980\n": the day of the month with two digits, as the MSVC run-time writes it.
char* asctime(const struct tm* t);
char* ctime(const time_t* t);
time_t mktime(struct tm* t);
double difftime(time_t a, time_t b);
// A Windows clock_t: a 32-bit long.
int32_t clock();
// The MSVC forms: "%c" is "%m/%d/%y %H:%M:%S", "%x" "%m/%d/%y", "%X" "%H:%M:%S"; '#' removes
// leading zeros ("%#d") or asks for the long date ("%#x", "%#c"). Names are those of the "C" locale.
size_t strftime(char* out, size_t size, const char* format, const struct tm* t);

}  // namespace crt
