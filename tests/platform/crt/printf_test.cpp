// The printf engine: the cases where Windows and Linux print differently, and the exact outputs the
// programs rely on.
#include "platform/crt/printf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using crt::format;

struct Case {
    std::string got;
    const char* want;
    const char* what;
};

TEST(PrintfTest, WindowsIntegerWidths) {
    int64_t big = (int64_t{1} << 40) + 5;
    long hostLong = -1;  // 64 bits here; printed with Windows' 32-bit long
    const Case cases[] = {
        {format("%ld", -1), "-1", "%ld of -1"},
        {format("%ld", hostLong), "-1", "%ld of a 64-bit -1"},
        {format("%lX", -1), "FFFFFFFF", "%lX of -1"},
        {format("%lu", -1), "4294967295", "%lu of -1"},
        {format("%06X", -11), "FFFFFFF5", "%06X of a negative int keeps 8 digits"},
        {format("%04X", 0x1F), "001F", "%04X"},
        {format("%x", 255), "ff", "%x"},
        {format("%d", big), "5", "an int64 given to %d is cut to 32 bits"},
        {format("%u", big), "5", "an int64 given to %u is cut to 32 bits"},
        {format("%I64u", uint64_t{1} << 40), "1099511627776", "%I64u of 2^40"},
        {format("%I64d", -big), "-1099511627781", "%I64d"},
        {format("%I64X", uint64_t{0xFEDCBA9876543210}), "FEDCBA9876543210", "%I64X"},
        {format("%lld", big), "1099511627781", "%lld"},
        {format("%I64d", -1), "-1", "%I64d of an int sign-extends"},
        {format("%I32d", big), "5", "%I32d"},
        {format("%hd", 70000), "4464", "%hd takes 16 bits"},
        {format("%hu", -1), "65535", "%hu of -1"},
        {format("%hx", 0x12345), "2345", "%hx"},
        {format("%hhd", 0x1FF), "-1", "%hhd takes 8 bits"},
        {format("%d", 0xFFFFFFFFu), "-1", "%d of an unsigned reads it signed"},
        {format("%o", 8), "10", "%o"},
        {format("%#o", 8), "010", "%#o"},
        {format("%#x", 255), "0xff", "%#x"},
        {format("%#X", 0), "0", "%#X of 0 has no prefix"},
        {format("%+d", 5), "+5", "%+d"},
        {format("% d", 5), " 5", "% d"},
        {format("%05d", -42), "-0042", "%05d"},
        {format("%-5d|", 42), "42   |", "%-5d"},
        {format("%.3d", 7), "007", "%.3d"},
        {format("%.0d", 0), "", "%.0d of 0"},
        {format("%08.3d", 7), "     007", "precision disables zero padding"},
        {format("%*d", 6, 42), "    42", "%*d"},
        {format("%*d", -6, 42), "42    ", "%*d with a negative width"},
        {format("%d", 'A'), "65", "%d of a char"},
        {format("%u", true), "1", "%u of a bool"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(PrintfTest, StringsAndCharacters) {
    const char* none = nullptr;
    const wchar_t* wide = L"Wide\u00e9\u4e00";
    std::string withLen("abc\0def", 7);
    const Case cases[] = {
        {format("[%-10s]", "abc"), "[abc       ]", "%-10s"},
        {format("[%10s]", "abc"), "[       abc]", "%10s"},
        {format("[%5.2s]", "abc"), "[   ab]", "%5.2s"},
        {format("[%.*s]", 3, "abcdef"), "[abc]", "%.*s"},
        {format("[%.*s]", -1, "abcdef"), "[abcdef]", "a negative * precision is none"},
        {format("%s", none), "(null)", "%s of a null pointer"},
        {format("%S", wide), "Wide\xe9?", "%S of a wide string, non-Latin-1 as ?"},
        {format("%ls", wide), "Wide\xe9?", "%ls"},
        {format("%s", wide), "Wide\xe9?", "%s given a wide string"},
        {format("%c", 0x41), "A", "%c of 0x41"},
        {format("[%3c]", 'z'), "[  z]", "%3c"},
        {format("%C", L'\u00fc'), "\xfc", "%C of a wide char"},
        {format("%s", std::string("std")), "std", "std::string"},
        {format("100%%"), "100%", "%%"},
        {format("%5%"), "%", "%5%"},
        {format("%y"), "%y", "unknown conversion prints as written"},
        {format("tail %"), "tail %", "a cut-off directive prints as written"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_EQ(format("%s", withLen), withLen) << "a std::string keeps its length";
    unsigned char bytes[] = {'o', 'k', 0};
    EXPECT_EQ(format("%s", bytes), "ok") << "a BYTE buffer prints as text";
    // A precision bounds the read: no terminator is needed within it.
    char raw[3] = {'x', 'y', 'z'};
    EXPECT_EQ(format("%.3s", static_cast<const char*>(raw)), "xyz");
    EXPECT_EQ(format("%c", 0).size(), 1u) << "%c of 0 writes a zero byte";
}

TEST(PrintfTest, FloatingPoint) {
    const Case cases[] = {
        {format("%f", 1.0), "1.000000", "%f"},
        {format("%08.3f", 3.14159), "0003.142", "%08.3f"},
        {format("%08.3f", -3.14159), "-003.142", "%08.3f negative"},
        {format("%2.1f", 1.2), "1.2", "%2.1f of 1.2"},
        {format("%0.1f", 0.05), "0.1", "%0.1f"},
        {format("%.2f", 12.3456), "12.35", "%.2f"},
        {format("%#.0f", 3.0), "3.", "%#.0f"},
        {format("%e", 1.0), "1.000000e+000", "%e has three exponent digits"},
        {format("%E", 12345.678), "1.234568E+004", "%E"},
        {format("%.2e", 1e-300), "1.00e-300", "%e with a three-digit exponent"},
        {format("%g", 0.0001), "0.0001", "%g small"},
        {format("%g", 1e20), "1e+020", "%g large"},
        {format("%g", 123456.0), "123456", "%g"},
        {format("%g", 1234567.0), "1.23457e+006", "%g to exponent form"},
        {format("%G", 1e-10), "1E-010", "%G"},
        {format("%#g", 1.0), "1.00000", "%#g keeps zeros"},
        {format("%+.1f", 2.0), "+2.0", "%+f"},
        {format("%10.2f|", 3.14159), "      3.14|", "width"},
        {format("%-10.2f|", 3.14159), "3.14      |", "left"},
        {format("%f", std::numeric_limits<double>::infinity()), "1.#INF00", "infinity"},
        {format("%f", -std::numeric_limits<double>::infinity()), "-1.#INF00", "negative infinity"},
        {format("%f", std::numeric_limits<double>::quiet_NaN()), "1.#QNAN0", "NaN"},
        {format("%e", std::numeric_limits<double>::infinity()), "1.#INF00e+000", "%e infinity"},
        {format("%.1f", 5), "5.0", "an int given to %f prints its value"},
        {format("%.2f", 2.5f), "2.50", "float"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// The run-time of the programs' era rounds on 17 significant digits, a tie half up (away from
// zero), and prints zeros beyond those digits.
TEST(PrintfTest, FloatingPointRoundsAsTheEraRunTime) {
    const Case cases[] = {
        {format("%.0f", 0.5), "1", "a tie rounds up"},
        {format("%.0f", 2.5), "3", "a tie rounds up, not to even"},
        {format("%.0f", 9.5), "10", "a carry adds a digit"},
        {format("%.1f", 2.25), "2.3", "%.1f tie"},
        {format("%2.1f", 0.75), "0.8", "%2.1f tie"},
        {format("%.2f", -0.125), "-0.13", "a negative tie rounds away from zero"},
        {format("%.2f", 1.005), "1.00", "1.005 is below the tie as a double"},
        {format("%.3f", 9.9995), "9.999", "9.9995 is below the tie as a double"},
        {format("%.1e", 2.25), "2.3e+000", "%e tie"},
        {format("%.0e", 2.5), "3e+000", "%.0e tie"},
        {format("%.2g", 2.25), "2.3", "%g tie"},
        {format("%g", 999999.5), "1e+006", "%g carry into the exponent form"},
        {format("%.20f", 0.1), "0.10000000000000001000", "zeros beyond 17 digits"},
        {format("%f", 1e20), "100000000000000000000.000000", "%f of a large value"},
        {format("%.3f", 0.0), "0.000", "zero"},
        {format("%.2f", 0.001), "0.00", "below the last decimal"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(PrintfTest, PointerPrintsEightUppercaseDigits) {
    EXPECT_EQ(format("%p", reinterpret_cast<void*>(uintptr_t{0xBEEF})), "0000BEEF");
    EXPECT_EQ(format("%p", nullptr), "00000000");
    int x = 0;
    std::string t = format("%p", &x);
    EXPECT_GE(t.size(), 8u);
    EXPECT_EQ(std::strtoull(t.c_str(), nullptr, 16), reinterpret_cast<uintptr_t>(&x)) << "no digit lost";
}

TEST(PrintfTest, MissingAndMismatchedArguments) {
    const Case cases[] = {
        {format("a=%d b=%d", 1), "a=1 b=", "a missing argument prints nothing"},
        {format("[%5d]"), "[]", "nor its padding"},
        {format("%s and %s", "one"), "one and ", "missing string"},
        {format("[%*d]", 4), "[]", "the * consumed the only argument"},
        {format("%f", "text"), "text", "a string given to %f prints as text"},
        {format("%d", "12"), "12", "a string given to %d prints as text"},
        {format("%s", 42), "42", "an int given to %s prints its value"},
        {format("%s", -42), "-42", "negative int to %s"},
        {format("%s", 2.5), "2.5", "a double given to %s"},
        {format("%d", 3.99), "3", "a double given to %d is truncated"},
        {format("%d", -3.99), "-3", "negative double to %d"},
        {format("%c", "Qx"), "Q", "%c of a string prints its first character"},
        {format("x%ny", 5), "xy", "%n prints nothing"},
        {format("%n%d", 1, 2), "2", "%n consumes its argument"},
        {format("%d", 1, 2, 3), "1", "extra arguments are ignored"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_EQ(crt::vformat("%d", nullptr, 0), "");
    EXPECT_EQ(crt::vformat(nullptr, nullptr, 0), "");
}

TEST(PrintfTest, SnprintfHasMsvcSemantics) {
    char buf[8];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(crt::_snprintf(buf, 8, "%s", "abc"), 3);
    EXPECT_STREQ(buf, "abc");

    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(crt::_snprintf(buf, 4, "%s", "abcd"), 4) << "exactly fits: no terminator";
    EXPECT_EQ(std::string(buf, 5), "abcd#");

    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(crt::_snprintf(buf, 4, "%d", 123456), -1) << "does not fit";
    EXPECT_EQ(std::string(buf, 5), "1234#");

    char big[32];
    EXPECT_EQ(crt::sprintf(big, "%s-%03d", "id", 7), 6);
    EXPECT_STREQ(big, "id-007");
}

TEST(PrintfTest, FprintfWritesTheText) {
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(crt::fprintf(f, "%s=%lu\r\n", "n", 4294967295u), 14);
    std::rewind(f);
    char line[32] = {};
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "n=4294967295\r\n");
    std::fclose(f);
}

}  // namespace
