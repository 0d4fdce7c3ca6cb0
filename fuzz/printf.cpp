// The printf engine: any format over a fixed set of typed arguments, chosen by the input, through
// each of its entries (the string result, CString::Format, sprintf into a buffer of exactly the
// text's size, _snprintf into short buffers). A format is outside input wherever a file's text is
// used as one (Wexmoor.msg).
//
// Input: a byte with the count of arguments (up to 8), that many bytes choosing them, the format.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "platform/afx/core/afxstr.h"
#include "platform/crt/printf.h"

namespace {

const wchar_t kWide[] = L"wide \u00e9\u4e2d";
const char kText[] = "text";
int g_target = 0;

crt::FormatArg argument(uint8_t choice) {
    switch (choice % 20) {
        case 0: return crt::makeFormatArg(42);
        case 1: return crt::makeFormatArg(-1);
        case 2: return crt::makeFormatArg(0xFFFFFFFFu);
        case 3: return crt::makeFormatArg(std::numeric_limits<int64_t>::min());
        case 4: return crt::makeFormatArg(std::numeric_limits<uint64_t>::max());
        case 5: return crt::makeFormatArg(3.14159);
        case 6: return crt::makeFormatArg(-0.0);
        case 7: return crt::makeFormatArg(std::numeric_limits<double>::infinity());
        case 8: return crt::makeFormatArg(std::numeric_limits<double>::quiet_NaN());
        case 9: return crt::makeFormatArg(1e308);
        case 10: return crt::makeFormatArg(5e-324);
        case 11: return crt::makeFormatArg(kText);
        case 12: return crt::makeFormatArg(static_cast<const char*>(nullptr));
        case 13: return crt::makeFormatArg(kWide);
        case 14: return crt::makeFormatArg(static_cast<const void*>(&g_target));
        case 15: return crt::makeFormatArg('A');
        case 16: return crt::makeFormatArg(static_cast<short>(-32768));
        case 17: return crt::makeFormatArg(true);
        case 18: return crt::FormatArg::ofStr(kText, 2);
        default: return crt::makeFormatArg(static_cast<unsigned char>(0xFF));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    size_t count = data[0] % 9;
    if (size < 1 + count) return 0;
    std::vector<crt::FormatArg> args;
    for (size_t i = 0; i < count; ++i) args.push_back(argument(data[1 + i]));
    const std::string format(reinterpret_cast<const char*>(data + 1 + count), size - 1 - count);
    const char* fmt = format.c_str();  // as the callers pass it: up to the first zero byte

    const std::string text = crt::vformat(fmt, args.data(), args.size());
    std::string appended = "x";
    crt::vformatTo(appended, fmt, args.data(), args.size());
    if (appended != "x" + text) vrkfuzz::fail("vformatTo differs from vformat");

    CString s;
    s.FormatV(fmt, crt::ArgList{args.data(), args.size()});
    if (std::string(s.GetString(), static_cast<size_t>(s.GetLength())) != text) vrkfuzz::fail("CString::Format differs");

    // sprintf into a buffer of exactly the text and its zero.
    std::vector<char> exact(text.size() + 1);
    int n = crt::vsprintf(exact.data(), fmt, crt::ArgList{args.data(), args.size()});
    if (n != static_cast<int>(text.size()) || std::memcmp(exact.data(), text.data(), text.size()) != 0)
        vrkfuzz::fail("sprintf differs from vformat");
    for (size_t room : {size_t(0), size_t(1), size_t(7), text.size(), text.size() + 1}) {
        std::vector<char> buf(room + 1, '\x7f');
        int r = crt::_vsnprintf(buf.data(), room, fmt, crt::ArgList{args.data(), args.size()});
        if (buf[room] != '\x7f') vrkfuzz::fail("_snprintf wrote past its count");
        int expect = text.size() < room ? static_cast<int>(text.size()) : text.size() == room ? static_cast<int>(room) : -1;
        if (r != expect) vrkfuzz::fail("_snprintf's result is not the MSVC one");
    }
    return 0;
}
