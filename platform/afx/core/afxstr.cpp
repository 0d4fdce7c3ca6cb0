/*
 * Implements CString over a single std::string, with the conversions and message helpers around
 * it. Text enters through constructors and assignments, which turn wide text into code-page bytes
 * and small pointer values into string-table loads. Formatting goes to the crt engine, whose
 * result replaces or extends the held text. Members built on strchr, strcmp and their kin see the
 * text up to its first zero byte, while Mid and the editing members count every byte. The buffer
 * members let a caller write into the string directly, leaving ReleaseBuffer to settle its length.
 */
#include "platform/afx/core/afxstr.h"

#include <algorithm>

#include "platform/afx/core/afxcontext.h"
#include "platform/afx/core/afxexcept.h"
#include "platform/win32/codepages.h"

namespace afx {
namespace {

// The range covers codes 9 to 13: tab, LF, VT, FF and CR. The test does not depend on the locale,
// and byte 0xA0 is not a blank.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// strcmp promises only the sign of its result; this narrows it to exactly -1, 0 or 1.
int cmp(const char* a, const char* b) {
    int r = std::strcmp(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

unsigned char lowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

}  // namespace

std::string narrowFromUtf16(const uint16_t* p, size_t n) {
    if (!p || !n) return std::string();
    std::u16string text(reinterpret_cast<const char16_t*>(p), n);
    return pf::win32::fromUtf16(text, CP_ACP);
}

std::string narrowFromWide(const wchar_t* p, size_t n) {
    // wchar_t holds whole code points here: make UTF-16 of them first.
    std::u16string text;
    for (size_t i = 0; p && i < n; ++i) {
        uint32_t c = static_cast<uint32_t>(p[i]);
        // Code points above 0xFFFF need a surrogate pair. For 0x1F600 the offset is 0xF600; its
        // high part 0x3D gives 0xD83D and its low ten bits 0x200 give 0xDE00.
        if (c >= 0x10000 && c <= 0x10FFFF) {
            c -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            // Values beyond 0x10FFFF are not code points and become the replacement character
            // 0xFFFD; the rest fit one unit and pass unchanged.
            text.push_back(static_cast<char16_t>(c > 0xFFFF ? 0xFFFD : c));
        }
    }
    return pf::win32::fromUtf16(text, CP_ACP);
}

wchar_t wideFromNarrow(unsigned char c) {
    char b = static_cast<char>(c);
    std::u16string w = pf::win32::toUtf16(std::string_view(&b, 1), CP_ACP);
    return w.empty() ? L'?' : static_cast<wchar_t>(w[0]);
}

std::string insertArguments(const char* fmt, const char* const* args, size_t n) {
    std::string r;
    if (!fmt) return r;
    for (const char* p = fmt; *p; ++p) {
        if (*p == '%' && p[1] >= '1' && p[1] <= '9') {
            size_t k = static_cast<size_t>(p[1] - '0');
            ++p;
            // A second digit always belongs to the number, so "%10" means argument 10 and never
            // argument 1 followed by a zero.
            if (p[1] >= '0' && p[1] <= '9') { k = k * 10 + static_cast<size_t>(p[1] - '0'); ++p; }
            // A number without an argument, or with a null one, inserts nothing, yet its marker is
            // still consumed. %0 is no marker and is copied as it stands.
            if (k <= n && args[k - 1]) r += args[k - 1];
        } else if (*p == '%' && p[1] == '%') {
            r.push_back('%');
            ++p;
        } else {
            r.push_back(*p);
        }
    }
    return r;
}

}  // namespace afx

// --- construction -------------------------------------------------------------------------------

CString::CString(LPCSTR psz) { *this = psz; }

// The counted form keeps zero bytes inside the range and has no string-table case. A null pointer
// or a count of zero or less leaves the string empty.
CString::CString(LPCSTR pch, int nLength) {
    if (pch && nLength > 0) m_str.assign(pch, static_cast<size_t>(nLength));
}

CString::CString(const unsigned char* psz) : CString(reinterpret_cast<LPCSTR>(psz)) {}

CString::CString(const wchar_t* psz) { *this = psz; }

CString::CString(const wchar_t* pch, int nLength) {
    if (pch && nLength > 0) m_str = afx::narrowFromWide(pch, static_cast<size_t>(nLength));
}

CString::CString(char ch, int nRepeat) {
    if (nRepeat > 0) m_str.assign(static_cast<size_t>(nRepeat), ch);
}

CString& CString::operator=(LPCSTR psz) {
    uintptr_t v = reinterpret_cast<uintptr_t>(psz);
    // Null must be tested before the id range, because it also lies below 0x10000 and would
    // otherwise be looked up as string 0.
    if (!psz) {
        m_str.clear();
    } else if (v < 0x10000) {
        // LoadString leaves the text alone when it fails, so clearing first makes an unknown id
        // give an empty string instead of the previous text.
        m_str.clear();
        LoadString(static_cast<UINT>(v));
    } else {
        m_str.assign(psz);
    }
    return *this;
}

CString& CString::operator=(const wchar_t* psz) {
    m_str = psz ? afx::narrowFromWide(psz, std::wcslen(psz)) : std::string();
    return *this;
}

CString& CString::operator=(char ch) {
    m_str.assign(1, ch);
    return *this;
}

// Unlike assignment from a pointer, this does not treat small values as string-table ids: psz must
// be null or point to real text.
void CString::SetString(LPCSTR psz) { m_str = psz ? psz : ""; }

void CString::SetString(LPCSTR pch, int nLength) {
    if (pch && nLength > 0) m_str.assign(pch, static_cast<size_t>(nLength));
    else m_str.clear();
}

char CString::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex > GetLength()) AfxThrowInvalidArgException();
    return m_str.c_str()[nIndex];  // index == length reads the terminator, as the class library allows
}

