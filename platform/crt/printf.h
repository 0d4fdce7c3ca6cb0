// The printf engine of the platform: the MSVC printf grammar with Windows integer widths, type-safe.
//
// Every printf-style call of the system (CString::Format, the compliance log, Wexmoor's output, the
// harness logs) goes through here. The arguments are packed by a variadic template into an array of
// tagged values, and the engine consumes that array; it never reads an argument that was not passed.
//
// Grammar: %[flags][width][.precision][size]type
//   flags      - + blank # 0
//   width      digits or * (a negative * width left-justifies)
//   precision  .digits or .* (a negative * precision counts as none; "." alone is 0)
//   size       hh (8 bit), h (16 bit), l (32 bit: a Windows long), ll / I64 (64 bit), I32 (32 bit),
//              I (32 bit: the programs are 32-bit Windows programs), j (64), z / t (32), L (ignored),
//              w (wide, for c and s)
//   type       d i u o x X c C s S p e E f g G n %
// Integers without a size are 32 bits: an int64 given to %d is truncated to its low 32 bits, and a
// negative int given to %X prints all 8 hex digits. %p prints the value as uppercase hex with at least
// 8 digits, as a 32-bit Windows program shows a pointer (a larger host address keeps all its digits).
// Floating point prints as the MSVC run-time of the programs' era does: the exponent has 3 digits
// (1.000000e+000), infinities and NaNs print as 1.#INF, 1.#QNAN and -1.#IND, and the digits are
// the value's 17 significant ones (zeros beyond) cut with a tie rounded up ("%.1f" of 2.25 is 2.3).
//
// Arguments that do not match their conversion are converted, never reinterpreted:
//   - missing argument: the conversion prints nothing at all (not even its padding); a missing *
//     width or precision counts as not given;
//   - integer to e/f/g: its value as a double; double to an integer conversion: truncated toward 0;
//   - string to an integer conversion: the text, as %s would print it with the same width and flags;
//     pointer to an integer conversion: the address as an integer;
//   - integer or double to %s: printed as %d or %g would print it;
//   - string or pointer to %c: the first character of the text, or nothing;
//   - %s and %S both print narrow and wide strings (wide ones converted to 8-bit, '?' for characters
//     beyond 0xFF); a null string prints "(null)";
//   - %n writes nothing and prints nothing (its argument is consumed);
//   - an unknown conversion prints the directive as written.
//
// Other types join through an adapter: specialise crt::FormatArgAdapter<T> with
//   static crt::FormatArg make(const T&);
// (the afx layer does so for CString, which then passes to %s as itself).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

namespace crt {

struct FormatArg {
    enum class Kind : uint8_t { None, Int, UInt, Double, Str, WStr, Ptr };
    static constexpr size_t npos = static_cast<size_t>(-1);

    Kind kind = Kind::None;
    uint8_t size = 0;  // bytes of an integer argument's own type (for sign or zero extension)
    union {
        int64_t i;
        uint64_t u;
        double d;
        const char* s;
        const wchar_t* ws;
        const void* p;
    };
    size_t len = npos;  // length of a string argument; npos: up to its terminating zero

