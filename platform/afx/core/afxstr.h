// CString: 8-bit text (Windows-1252 bytes), with the class library's members and behaviour.
//
// Formatting goes through the platform's printf engine (platform/crt/printf.h): Format and
// AppendFormat are variadic templates, so every argument is checked by type, and a CString passes to
// %s as itself. Comparisons and searches treat the text as a C string (they stop at a zero byte), as
// the class library does; the length counts every byte.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "platform/afx/core/afxtypes.h"
#include "platform/crt/printf.h"

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    // A pointer below 0x10000 is a string-table id (MAKEINTRESOURCE): the string is loaded.
    CString(LPCSTR psz);  // NOLINT(google-explicit-constructor): implicit, as in the class library
    CString(LPCSTR pch, int nLength);
    CString(const unsigned char* psz);  // NOLINT(google-explicit-constructor): as in the class library
    CString(const wchar_t* psz);        // NOLINT(google-explicit-constructor): converted to Windows-1252
    CString(const wchar_t* pch, int nLength);
    explicit CString(char ch, int nRepeat = 1);
    explicit CString(std::string_view s) : m_str(s) {}
    explicit CString(const std::string& s) : m_str(s) {}

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCSTR psz);
    CString& operator=(const unsigned char* psz) { return *this = reinterpret_cast<LPCSTR>(psz); }
    CString& operator=(const wchar_t* psz);
    CString& operator=(char ch);

    // Size and elements.
    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    // An index outside the text throws CInvalidArgException (GetAt may read the terminator).
    char GetAt(int nIndex) const;
    void SetAt(int nIndex, char ch);
    char operator[](int nIndex) const { return GetAt(nIndex); }
    LPCTSTR GetString() const { return m_str.c_str(); }
    // NOLINTNEXTLINE(google-explicit-constructor): implicit, as in the class library
    operator LPCTSTR() const { return m_str.c_str(); }
    void SetString(LPCSTR psz);
    void SetString(LPCSTR pch, int nLength);

    // Appending.
    void Append(LPCSTR psz);
    void Append(LPCSTR pch, int nLength);
    void Append(const CString& s) { m_str += s.m_str; }
    void AppendChar(char ch) { m_str.push_back(ch); }
    CString& operator+=(const CString& s) { m_str += s.m_str; return *this; }
    CString& operator+=(LPCSTR psz) { Append(psz); return *this; }
    CString& operator+=(const unsigned char* psz) { Append(reinterpret_cast<LPCSTR>(psz)); return *this; }
    CString& operator+=(char ch) { m_str.push_back(ch); return *this; }

    // Comparison: <0, 0 or >0 as strcmp; NoCase folds ASCII letters; Collate is the "C" order.
    int Compare(LPCSTR psz) const;
    int CompareNoCase(LPCSTR psz) const;
    int Collate(LPCSTR psz) const { return Compare(psz); }
    int CollateNoCase(LPCSTR psz) const { return CompareNoCase(psz); }

    // Extraction. Counts and positions beyond the text are clamped.
    CString Mid(int nFirst) const { return Mid(nFirst, GetLength()); }
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCSTR pszCharSet) const;
    CString SpanExcluding(LPCSTR pszCharSet) const;
    // The next token after iStart; iStart moves past it, and becomes -1 when none is left.
    CString Tokenize(LPCSTR pszTokens, int& iStart) const;

    // Changes.
    CString& MakeUpper();  // ASCII letters, as the "C" locale does
    CString& MakeLower();
    CString& MakeReverse();
    int Replace(char chOld, char chNew);
    int Replace(LPCSTR pszOld, LPCSTR pszNew);
    int Remove(char ch);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, LPCSTR psz);
    int Delete(int nIndex, int nCount = 1);
    CString& Trim();  // blanks, tabs, CR, LF, VT, FF
    CString& Trim(char chTarget);
    CString& Trim(LPCSTR pszTargets);
    CString& TrimLeft();
    CString& TrimLeft(char chTarget);
    CString& TrimLeft(LPCSTR pszTargets);
    CString& TrimRight();
    CString& TrimRight(char chTarget);
    CString& TrimRight(LPCSTR pszTargets);

    // Searching: positions, or -1.
    int Find(char ch, int nStart = 0) const;
    int Find(LPCSTR pszSub, int nStart = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR pszCharSet) const;

    // Formatting through the platform's printf engine.
    template <class... Args>
    void Format(LPCSTR pszFormat, const Args&... args) {
        FormatV(pszFormat, crt::packArgs(args...));
    }
    template <class... Args>
    void Format(UINT nFormatID, const Args&... args) {
        CString fmt;
        fmt.LoadString(nFormatID);
        FormatV(fmt, crt::packArgs(args...));
    }
    template <class... Args>
    void AppendFormat(LPCSTR pszFormat, const Args&... args) {
        AppendFormatV(pszFormat, crt::packArgs(args...));
    }
    template <class... Args>
    void AppendFormat(UINT nFormatID, const Args&... args) {
        CString fmt;
        fmt.LoadString(nFormatID);
        AppendFormatV(fmt, crt::packArgs(args...));
    }
    void FormatV(LPCSTR pszFormat, crt::ArgList args);
    void AppendFormatV(LPCSTR pszFormat, crt::ArgList args);
    // Message form: %1 .. %99 insert the arguments (as strings, or with a printf form: %1!d!).
    template <class... Args>
    void FormatMessage(LPCSTR pszFormat, const Args&... args) {
        FormatMessageV(pszFormat, crt::packArgs(args...));
    }
    void FormatMessageV(LPCSTR pszFormat, crt::ArgList args);

    // The string-table entry of the current afx context; FALSE (text unchanged) when there is none.
    BOOL LoadString(UINT nID);

    // Direct access. After writing through the buffer, ReleaseBuffer sets the length (by default
    // the position of the first zero byte) before other members are used.
    LPTSTR GetBuffer();
    LPTSTR GetBuffer(int nMinBufLength);
    LPTSTR GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    void ReleaseBufferSetLength(int nNewLength) { ReleaseBuffer(nNewLength); }
    void Preallocate(int nLength) { if (nLength > 0) m_str.reserve(static_cast<size_t>(nLength)); }
    void FreeExtra() { m_str.shrink_to_fit(); }
    int GetAllocLength() const { return static_cast<int>(m_str.capacity()); }
    LPTSTR LockBuffer() { return m_str.data(); }
    void UnlockBuffer() {}

    // Interop with the C++ library.
    const std::string& str() const { return m_str; }

