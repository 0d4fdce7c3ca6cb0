// Windows data types with their Windows widths, on every build: DWORD, ULONG and UINT are 32-bit
// unsigned, LONG and INT 32-bit signed, WORD 16, BYTE 8; the _PTR types and SIZE_T have the width
// of a pointer. C++ `long` never appears here (it is 64 bits on this platform).
// The names live in the global namespace, as the code above expects of <windows.h>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Calling conventions mean nothing on this platform.
#define WINAPI
#define WINAPIV
#define APIENTRY
#define CALLBACK
#define FAR
#define NEAR
#define CONST const

// A 32-bit integer, not C++ bool, so a true result may be any nonzero value; compare with FALSE
// rather than TRUE.
typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint8_t BOOLEAN;
typedef uint8_t UCHAR;
typedef char CHAR;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef uint16_t WORD;
typedef int32_t INT;
typedef int32_t LONG;
typedef uint32_t UINT;
typedef uint32_t ULONG;
typedef uint32_t DWORD;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef int64_t LONG64;
typedef uint64_t ULONG64;
typedef int64_t INT64;
typedef uint64_t UINT64;
typedef uint64_t DWORD64;
typedef int8_t INT8;
typedef uint8_t UINT8;
typedef int16_t INT16;
typedef uint16_t UINT16;
typedef int32_t INT32;
typedef uint32_t UINT32;
typedef uint32_t DWORD32;
typedef float FLOAT;

// Use these when an integer must hold a pointer; a DWORD would lose the upper half of a 64-bit
// one.
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef ULONG_PTR SIZE_T;
typedef LONG_PTR SSIZE_T;

typedef void VOID;
typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
// Being void*, it accepts any object pointer, so the compiler does not notice a wrong kind of
// handle here.
typedef void* HANDLE;
typedef HANDLE* PHANDLE;
typedef HANDLE* LPHANDLE;

// 16-bit UTF-16 code units, as on Windows (wchar_t is 32 bits here).
typedef char16_t WCHAR;
typedef WCHAR* LPWSTR;
typedef WCHAR* PWSTR;
typedef const WCHAR* LPCWSTR;
typedef const WCHAR* PCWSTR;

typedef char* LPSTR;
typedef char* PSTR;
typedef const char* LPCSTR;
typedef const char* PCSTR;
typedef char* LPCH;
typedef const char* LPCCH;

// This build is an ANSI build: TCHAR is char.
typedef char TCHAR;
typedef char* LPTSTR;
typedef const char* LPCTSTR;
#ifndef _T
// Leaves the literal as it is, a narrow string, to match TCHAR.
#define _T(x) x
#endif
#ifndef TEXT
#define TEXT(x) x
#endif

typedef BYTE* PBYTE;
typedef BYTE* LPBYTE;
typedef WORD* PWORD;
typedef WORD* LPWORD;
typedef DWORD* PDWORD;
typedef DWORD* LPDWORD;
typedef LONG* PLONG;
typedef LONG* LPLONG;
typedef ULONG* PULONG;
typedef UINT* PUINT;
typedef INT* PINT;
typedef INT* LPINT;
typedef BOOL* PBOOL;
typedef BOOL* LPBOOL;
typedef USHORT* PUSHORT;
typedef UCHAR* PUCHAR;
typedef CHAR* PCHAR;
typedef SIZE_T* PSIZE_T;
typedef ULONG_PTR* PULONG_PTR;
typedef DWORD_PTR* PDWORD_PTR;
typedef LONGLONG* PLONGLONG;
typedef ULONGLONG* PULONGLONG;

// Signed on purpose of the tests below: SUCCEEDED and FAILED look at the sign.
typedef LONG HRESULT;
typedef LONG LSTATUS;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef WORD LANGID;
typedef DWORD LCID;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

// Makes a separate struct for each name, so HWND is struct HWND__* and passing an HKEY for it does
// not compile. Each still converts implicitly to HANDLE. The semicolon comes from the place of
// use.
#define DECLARE_HANDLE(name) \
    struct name##__ {        \
        int unused;          \
    };                       \
    typedef struct name##__* name
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HINSTANCE);
DECLARE_HANDLE(HKEY);
DECLARE_HANDLE(HICON);
// The same type as HINSTANCE, so two overloads cannot differ in these alone.
typedef HINSTANCE HMODULE;
typedef HKEY* PHKEY;
typedef void* HLOCAL;
typedef void* HGLOBAL;
// In C++ the empty list means no arguments; cast to the real signature before calling.
typedef INT_PTR (*FARPROC)();
typedef INT_PTR (*NEARPROC)();
typedef INT_PTR (*PROC)();

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define MAX_PATH 260