void CString::SetAt(int nIndex, char ch) {
    // The bound is stricter than in GetAt: the terminator may be read but not overwritten, so
    // index == length throws here.
    if (nIndex < 0 || nIndex >= GetLength()) AfxThrowInvalidArgException();
    m_str[static_cast<size_t>(nIndex)] = ch;
}

// Null adds nothing. There is no string-table case as in assignment, so a resource id must be
// turned into a CString first.
void CString::Append(LPCSTR psz) {
    if (psz) m_str += psz;
}

void CString::Append(LPCSTR pch, int nLength) {
    if (pch && nLength > 0) m_str.append(pch, static_cast<size_t>(nLength));
}

// --- comparison ---------------------------------------------------------------------------------

int CString::Compare(LPCSTR psz) const { return afx::cmp(m_str.c_str(), psz ? psz : ""); }

// Bytes compare as unsigned after folding to lower case. So 0xC4 sorts after 'z', and '_' (0x5F)
// sorts before 'A', which is folded to 0x61. Accented letters are not folded.
int CString::CompareNoCase(LPCSTR psz) const {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_str.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(psz ? psz : "");
    for (;; ++a, ++b) {
        unsigned char x = afx::lowerAscii(*a), y = afx::lowerAscii(*b);
        if (x != y) return x < y ? -1 : 1;
        if (!x) return 0;
    }
}

// --- extraction ---------------------------------------------------------------------------------

CString CString::Mid(int nFirst, int nCount) const {
    int len = GetLength();
    // A negative start moves to 0 without shortening the count: Mid(-2, 3) of "abcdef" gives
    // "abc".
    if (nFirst < 0) nFirst = 0;
    if (nCount < 0) nCount = 0;
    if (nFirst >= len) return CString();
    // Comparing with len - nFirst, rather than adding nFirst and nCount, cannot overflow even for
    // a count of INT_MAX; the check above keeps the difference positive.
    if (nCount > len - nFirst) nCount = len - nFirst;
    return CString(std::string_view(m_str).substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount)));
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Right(int nCount) const {
    int len = GetLength();
    if (nCount < 0) nCount = 0;
    if (nCount > len) nCount = len;
    return Mid(len - nCount, nCount);
}