private:
    int strLength() const { return static_cast<int>(std::strlen(m_str.c_str())); }
    std::string m_str;
};

// Concatenation.
CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCSTR b);
CString operator+(LPCSTR a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

// Comparison (as Compare: the texts up to their first zero byte).
inline bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
inline bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator==(const CString& a, char b) { return a.GetLength() == 1 && a.GetAt(0) == b; }
inline bool operator==(char a, const CString& b) { return b == a; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, LPCSTR b) { return !(a == b); }
inline bool operator!=(LPCSTR a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, char b) { return !(a == b); }
inline bool operator!=(char a, const CString& b) { return !(a == b); }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, LPCSTR b) { return a.Compare(b) < 0; }
inline bool operator<(LPCSTR a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, LPCSTR b) { return a.Compare(b) > 0; }
inline bool operator>(LPCSTR a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator<=(const CString& a, LPCSTR b) { return a.Compare(b) <= 0; }
inline bool operator<=(LPCSTR a, const CString& b) { return b.Compare(a) >= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
inline bool operator>=(const CString& a, LPCSTR b) { return a.Compare(b) >= 0; }
inline bool operator>=(LPCSTR a, const CString& b) { return b.Compare(a) <= 0; }

// A CString passes to the printf engine as its text (to its first zero byte, as %s reads it).
template <>
struct crt::FormatArgAdapter<CString> {
    static FormatArg make(const CString& s) { return FormatArg::ofStr(s.GetString()); }
};

template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::string_view>()(s.GetString()); }
};

// The class library's string helpers.
// rString = string nIDS with %1 (and %2) replaced.
void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);
// rString = the iSubString-th field of lpszFullString separated by chSep; FALSE when there is none.
BOOL AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, TCHAR chSep = '\n');

namespace afx {
// The ANSI code page (Windows-1252) from and to wide text, by the Windows core's conversion
// (characters the code page lacks become their nearest plain letter, else '?').
std::string narrowFromWide(const wchar_t* p, size_t n);
std::string narrowFromUtf16(const uint16_t* p, size_t n);
wchar_t wideFromNarrow(unsigned char c);
// "%1 ... %2" with the arguments inserted (the form of the class library's messages).
std::string insertArguments(const char* fmt, const char* const* args, size_t n);
}  // namespace afx