// The first argument is the low byte: MAKEWORD(0x34, 0x12) is 0x1234.
#define MAKEWORD(a, b) ((WORD)(((BYTE)(((DWORD_PTR)(a)) & 0xff)) | ((WORD)((BYTE)(((DWORD_PTR)(b)) & 0xff))) << 8))
// The high half is shifted as an unsigned DWORD, and the result is then made signed: MAKELONG(0,
// 0x8000) is negative.
#define MAKELONG(a, b) ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
// Bits above the low 32 are dropped: 0x12345678 gives 0x1234 here and 0x5678 from LOWORD.
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))

inline void ZeroMemory(void* p, size_t n) { std::memset(p, 0, n); }
// The length comes before the value, the reverse of memset.
inline void FillMemory(void* p, size_t n, int v) { std::memset(p, v, n); }
// The two ranges must not overlap; MoveMemory allows that.
inline void CopyMemory(void* d, const void* s, size_t n) { std::memcpy(d, s, n); }
inline void MoveMemory(void* d, const void* s, size_t n) { std::memmove(d, s, n); }

// The halves overlay QuadPart, low half first, which relies on a little-endian host: 0x100000002
// reads as HighPart 1 and LowPart 2. HighPart is signed and carries the sign.
typedef union _LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
} LARGE_INTEGER, *PLARGE_INTEGER;

typedef union _ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    };
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
} ULARGE_INTEGER, *PULARGE_INTEGER;

typedef struct _GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID, *LPGUID;
typedef const GUID* LPCGUID;
typedef GUID IID;
typedef GUID CLSID;
// Comparing raw bytes works because the fields fill all 16 bytes (4 + 2 + 2 + 8) with no padding.
inline bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
inline BOOL IsEqualGUID(const GUID& a, const GUID& b) { return a == b ? TRUE : FALSE; }

// 100-nanosecond intervals since 1601-01-01 UTC.
typedef struct _FILETIME {
    // Two DWORDs need just 4-byte alignment, so join them with fileTimeValue instead of casting
    // the struct to a 64-bit pointer.
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    // Counts from 0 for Sunday, whereas wMonth and wDay count from 1.
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;

typedef struct _OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    union {
        struct {
            // Offset and OffsetHigh are the low and high halves of a 64-bit file position and
            // share storage with Pointer.
            DWORD Offset;
            DWORD OffsetHigh;
        };
        PVOID Pointer;
    };
    HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// HRESULT values and helpers.
#define S_OK ((HRESULT)0)
// A success code despite its name: SUCCEEDED(S_FALSE) is true, so compare with S_OK where the two
// differ in meaning.
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_POINTER ((HRESULT)0x80004003)
#define E_ABORT ((HRESULT)0x80004004)
#define E_FAIL ((HRESULT)0x80004005)
#define E_UNEXPECTED ((HRESULT)0x8000FFFF)
// A wrapped Win32 error: facility 7 with code 5, the same value HRESULT_FROM_WIN32(5) gives.
#define E_ACCESSDENIED ((HRESULT)0x80070005)
#define E_HANDLE ((HRESULT)0x80070006)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define FACILITY_WIN32 7
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#define HRESULT_CODE(hr) ((hr) & 0xFFFF)
#define HRESULT_FACILITY(hr) (((hr) >> 16) & 0x1fff)
inline HRESULT HRESULT_FROM_WIN32(DWORD x) {
    // Zero and values that are already negative pass through, so converting twice does no harm.
    // Others keep their low 16 bits: 2 becomes 0x80070002.
    return (HRESULT)x <= 0 ? (HRESULT)x : (HRESULT)((x & 0x0000FFFF) | (FACILITY_WIN32 << 16) | 0x80000000);
}

// Language identifiers (FormatMessage accepts any; the texts are US English).
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
// The primary language takes the low 10 bits and the sublanguage the 6 above:
// MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US) is 0x0409.
#define PRIMARYLANGID(lgid) ((WORD)(lgid) & 0x3ff)
#define SUBLANGID(lgid) ((WORD)(lgid) >> 10)
#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_SYS_DEFAULT 0x02
#define SUBLANG_ENGLISH_US 0x01
#define LANG_SYSTEM_DEFAULT MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT)
#define LANG_USER_DEFAULT MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT)

#define MAXDWORD 0xffffffffu
#define MAXLONG 0x7fffffff
#define MAXWORD 0xffff
#define MAXBYTE 0xff