CString CString::SpanIncluding(LPCSTR pszCharSet) const {
    // A null set yields an empty string here but the whole text in SpanExcluding: nothing can be
    // included, and nothing stops the span.
    if (!pszCharSet) return CString();
    return Left(static_cast<int>(std::strspn(m_str.c_str(), pszCharSet)));
}

CString CString::SpanExcluding(LPCSTR pszCharSet) const {
    if (!pszCharSet) return *this;
    return Left(static_cast<int>(std::strcspn(m_str.c_str(), pszCharSet)));
}

// Runs of separators count as one, so no empty tokens come out. With "a,,b" and ",", a start of 0
// returns "a" and sets iStart to 2; the next call skips the second comma, returns "b" and sets 5;
// the third finds 5 past the length 4, returns an empty string and sets -1.
CString CString::Tokenize(LPCSTR pszTokens, int& iStart) const {
    int len = GetLength();
    if (iStart < 0 || iStart >= len) {
        iStart = -1;
        return CString();
    }
    // Without separators the rest of the text is one token; setting iStart to the length makes the
    // next call report the end.
    if (!pszTokens || !*pszTokens) {
        CString rest = Mid(iStart);
        iStart = len;
        return rest;
    }
    const char* p = m_str.c_str() + iStart;
    int skip = static_cast<int>(std::strspn(p, pszTokens));
    if (iStart + skip >= len) {
        iStart = -1;
        return CString();
    }
    int from = iStart + skip;
    int n = static_cast<int>(std::strcspn(m_str.c_str() + from, pszTokens));
    // The extra 1 steps over the separator that ended the token. After the last token iStart may
    // lie one past the length, which the first check handles.
    iStart = from + n + 1;
    return Mid(from, n);
}

// --- changes ------------------------------------------------------------------------------------

CString& CString::MakeUpper() {
    // Only a to z change, so accented code-page letters such as 0xE4 keep their value.
    for (char& c : m_str)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return *this;
}

