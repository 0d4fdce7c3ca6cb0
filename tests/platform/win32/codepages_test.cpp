/*
 * Checks the Win32 code page conversions by turning bytes into UTF-16 and back and comparing the
 * results with fixed values. Two helpers do most conversions: each asks for the length first, then
 * converts into a buffer of exactly that size. Tests of flags, default characters and errors call
 * the API directly, since the helpers expect success.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/windows.h"

namespace {

// The length is passed explicitly, so NUL bytes inside the string are converted as data and no
// terminator is added. Flags of 0 let invalid bytes be replaced instead of failing the call.
std::u16string wide(UINT cp, const std::string& s) {
    int n = MultiByteToWideChar(cp, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::u16string w(static_cast<size_t>(n), u'\0');
    EXPECT_EQ(MultiByteToWideChar(cp, 0, s.data(), static_cast<int>(s.size()), w.data(), n), n);
    return w;
}

// Leave usedDefault null for CP_UTF8: that code page refuses the pointer, as the last test shows.
std::string narrow(UINT cp, const std::u16string& w, DWORD flags = 0, BOOL* usedDefault = nullptr) {
    int n = WideCharToMultiByte(cp, flags, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, usedDefault);
    std::string s(static_cast<size_t>(n), '\0');
    EXPECT_EQ(WideCharToMultiByte(cp, flags, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, usedDefault), n);
    return s;
}

TEST(CodePages, EverySingleByteCodePageRoundTrips) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    for (UINT cp : {1252u, 437u, 850u, 28591u, static_cast<UINT>(CP_ACP), static_cast<UINT>(CP_OEMCP)}) {
        std::u16string w = wide(cp, all);
        // One UTF-16 unit per byte, even for bytes 1252 leaves unassigned such as 0x81; otherwise
        // the way back would lose them.
        ASSERT_EQ(w.size(), 256u);
        EXPECT_EQ(narrow(cp, w), all) << "code page " << cp;
    }
}

TEST(CodePages, CharactersOfEachCodePage) {
    EXPECT_EQ(wide(1252, "\x80\xE9\x99"), u"\u20AC\u00E9\u2122");
    EXPECT_EQ(wide(437, "\x82\xC4\xDB"), u"\u00E9\u2500\u2588");
    EXPECT_EQ(wide(850, "\xB5\xD0"), u"\u00C1\u00F0");
    EXPECT_EQ(narrow(437, u"\u00E9"), "\x82");
    EXPECT_EQ(narrow(850, u"\u00C1"), "\xB5");
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(GetOEMCP(), 437u);
    // 1252 to 850 through UTF-16 (the copyright sign is 0xB8 there).
    EXPECT_EQ(pf::win32::convertCodePage("\xE9\xA9", 1252, 850), "\x82\xB8");
}

TEST(CodePages, MissingCharactersBecomeNearLettersOrTheDefault) {
    BOOL used = FALSE;
    EXPECT_EQ(narrow(437, u"\u00C1", 0, &used), "A");  // an accented capital A becomes A
    EXPECT_FALSE(used);
    EXPECT_EQ(narrow(437, u"\u00C1", WC_NO_BEST_FIT_CHARS, &used), "?");
    EXPECT_TRUE(used);
    EXPECT_EQ(narrow(1252, u"\u4E2D", 0, &used), "?");
    EXPECT_TRUE(used);
    char out[4];
    // The caller's "#" takes the place of "?". One byte is written without a terminator, so only
    // out[0] is meaningful.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\u4E2D", 1, out, sizeof out, "#", &used), 1);
    EXPECT_EQ(out[0], '#');
}

TEST(CodePages, Utf8AndTheCallConventions) {
    // The literal is split before "e" because it is a hex digit and would be read as part of the
    // \x9F escape.
    const std::string utf8 = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80";
    std::u16string w = wide(CP_UTF8, utf8);
    EXPECT_EQ(w, u"Grüße € \U0001F600");
    EXPECT_EQ(narrow(CP_UTF8, w), utf8);
    // Invalid bytes: replaced, or refused on request.
    EXPECT_EQ(wide(CP_UTF8, "a\xFF" "b"), u"a\uFFFDb");
    WCHAR buf[8];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, buf, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    // -1: the terminating NUL is converted and counted.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, buf, 8), 4);
    EXPECT_EQ(buf[3], u'\0');
    char small[2];
    // Three bytes are needed and two fit, so the call returns 0 rather than a shortened count.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abc", 3, small, sizeof small, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    BOOL used;
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, small, 2, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MultiByteToWideChar(932, 0, "a", 1, buf, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(IsValidCodePage(932));
    EXPECT_TRUE(IsValidCodePage(850));
}

}  // namespace