    FormatArg() : i(0) {}
    static FormatArg ofInt(int64_t v, size_t bytes) {
        FormatArg a; a.kind = Kind::Int; a.size = static_cast<uint8_t>(bytes); a.i = v; return a;
    }
    static FormatArg ofUInt(uint64_t v, size_t bytes) {
        FormatArg a; a.kind = Kind::UInt; a.size = static_cast<uint8_t>(bytes); a.u = v; return a;
    }
    static FormatArg ofDouble(double v) { FormatArg a; a.kind = Kind::Double; a.d = v; return a; }
    static FormatArg ofStr(const char* v, size_t n = npos) {
        FormatArg a; a.kind = Kind::Str; a.s = v; a.len = n; return a;
    }
    static FormatArg ofWStr(const wchar_t* v, size_t n = npos) {
        FormatArg a; a.kind = Kind::WStr; a.ws = v; a.len = n; return a;
    }
    static FormatArg ofPtr(const void* v) { FormatArg a; a.kind = Kind::Ptr; a.p = v; return a; }
};

// A view of packed arguments, for calls that pass their arguments on (FormatV-like).
struct ArgList {
    const FormatArg* data = nullptr;
    size_t size = 0;
};

// Specialise for other types: static FormatArg make(const T&).
template <class T, class Enable = void>
struct FormatArgAdapter;

template <class T>
FormatArg makeFormatArg(const T& v) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_array_v<U>) {
        using E = std::remove_cv_t<std::remove_extent_t<U>>;
        const E* p = v;
        return makeFormatArg(p);
    } else if constexpr (std::is_same_v<U, bool>) {
        return FormatArg::ofUInt(v ? 1 : 0, 1);
    } else if constexpr (std::is_same_v<U, wchar_t>) {
        // a Windows wchar_t is a 16-bit unsigned value
        return FormatArg::ofUInt(static_cast<uint16_t>(v), 2);
    } else if constexpr (std::is_same_v<U, char16_t> || std::is_same_v<U, char32_t>) {
        return FormatArg::ofUInt(static_cast<uint64_t>(v), sizeof(U));
    } else if constexpr (std::is_enum_v<U>) {
        return makeFormatArg(static_cast<std::underlying_type_t<U>>(v));
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
        return FormatArg::ofInt(static_cast<int64_t>(v), sizeof(U));
    } else if constexpr (std::is_integral_v<U>) {
        return FormatArg::ofUInt(static_cast<uint64_t>(v), sizeof(U));
    } else if constexpr (std::is_floating_point_v<U>) {
        return FormatArg::ofDouble(static_cast<double>(v));
    } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
        return FormatArg::ofPtr(nullptr);
    } else if constexpr (std::is_pointer_v<U>) {
        using E = std::remove_cv_t<std::remove_pointer_t<U>>;
        if constexpr (std::is_same_v<E, char> || std::is_same_v<E, signed char> ||
                      std::is_same_v<E, unsigned char>) {
            return FormatArg::ofStr(reinterpret_cast<const char*>(v));
        } else if constexpr (std::is_same_v<E, wchar_t>) {
            return FormatArg::ofWStr(v);
        } else if constexpr (std::is_function_v<E>) {
            return FormatArg::ofPtr(reinterpret_cast<const void*>(v));
        } else {
            return FormatArg::ofPtr(static_cast<const void*>(v));
        }
    } else if constexpr (std::is_same_v<U, std::string>) {
        return FormatArg::ofStr(v.c_str(), v.size());
    } else if constexpr (std::is_same_v<U, std::string_view>) {
        return FormatArg::ofStr(v.data(), v.size());
    } else if constexpr (std::is_same_v<U, std::wstring>) {
        return FormatArg::ofWStr(v.c_str(), v.size());
    } else if constexpr (std::is_same_v<U, FormatArg>) {
        return v;
    } else {
        return FormatArgAdapter<U>::make(v);
    }
}

// The packed arguments of one call. They point into the call's own arguments: use them within the
// full expression that made them.
template <size_t N>
struct ArgPack {
    FormatArg args[N > 0 ? N : 1];
    operator ArgList() const { return ArgList{args, N}; }
};

template <class... Args>
ArgPack<sizeof...(Args)> packArgs(const Args&... a) {
    return ArgPack<sizeof...(Args)>{{makeFormatArg(a)...}};
}

// The engine.
std::string vformat(const char* fmt, const FormatArg* args, size_t n);
inline std::string vformat(const char* fmt, ArgList a) { return vformat(fmt, a.data, a.size); }
// Appends to `out` instead of returning a new string.
void vformatTo(std::string& out, const char* fmt, const FormatArg* args, size_t n);

template <class... Args>
std::string format(const char* fmt, const Args&... args) {
    return vformat(fmt, packArgs(args...));
}

// sprintf: writes the text and a terminating zero to `buf`, which must be large enough (as in C);
// returns the number of characters written (without the zero).
int vsprintf(char* buf, const char* fmt, ArgList a);
template <class... Args>
int sprintf(char* buf, const char* fmt, const Args&... args) {
    return vsprintf(buf, fmt, packArgs(args...));
}

// _snprintf with the MSVC semantics: writes at most `count` characters. When the text is shorter
// than `count` it is terminated and its length returned; when it is exactly `count` long it is
// written without terminator and `count` returned; when it is longer, `count` characters are
// written without terminator and -1 is returned.
int _vsnprintf(char* buf, size_t count, const char* fmt, ArgList a);
template <class... Args>
int _snprintf(char* buf, size_t count, const char* fmt, const Args&... args) {
    return _vsnprintf(buf, count, fmt, packArgs(args...));
}

// fprintf and printf: the formatted text written with fputs. Return the number of characters, or
// -1 when the stream refuses them.
int vfprintf(FILE* f, const char* fmt, ArgList a);
template <class... Args>
int fprintf(FILE* f, const char* fmt, const Args&... args) {
    return vfprintf(f, fmt, packArgs(args...));
}
template <class... Args>
int printf(const char* fmt, const Args&... args) {
    return vfprintf(stdout, fmt, packArgs(args...));
}
// puts: the text and a newline on stdout; a non-negative value, or EOF on failure.
int puts(const char* s);

}  // namespace crt