CString& CString::MakeLower() {
    for (char& c : m_str)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

int CString::Replace(char chOld, char chNew) {
    int n = 0;
    for (char& c : m_str)
        if (c == chOld) { c = chNew; ++n; }
    return n;
}

int CString::Replace(LPCSTR pszOld, LPCSTR pszNew) {
    size_t oldLen = pszOld ? std::strlen(pszOld) : 0;
    // An empty search text would match at every position without advancing, so it is refused
    // before the loop.
    if (!oldLen) return 0;
    std::string repl = pszNew ? pszNew : "";
    std::string r;
    int n = 0;
    size_t pos = 0;
    for (;;) {
        size_t hit = m_str.find(pszOld, pos, oldLen);
        if (hit == std::string::npos) break;
        r.append(m_str, pos, hit - pos);
        r += repl;
        // The search resumes behind the match in the original text, so inserted text is never
        // searched again: replacing "aa" by "a" in "aaa" gives "aa" and returns 1.
        pos = hit + oldLen;
        ++n;
    }
    // With no match m_str is left untouched; otherwise the tail after the last match must be added
    // before the swap.
    if (n) {
        r.append(m_str, pos, std::string::npos);
        m_str.swap(r);
    }
    return n;
}

int CString::Remove(char ch) {
    size_t before = m_str.size();
    m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
    return static_cast<int>(before - m_str.size());
}

int CString::Insert(int nIndex, char ch) {
    // Positions outside the text are not errors: a negative one inserts at the front and one past
    // the end appends. The result is the new length.
    nIndex = std::clamp(nIndex, 0, GetLength());
    m_str.insert(m_str.begin() + nIndex, ch);
    return GetLength();
}

int CString::Insert(int nIndex, LPCSTR psz) {
    nIndex = std::clamp(nIndex, 0, GetLength());
    if (psz) m_str.insert(static_cast<size_t>(nIndex), psz);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
    int len = GetLength();
    if (nIndex < 0) nIndex = 0;
    if (nCount > 0 && nIndex < len) {
        if (nCount > len - nIndex) nCount = len - nIndex;
        m_str.erase(static_cast<size_t>(nIndex), static_cast<size_t>(nCount));
    }
    return GetLength();
}

CString& CString::TrimLeft() {
    size_t i = 0;
    while (i < m_str.size() && afx::isBlank(m_str[i])) ++i;
    m_str.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(char chTarget) {
    size_t i = 0;
    while (i < m_str.size() && m_str[i] == chTarget) ++i;
    m_str.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(LPCSTR pszTargets) {
    if (!pszTargets || !*pszTargets) return *this;
    size_t i = m_str.find_first_not_of(pszTargets);
    // When every character belongs to the set, the search finds none to keep and the whole text
    // goes.
    m_str.erase(0, i == std::string::npos ? m_str.size() : i);
    return *this;
}

CString& CString::TrimRight() {
    size_t n = m_str.size();
    while (n > 0 && afx::isBlank(m_str[n - 1])) --n;
    m_str.resize(n);
    return *this;
}

CString& CString::TrimRight(char chTarget) {
    size_t n = m_str.size();
    while (n > 0 && m_str[n - 1] == chTarget) --n;
    m_str.resize(n);
    return *this;
}

CString& CString::TrimRight(LPCSTR pszTargets) {
    if (!pszTargets || !*pszTargets) return *this;
    size_t i = m_str.find_last_not_of(pszTargets);
    m_str.resize(i == std::string::npos ? 0 : i + 1);
    return *this;
}

// The end is cut first, so the erase at the front has fewer bytes to move; the result is the same
// in either order.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
CString& CString::Trim(LPCSTR pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }

// --- searching ----------------------------------------------------------------------------------

int CString::Find(char ch, int nStart) const {
    int len = strLength();
    // The limit is the first zero byte, not GetLength: a start beyond it would make strchr search
    // text that the C-string view does not include.
    if (nStart < 0 || nStart >= len) return -1;
    const char* p = std::strchr(m_str.c_str() + nStart, ch);
    // strchr finds the terminator when asked for a zero character; testing ch turns that into -1.
    return p && ch ? static_cast<int>(p - m_str.c_str()) : -1;
}

int CString::Find(LPCSTR pszSub, int nStart) const {
    int len = strLength();
    // A start equal to the length is allowed here, unlike in the character form, so an empty
    // pszSub is found at the end: Find("", 3) in "abc" returns 3.
    if (!pszSub || nStart < 0 || nStart > len) return -1;
    const char* p = std::strstr(m_str.c_str() + nStart, pszSub);
    return p ? static_cast<int>(p - m_str.c_str()) : -1;
}

int CString::ReverseFind(char ch) const {
    const char* p = std::strrchr(m_str.c_str(), ch);
    return p && ch ? static_cast<int>(p - m_str.c_str()) : -1;
}

int CString::FindOneOf(LPCSTR pszCharSet) const {
    if (!pszCharSet) return -1;
    const char* p = std::strpbrk(m_str.c_str(), pszCharSet);
    return p ? static_cast<int>(p - m_str.c_str()) : -1;
}

// --- formatting ---------------------------------------------------------------------------------

void CString::FormatV(LPCSTR pszFormat, crt::ArgList args) {
    // The arguments may point into this very string: format into a new one first.
    m_str = crt::vformat(pszFormat, args);
}

void CString::AppendFormatV(LPCSTR pszFormat, crt::ArgList args) {
    // The arguments may point into m_str, so the text is completed in a separate string before
    // m_str can grow and move its buffer.
    std::string t = crt::vformat(pszFormat, args);
    m_str += t;
}

// The result is built in r and swapped in at the end, because the format and arguments may point
// into this string. Numbers beyond the argument count insert nothing.
void CString::FormatMessageV(LPCSTR pszFormat, crt::ArgList args) {
    std::string r;
    if (pszFormat) {
        for (const char* p = pszFormat; *p; ++p) {
            if (*p == '%' && p[1] >= '1' && p[1] <= '9') {
                size_t k = static_cast<size_t>(*++p - '0');
                if (p[1] >= '0' && p[1] <= '9') k = k * 10 + static_cast<size_t>(*++p - '0');
                std::string spec = "%s";
                if (p[1] == '!') {
                    const char* end = std::strchr(p + 2, '!');
                    if (end) {
                        // The text between the exclamation marks becomes a printf form: "%1!d!"
                        // gives "%d". Leaving p on the closing mark lets the loop step past it.
                        // Without a closing mark the argument prints as %s and the '!' stays as
                        // text.
                        spec = "%" + std::string(p + 2, end);
                        p = end;
                    }
                }
                if (k <= args.size) crt::vformatTo(r, spec.c_str(), &args.data[k - 1], 1);
            } else if (*p == '%' && p[1] != 0) {
                ++p;  // %% and the other escapes of the message form
                r.push_back(*p == 'n' ? '\n' : (*p == 't' ? '\t' : *p));
            } else {
                r.push_back(*p);
            }
        }
    }
    m_str.swap(r);
}

BOOL CString::LoadString(UINT nID) {
    // Loading into a temporary keeps the present text when the id is not found.
    std::string t;
    if (!afx::context().loadString(nID, t)) return FALSE;
    m_str = t;
    return TRUE;
}

// --- buffer -------------------------------------------------------------------------------------

LPTSTR CString::GetBuffer() { return m_str.data(); }

LPTSTR CString::GetBuffer(int nMinBufLength) {
    // Growing the length, not just the capacity, makes all nMinBufLength characters writable.
    // Existing text stays and the added part is zero, so GetLength reports the larger size until
    // ReleaseBuffer.
    if (nMinBufLength > GetLength()) m_str.resize(static_cast<size_t>(nMinBufLength), '\0');
    return m_str.data();
}

LPTSTR CString::GetBufferSetLength(int nNewLength) {
    m_str.resize(static_cast<size_t>(std::max(nNewLength, 0)), '\0');
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength) {
    if (nNewLength < 0) nNewLength = strLength();
    // The length can only shrink here, so a count larger than the buffer handed out does not add
    // characters.
    if (nNewLength > GetLength()) nNewLength = GetLength();
    m_str.resize(static_cast<size_t>(nNewLength));
}

// --- free functions -----------------------------------------------------------------------------

CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, LPCSTR b) { CString r(a); r += b; return r; }
// The left operand passes through the converting constructor, so a small pointer value is loaded
// from the string table and null gives empty text.
CString operator+(LPCSTR a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
CString operator+(char a, const CString& b) { CString r(a); r += b; return r; }

void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1) {
    CString fmt;
    fmt.LoadString(nIDS);
    const char* args[] = {lpsz1};
    // The result is complete before it is assigned, so lpsz1 may point into rString. If the string
    // cannot be loaded, fmt is empty and so is rString.
    rString = CString(afx::insertArguments(fmt, args, 1));
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2) {
    CString fmt;
    fmt.LoadString(nIDS);
    const char* args[] = {lpsz1, lpsz2};
    rString = CString(afx::insertArguments(fmt, args, 2));
}

BOOL AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, TCHAR chSep) {
    // rString is emptied before the source is read, so lpszFullString must not point into it.
    // Every FALSE return leaves it empty.
    rString.Empty();
    if (!lpszFullString || iSubString < 0) return FALSE;
    const char* p = lpszFullString;
    // Each pass steps over one separator. With "a\nb\n" and '\n', field 2 is the empty text after
    // the last separator and returns TRUE; field 3 finds no further separator and returns FALSE.
    while (iSubString--) {
        p = std::strchr(p, chSep);
        if (!p) return FALSE;
        ++p;
    }
    const char* end = std::strchr(p, chSep);
    rString = end ? CString(p, static_cast<int>(end - p)) : CString(p);
    return TRUE;
}
