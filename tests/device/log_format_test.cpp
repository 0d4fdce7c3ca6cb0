// The pieces of the command log texts against texts written from their printf forms: "%0nX",
// "%d", the DATA line's "%d(0x%04X)", the time stamp "%02d/%02d/%02d %02d:%02d:%02d - " and the
// dump ("\n  0x%04X: " or "\n    0x%04X: ", "%02X " groups, padding to 59 or 61, a tab and the
// printable column).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/log_format.h"

namespace {

std::string pad(std::string line, size_t to) {
    line.resize(std::max(line.size(), to), ' ');
    return line;
}

TEST(LogFormat, NumbersAsTheirPrintfForms) {
    struct Case {
        DWORD value;
        int digits;
        const char* hex;      // "%0<digits>X"
        const char* decimal;  // "%d"
        const char* count;    // "%d(0x%04X)"
    } cases[] = {
        {0, 2, "00", "0", "0(0x0000)"},
        {0x7, 2, "07", "7", "7(0x0007)"},
        {0xAB, 2, "AB", "171", "171(0x00AB)"},
        {0x20, 4, "0020", "32", "32(0x0020)"},
        {0x12C, 4, "012C", "300", "300(0x012C)"},
        {0x10000, 4, "10000", "65536", "65536(0x10000)"},
        {0x123001, 6, "123001", "1191937", "1191937(0x123001)"},
        {0x15, 6, "000015", "21", "21(0x0015)"},
        {0x10000, 8, "00010000", "65536", "65536(0x10000)"},
        {0xFFFFFFFF, 8, "FFFFFFFF", "-1", "-1(0xFFFFFFFF)"},
        {0x80000000, 2, "80000000", "-2147483648", "-2147483648(0x80000000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        CString hex, decimal, count;
        AppendHex(hex, c.value, c.digits);
        AppendDecimal(decimal, static_cast<LONG>(c.value));
        AppendCount(count, c.value);
        EXPECT_EQ(c.hex, std::string(hex));
        EXPECT_EQ(c.decimal, std::string(decimal));
        EXPECT_EQ(c.count, std::string(count));
    }
    CString appended("x");
    AppendHex(appended, 0xF, 2);
    AppendDecimal(appended, -42);
    EXPECT_EQ("x0F-42", std::string(appended)) << "the pieces append";
}

TEST(LogFormat, TimeStampsAreMonthFirstWithTwoDigitFields) {
    struct Case {
        WORD year, month, day, hour, minute, second;
        const char* text;
    } cases[] = {
        {2026, 12, 20, 0, 34, 5, "12/20/26 00:34:05 - "},
        {2026, 1, 5, 9, 0, 0, "01/05/26 09:00:00 - "},
        {2000, 7, 4, 23, 59, 59, "07/04/00 23:59:59 - "},
        {2099, 10, 31, 12, 1, 9, "10/31/99 12:01:09 - "},
        // Years outside 2000..2099 print as "%02d" prints them: wider.
        {2100, 2, 28, 1, 2, 3, "02/28/100 01:02:03 - "},
        {1999, 12, 31, 23, 0, 0, "12/31/-1 23:00:00 - "},
        {1985, 6, 1, 0, 0, 0, "06/01/-15 00:00:00 - "},
    };
    for (const Case& c : cases) {
        SYSTEMTIME t{};
        t.wYear = c.year;
        t.wMonth = c.month;
        t.wDay = c.day;
        t.wHour = c.hour;
        t.wMinute = c.minute;
        t.wSecond = c.second;
        CString s;
        AppendTimestamp(s, t);
        EXPECT_EQ(c.text, std::string(s));
    }
}

TEST(LogFormat, DumpsLineUpTheirPrintableColumn) {
    std::vector<BYTE> ramp(300);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<BYTE>(i);
    const BYTE mixed[5] = {0x41, 0x00, 0x7F, 0x80, 0x20};
    const std::string sixteen = "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \t................";
    struct Case {
        const char* what;
        const BYTE* data;
        DWORD count;
        bool sense;
        std::string text;
    } cases[] = {
        {"no bytes", nullptr, 0, false, std::string(59, ' ') + "\t\n"},
        {"no bytes, sense", nullptr, 0, true, std::string(61, ' ') + "\t\n"},
        {"one byte", mixed, 1, false, "\t" + pad("\n  0x0000: 41 ", 59) + "\tA\n"},
        {"unprintable bytes and a blank", mixed, 5, false, "\t" + pad("\n  0x0000: 41 00 7F 80 20 ", 59) + "\tA... \n"},
        {"a full line", ramp.data(), 16, false, "\t\n  0x0000: " + sixteen + "\n"},
        {"seventeen bytes", ramp.data(), 17, false,
         "\t\n  0x0000: " + sixteen + pad("\n  0x0010: 10 ", 59) + "\t.\n"},
        {"sense indent", ramp.data(), 32, true,
         "\t\n    0x0000: " + sixteen +
             "\n    0x0010: 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F \t................\n"},
        {"short sense line", ramp.data() + 0x41, 3, true, "\t" + pad("\n    0x0000: 41 42 43 ", 61) + "\tABC\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CString s;
        AppendDump(s, c.data, c.count, c.sense);
        EXPECT_EQ(c.text, std::string(s));
    }

    // Printable bytes are 32 to 126: a line of 0x70..0x7F, and one of 0xF0..0xFF.
    CString s;
    AppendDump(s, ramp.data(), 256, false);
    const std::string text(s);
    EXPECT_NE(std::string::npos, text.find("\n  0x0070: 70 71 72 73 74 75 76 77 78 79 7A 7B 7C 7D 7E 7F \tpqrstuvwxyz{|}~.\n"));
    EXPECT_NE(std::string::npos, text.find("\n  0x00F0: F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF \t................\n"));
    EXPECT_EQ(1 + 16 * (11 + 48 + 1 + 16) + 1, static_cast<int>(text.size()));
}

TEST(LogFormat, OffsetsPastFourDigitsWidenTheirLines) {
    // "%04X" of 0x10000 is five digits: the line is wider than 59 and is not padded; a short last
    // line still is, to 59.
    std::vector<BYTE> big(0x10011, 'x');
    CString s;
    AppendDump(s, big.data(), static_cast<DWORD>(big.size()), false);
    const std::string text(s);
    const std::string xs = "78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 \txxxxxxxxxxxxxxxx";
    EXPECT_NE(std::string::npos, text.find("\n  0xFFF0: " + xs + "\n  0x10000: " + xs + "\n  0x10010: 78 "));
    EXPECT_EQ(pad("\n  0x10010: 78 ", 59) + "\tx\n", text.substr(text.find("\n  0x10010: ")));
}

}  // namespace
