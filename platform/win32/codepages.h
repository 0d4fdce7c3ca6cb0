// Code pages: Windows-1252 (the ANSI code page, CP_ACP), 437 (the OEM code page, CP_OEMCP), 850,
// ISO 8859-1 (28591), US-ASCII (20127) and UTF-8, between 8-bit text and UTF-16.
// A character the target code page lacks becomes its nearest plain letter where one exists
// (an accented capital A becomes "A") unless WC_NO_BEST_FIT_CHARS is given, else the default
// character ('?'), and lpUsedDefaultChar is set.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_UTF7 65000
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_COMPOSITECHECK 0x00000200
#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_NO_BEST_FIT_CHARS 0x00000400

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar);
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCCH lpDefaultChar, LPBOOL lpUsedDefaultChar);
UINT GetACP();
UINT GetOEMCP();
BOOL IsValidCodePage(UINT CodePage);

namespace pf::win32 {

bool isSupportedCodePage(UINT codePage);
// Whole-string conversions (no terminating NUL handling); unmappable characters as described above.
std::u16string toUtf16(std::string_view bytes, UINT codePage);
std::string fromUtf16(std::u16string_view text, UINT codePage);
// 8-bit text from one code page to another through UTF-16.
std::string convertCodePage(std::string_view bytes, UINT from, UINT to);

}  // namespace pf::win32
