/*
 * Formats printf text from an array of tagged arguments, so a conversion looks at the kind of
 * value it was given before it reads it. Engine copies plain text through and parses each
 * directive into a Spec; convert then takes the next argument and picks a printer by the type
 * letter. The printers build an unpadded body, and pad adds sign, prefix and fill and appends to
 * the output string. The functions at the end build the whole text before they copy it to a buffer
 * or a stream.
 */
#include "platform/crt/printf.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace crt {
namespace {

enum class Size { Default, Char, Short, Long, LongLong, Int32, Int64, PtrSize, Wide, Narrow };

// In width and prec, -1 means not given. This differs from 0: "%d" of 0 prints "0", while "%.0d"
// of 0 prints nothing.
struct Spec {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = -1;
    int prec = -1;
    Size size = Size::Default;
    char type = 0;
};

// Upper bound of a precision, so that a huge * precision cannot make the text huge.
constexpr int kMaxPrecision = 1000;

// Serves a single pass: used_ only moves forward, and the output string and the arguments are
// borrowed, so they must outlive the engine.
class Engine {
public:
    Engine(std::string& out, const FormatArg* args, size_t n) : out_(out), args_(args), n_(n) {}

    void run(const char* fmt) {
        if (!fmt) return;
        const char* p = fmt;
        while (*p) {
            if (*p != '%') {
                const char* q = p;
                while (*q && *q != '%') ++q;
                out_.append(p, static_cast<size_t>(q - p));
                p = q;
                continue;
            }
            p = directive(p);
        }
    }

private:
    // Hands the arguments out in order, and null once they run out; a conversion then prints
    // nothing, so "%d %d" with the one argument 5 gives "5 ".
    const FormatArg* next() { return used_ < n_ ? &args_[used_++] : nullptr; }

    // Parses and prints one directive starting at '%'; returns the position after it.
    const char* directive(const char* start) {
        const char* p = start + 1;
        Spec s;
        // Flags may come in any order and repeat. A leading 0 is taken here, so "%08x" is the zero
        // flag and width 8.
        for (;; ++p) {
            if (*p == '-') s.left = true;
            else if (*p == '+') s.plus = true;
            else if (*p == ' ') s.space = true;
            else if (*p == '#') s.alt = true;
            else if (*p == '0') s.zero = true;
            else break;
        }
        if (*p == '*') {
            ++p;
            int64_t w;
            if (starArg(w)) {
                // A negative * width means left-justified: -5 acts as "-5" written in the format.
                if (w < 0) { s.left = true; w = -w; }
                s.width = static_cast<int>(std::min<int64_t>(w, 1 << 20));
            }
        } else {
            s.width = number(p);
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                ++p;
                int64_t v;
                // A negative * precision leaves prec at -1, as if none had been given.
                if (starArg(v) && v >= 0) s.prec = static_cast<int>(std::min<int64_t>(v, 1 << 20));
            } else {
                int v = number(p);
                // A point with no digits after it means precision 0.
                s.prec = v < 0 ? 0 : v;
            }
        }
        switch (*p) {
            case 'h':
                ++p;
                if (*p == 'h') { ++p; s.size = Size::Char; }
                else s.size = Size::Short;
                break;
            case 'l':
                ++p;
                if (*p == 'l') { ++p; s.size = Size::LongLong; }
                else s.size = Size::Long;
                break;
            case 'I':
                ++p;
                // The digits are looked at only right after 'I', so "%I64d" is a size and not a
                // width; the order of checks ends with a bare 'I'.
                if (p[0] == '6' && p[1] == '4') { p += 2; s.size = Size::Int64; }
                else if (p[0] == '3' && p[1] == '2') { p += 2; s.size = Size::Int32; }
                else s.size = Size::PtrSize;
                break;
            case 'j': ++p; s.size = Size::Int64; break;
            case 'z': case 't': ++p; s.size = Size::PtrSize; break;
            case 'w': ++p; s.size = Size::Wide; break;
            case 'L': ++p; break;
            default: break;
        }
        s.type = *p;
        if (!s.type) {  // a directive cut off by the end of the text prints as written
            out_.append(start);
            return p;
        }
        ++p;
        // The start and end of the directive go along so that an unknown type can be printed as
        // written.
        convert(s, start, p);
        return p;
    }

    // Returns -1 and leaves p alone when there is no digit. Otherwise it moves p past the whole
    // number, even when the value is capped.
    static int number(const char*& p) {
        if (*p < '0' || *p > '9') return -1;
        int64_t v = 0;
        while (*p >= '0' && *p <= '9') {
            // Growth stops once v reaches 1048576, so a long run of digits cannot overflow; the
            // cap below brings the last step back to that limit.
            if (v < (1 << 20)) v = v * 10 + (*p - '0');
            ++p;
        }
        return static_cast<int>(std::min<int64_t>(v, 1 << 20));
    }

    // The argument is used up even when the result is false, so the arguments after it keep their
    // places.
    bool starArg(int64_t& v) {
        const FormatArg* a = next();
        if (!a) return false;
        switch (a->kind) {
            case FormatArg::Kind::Int: v = static_cast<int32_t>(a->i); return true;
            // Goes through 32 bits so that an unsigned value can carry a negative int: 4294967291
            // is read as -5.
            case FormatArg::Kind::UInt: v = static_cast<int32_t>(static_cast<uint32_t>(a->u)); return true;
            case FormatArg::Kind::Double:
                if (!std::isfinite(a->d)) return false;
                // Clamped first, because converting a double outside the integer's range is
                // undefined.
                v = static_cast<int64_t>(std::max(-1e9, std::min(1e9, a->d)));
                return true;
            default: return false;
        }
    }

    void convert(const Spec& s, const char* start, const char* end) {
        switch (s.type) {
            // Takes no argument and ignores width and flags: "%5%" prints a single "%".
            case '%': out_.push_back('%'); return;
            case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': {
                const FormatArg* a = next();
                if (a) integer(s, *a);
                return;
            }
            case 'p': {
                const FormatArg* a = next();
                if (a) pointer(s, *a);
                return;
            }
            case 'c': case 'C': {
                const FormatArg* a = next();
                if (a) character(s, *a);
                return;
            }
            case 's': case 'S': {
                const FormatArg* a = next();
                if (a) string(s, *a);
                return;
            }
            case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': {
                const FormatArg* a = next();
                if (a) floating(s, *a);
                return;
            }
            // The argument is still consumed, so later directives keep matching theirs.
            case 'n':
                next();  // refused: nothing is written through the argument
                return;
            default:
                // An unknown type is echoed and its value is not taken from the arguments, so the
                // next directive gets it.
                out_.append(start, static_cast<size_t>(end - start));
                return;
        }
    }

    // --- padding -----------------------------------------------------------------------------

    // Writes prefix + body padded to the width; zero padding goes between prefix and body.
    void pad(const Spec& s, std::string_view prefix, std::string_view body, bool zeroPad) {
        size_t len = prefix.size() + body.size();
        // The comparison comes before the subtraction because the sizes are unsigned. Width 8 with
        // "-" and "42" gives a fill of 5, which zero padding prints as "-0000042".
        size_t fill = s.width > 0 && static_cast<size_t>(s.width) > len ? static_cast<size_t>(s.width) - len : 0;
        // Left justification is tested first, so it wins over zero padding; zeros after the digits
        // would change the number.
        if (s.left) {
            out_.append(prefix);
            out_.append(body);
            out_.append(fill, ' ');
        } else if (zeroPad) {
            out_.append(prefix);
            out_.append(fill, '0');
            out_.append(body);
        } else {
            out_.append(fill, ' ');
            out_.append(prefix);
            out_.append(body);
        }
    }

    // --- integers ----------------------------------------------------------------------------

    static int bitsOf(Size z) {
        // integerValue keeps only this many low bits, so "%d" of 4294967297 prints 1. The width
        // comes from the directive, not from the argument's own size.
        switch (z) {
            case Size::Char: return 8;
            case Size::Short: return 16;
            case Size::LongLong: case Size::Int64: return 64;
            default: return 32;  // none, l (a Windows long), I32, I, z, t
        }
    }

    void integer(const Spec& s, const FormatArg& a) {
        // The type letter decides the sign, not the argument's kind: a signed -1 printed with "%u"
        // gives 4294967295.
        bool isSigned = s.type == 'd' || s.type == 'i';
        uint64_t raw;
        switch (a.kind) {
            case FormatArg::Kind::Int: raw = static_cast<uint64_t>(a.i); break;
            case FormatArg::Kind::UInt: raw = a.u; break;
            case FormatArg::Kind::Double: raw = fromDouble(a.d); break;
            case FormatArg::Kind::Ptr: raw = reinterpret_cast<uintptr_t>(a.p); break;
            case FormatArg::Kind::Str:
            case FormatArg::Kind::WStr: asText(s, a); return;
            default: return;
        }
        integerValue(s, raw, bitsOf(s.size), isSigned);
    }

    // A string given to a numeric conversion prints as its text, with the width and flags.
    void asText(const Spec& s, const FormatArg& a) {
        Spec t = s;
        // For a string the precision is a length limit, so it is dropped here: "%.3d" given
        // "hello" prints all five letters.
        t.prec = -1;
        string(t, a);
    }

    static uint64_t fromDouble(double d) {
        // Infinities and NaN have no integer value and become 0; the range checks that follow keep
        // the casts defined.
        if (!std::isfinite(d)) return 0;
        // The constant rounds to 2^64 as a double, so a value below it fits in 64 bits.
        if (d >= 18446744073709551615.0) return std::numeric_limits<uint64_t>::max();
        if (d <= -9223372036854775808.0) return static_cast<uint64_t>(std::numeric_limits<int64_t>::min());
        // Negative values pass through int64_t, since casting one straight to unsigned is
        // undefined: -1.5 becomes -1, which is all one bits.
        if (d < 0) return static_cast<uint64_t>(static_cast<int64_t>(d));
        return static_cast<uint64_t>(d);
    }

    void integerValue(const Spec& s, uint64_t raw, int bits, bool isSigned) {
        // A shift by 64 is undefined, so the full width skips the mask.
        if (bits < 64) raw &= (uint64_t{1} << bits) - 1;
        bool negative = false;
        uint64_t mag = raw;
        // Tests the sign bit of the chosen width: "%hhd" of 200 (0xC8) has bit 7 set and prints
        // -56. The magnitude stays unsigned, so the lowest 64-bit value does not overflow.
        if (isSigned && bits <= 64 && (raw >> (bits - 1)) & 1) {
            negative = true;
            // two's complement magnitude within `bits`
            mag = bits == 64 ? (~raw + 1) : ((~raw + 1) & ((uint64_t{1} << bits) - 1));
        }
        unsigned base = 10;
        const char* digitsSet = "0123456789abcdef";
        if (s.type == 'o') base = 8;
        else if (s.type == 'x') base = 16;
        else if (s.type == 'X') { base = 16; digitsSet = "0123456789ABCDEF"; }

        // Large enough for the 22 octal digits of a 64-bit value. Digits are stored lowest first,
        // and zero stores none.
        char buf[72];
        int n = 0;
        for (uint64_t v = mag; v; v /= base) buf[n++] = digitsSet[v % base];
        std::string digits;
        digits.reserve(static_cast<size_t>(std::max(n, s.prec)) + 1);
        // The default minimum of one digit is what prints "0" for zero.
        int prec = s.prec < 0 ? 1 : std::min(s.prec, kMaxPrecision);
        for (int i = n; i < prec; ++i) digits.push_back('0');
        for (int i = n - 1; i >= 0; --i) digits.push_back(buf[i]);
        // '#' promises a leading zero in octal and adds one only if it is missing: 8 prints as
        // "010", and "%#.0o" of 0 still prints "0".
        if (s.alt && base == 8 && (digits.empty() || digits[0] != '0')) digits.insert(digits.begin(), '0');

        std::string prefix;
        if (isSigned) {
            if (negative) prefix = "-";
            else if (s.plus) prefix = "+";
            else if (s.space) prefix = " ";
        }
        // Zero gets no 0x prefix, even with '#'.
        if (s.alt && base == 16 && mag != 0) prefix += s.type == 'X' ? "0X" : "0x";
        // A given precision turns the zero flag off: "%08.3d" of 5 prints five spaces and "005".
        pad(s, prefix, digits, s.zero && !s.left && s.prec < 0);
    }

    // --- pointers, characters, strings ---------------------------------------------------------

    void pointer(const Spec& s, const FormatArg& a) {
        uint64_t v;
        switch (a.kind) {
            case FormatArg::Kind::Ptr: v = reinterpret_cast<uintptr_t>(a.p); break;
            case FormatArg::Kind::Str: v = reinterpret_cast<uintptr_t>(a.s); break;
            case FormatArg::Kind::WStr: v = reinterpret_cast<uintptr_t>(a.ws); break;
            // A sign-extended value narrower than 8 bytes is cut back to 32 bits, so -1 prints as
            // FFFFFFFF and not as sixteen digits.
            case FormatArg::Kind::Int: v = static_cast<uint64_t>(a.i); if (a.size < 8) v &= 0xFFFFFFFFu; break;
            case FormatArg::Kind::UInt: v = a.u; break;
            case FormatArg::Kind::Double: v = fromDouble(a.d); break;
            default: return;
        }
        // A 32-bit Windows program prints a pointer as 8 uppercase hex digits.
        Spec t;
        // Only the width and '-' carry over from the caller's directive, so '+', '#', '0' and a
        // precision have no effect on a pointer. The 8 digits are a minimum: 0x1A2B prints as
        // 00001A2B, and an address above 32 bits prints in full.
        t.left = s.left;
        t.width = s.width;
        t.prec = 8;
        t.type = 'X';
        integerValue(t, v, 64, false);
    }

    // Code units up to 0xFF become the byte of that value; anything above becomes '?'.
    static char narrowOf(uint64_t c) { return c <= 0xFF ? static_cast<char>(c) : '?'; }

    void character(const Spec& s, const FormatArg& a) {
        char c;
        bool have = true;
        switch (a.kind) {
            case FormatArg::Kind::Int:
            case FormatArg::Kind::UInt: {
                bool wide = s.type == 'C' || s.size == Size::Long || s.size == Size::Wide;
                // The wide forms look at 16 bits, so 0x20AC prints '?'; a plain %c keeps only the
                // low byte, 0xAC.
                c = wide ? narrowOf(a.u & 0xFFFF) : static_cast<char>(a.u & 0xFF);
                break;
            }
            case FormatArg::Kind::Double: c = static_cast<char>(fromDouble(a.d) & 0xFF); break;
            case FormatArg::Kind::Str:
                // A string given to %c prints its first character. The length is tested before the
                // byte is read, and an empty or null string prints only the padding.
                have = a.s && a.len != 0 && a.s[0];
                c = have ? a.s[0] : 0;
                break;
            case FormatArg::Kind::WStr:
                have = a.ws && a.len != 0 && a.ws[0];
                c = have ? narrowOf(static_cast<uint64_t>(a.ws[0])) : 0;
                break;
            default: have = false; c = 0; break;
        }
        // The view carries its length, so a character of value 0 is still appended as one byte.
        std::string_view body(&c, have ? 1 : 0);
        pad(s, {}, body, false);
    }

    void string(const Spec& s, const FormatArg& a) {
        // Without a precision the limit is npos, the largest size, so the minimum and the loop
        // below need no special case for it.
        size_t limit = s.prec < 0 ? FormatArg::npos : static_cast<size_t>(s.prec);
        switch (a.kind) {
            case FormatArg::Kind::Str: {
                if (!a.s) { pad(s, {}, std::string_view("(null)").substr(0, limit), false); return; }
                // A known length is used as it is, zero bytes included. Without one, strnlen reads
                // no further than the precision, so "%.4s" works on four characters with no
                // terminator.
                size_t n = a.len != FormatArg::npos ? std::min(a.len, limit)
                                                     : (limit == FormatArg::npos ? std::strlen(a.s) : ::strnlen(a.s, limit));
                pad(s, {}, std::string_view(a.s, n), false);
                return;
            }
            case FormatArg::Kind::WStr: {
                if (!a.ws) { pad(s, {}, std::string_view("(null)").substr(0, limit), false); return; }
                std::string t;
                // The limit is tested before the character is read. It counts wide characters, and
                // each of them gives one output byte.
                for (size_t i = 0; i < limit && (a.len == FormatArg::npos ? a.ws[i] != 0 : i < a.len); ++i)
                    t.push_back(narrowOf(static_cast<uint32_t>(a.ws[i])));
                pad(s, {}, t, false);
                return;
            }
            case FormatArg::Kind::Int:
            case FormatArg::Kind::UInt: {
                // A number given to %s prints in decimal at the full 64 bits. The precision is
                // cleared because here it was meant as a text length.
                Spec t = s;
                t.prec = -1;
                t.type = a.kind == FormatArg::Kind::Int ? 'd' : 'u';
                integerValue(t, a.u, 64, a.kind == FormatArg::Kind::Int);
                return;
            }
            case FormatArg::Kind::Double: {
                Spec t = s;
                t.prec = -1;
                // Prints as "%g" with the default six digits, so 0.5 gives "0.5".
                t.type = 'g';
                floatValue(t, a.d);
                return;
            }
            case FormatArg::Kind::Ptr: {
                Spec t = s;
                t.prec = -1;
                pointer(t, a);
                return;
            }
            default: return;
        }
    }

    // --- floating point ------------------------------------------------------------------------

    void floating(const Spec& s, const FormatArg& a) {
        switch (a.kind) {
            case FormatArg::Kind::Double: floatValue(s, a.d); return;
            // An integer is converted by value; above 2^53 a double may not hold it exactly.
            case FormatArg::Kind::Int: floatValue(s, static_cast<double>(a.i)); return;
            case FormatArg::Kind::UInt: floatValue(s, static_cast<double>(a.u)); return;
            case FormatArg::Kind::Ptr: floatValue(s, static_cast<double>(reinterpret_cast<uintptr_t>(a.p))); return;
            case FormatArg::Kind::Str:
            case FormatArg::Kind::WStr: asText(s, a); return;
            default: return;
        }
    }

    // The decimal digits of a finite magnitude as the MSVC run-time of the programs' era makes
    // them: 17 significant digits, zeros beyond them, and a cut rounded half up on those digits
    // (2.25 with one decimal prints "2.3", 0.5 with none "1").
    struct Digits {
        std::string d;  // significant digits, no leading zero ("" for zero)
        // 123.456 has decpt 3 and 0.05 has decpt -1.
        int decpt = 0;  // digits before the decimal point (value = 0.d * 10^decpt)
    };

    static Digits digitsOf(double mag) {
        Digits r;
        if (mag == 0) return r;
        char buf[64];
        // One digit before the point and 16 after it make the 17. to_chars ignores the locale, so
        // the point is a '.', and it writes no terminator, so the end comes from res.ptr.
        auto res = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific, 16);
        std::string t(buf, res.ptr);  // d.ddddddddddddddde+XX
        size_t e = t.find('e');
        r.d = t.substr(0, 1) + t.substr(2, e - 2);
        // The text has one digit before its point while Digits has none, hence the added 1: 2.25
        // is "2.25...e+00" and gets decpt 1.
        r.decpt = std::atoi(t.c_str() + e + 1) + 1;
        return r;
    }

    // Keeps n significant digits (n may be 0 or beyond the 17), rounding half up; a carry out of
    // the first digit moves the decimal point.
    static Digits roundTo(const Digits& in, int n) {
        Digits r;
        // A negative n means the value lies below the last place by more than one digit, so it
        // becomes zero: 0.001 with one decimal has decpt -2 and n -1, and prints "0.0".
        if (in.d.empty() || n < 0) return r;
        r.decpt = in.decpt;
        r.d = in.d.substr(0, static_cast<size_t>(std::min<int>(n, static_cast<int>(in.d.size()))));
        r.d.append(static_cast<size_t>(n) - r.d.size(), '0');
        // Only the first dropped digit decides. For 2.25 with one decimal n is 2, the kept digits
        // are "22" and the next is 5, giving "23".
        if (static_cast<size_t>(n) < in.d.size() && in.d[static_cast<size_t>(n)] >= '5') {
            int i = n - 1;
            // A carry turns trailing nines into zeros until it meets a digit that can take it.
            for (; i >= 0 && r.d[static_cast<size_t>(i)] == '9'; --i) r.d[static_cast<size_t>(i)] = '0';
            if (i >= 0) {
                ++r.d[static_cast<size_t>(i)];
            } else {
                // All kept digits were nines: "99" became "00" and now becomes "10" with decpt one
                // higher, so the count stays n.
                r.d.insert(r.d.begin(), '1');
                r.d.pop_back();
                ++r.decpt;
                // With n 0 the pop has removed the new digit, so it is put back: 0.5 with no
                // decimals gives "1".
                if (n == 0) r.d = "1";
            }
        }
        return r;
    }

    // Fixed form with `prec` decimals: "123.456".
    static std::string fixedText(double mag, int prec) {
        Digits g = digitsOf(mag);
        // The kept digits are those before the point plus prec after it. decpt can be negative,
        // which takes away the zeros right after the point.
        Digits r = roundTo(g, g.d.empty() ? 0 : g.decpt + prec);
        std::string all = r.d;  // the value times 10^prec, as digits
        // A carry moves the point without adding a digit, so one is added here: 9.99 with one
        // decimal arrives as "10" with decpt 2, becomes "100" and prints "10.0".
        if (!all.empty()) all.append(static_cast<size_t>(std::max(0, r.decpt + prec - static_cast<int>(all.size()))), '0');
        // Fills on the left so that at least one digit stands before the point: 0.05 with two
        // decimals has the digit "5", becomes "005" and prints "0.05".
        if (all.size() < static_cast<size_t>(prec) + 1) all.insert(0, static_cast<size_t>(prec) + 1 - all.size(), '0');
        std::string t = all.substr(0, all.size() - static_cast<size_t>(prec));
        if (prec > 0) t += "." + all.substr(all.size() - static_cast<size_t>(prec));
        return t;
    }

    // Exponent form with `prec` decimals: "1.234560e+02" (the caller widens the exponent).
    static std::string sciText(double mag, int prec, int* exponent = nullptr) {
        Digits r = roundTo(digitsOf(mag), prec + 1);
        // Taken after rounding, so a carry is already counted; floatValue relies on this for %g.
        // Zero gets exponent 0 and a row of zeros.
        int x = r.d.empty() ? 0 : r.decpt - 1;
        if (r.d.empty()) r.d.assign(static_cast<size_t>(prec) + 1, '0');
        if (exponent) *exponent = x;
        std::string t = r.d.substr(0, 1);
        if (prec > 0) t += "." + r.d.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "e%c%02d", x < 0 ? '-' : '+', x < 0 ? -x : x);
        return t + e;
    }

    // "1.5e+07" -> "1.5e+007": the MSVC run-time prints at least three exponent digits.
    static void widenExponent(std::string& t) {
        size_t e = t.find('e');
        if (e == std::string::npos) return;
        // Skips the 'e' and the sign. The search is for a lowercase 'e', so this must run before
        // floatValue changes the case.
        size_t digits = t.size() - (e + 2);
        if (digits < 3) t.insert(e + 2, 3 - digits, '0');
    }

    static void stripZeros(std::string& t) {
        size_t e = t.find('e');
        std::string exp = e == std::string::npos ? std::string() : t.substr(e);
        std::string mant = e == std::string::npos ? t : t.substr(0, e);
        // Zeros go only from a mantissa with a point, so "100" stays whole and the exponent in
        // "1.500000e+10" keeps its zero.
        if (mant.find('.') != std::string::npos) {
            while (!mant.empty() && mant.back() == '0') mant.pop_back();
            if (!mant.empty() && mant.back() == '.') mant.pop_back();
        }
        t = mant + exp;
    }

    // The MSVC texts of infinities and NaNs: 1.#INF, 1.#QNAN, and 1.#IND for the negative NaN of
    // an invalid operation, with the precision filled by zeros.
    static std::string nonFinite(double v, char type, int prec, bool alt) {
        std::string t = std::isinf(v) ? "1.#INF" : (std::signbit(v) ? "1.#IND" : "1.#QNAN");
        char lower = static_cast<char>(type | 0x20);
        if (lower == 'g') {
            // The size less 2 is the count of characters after "1.". %g counts the leading 1 as a
            // significant digit, hence prec - 1, and fills only with '#'. The other types always
            // fill: "%f" of infinity prints "1.#INF00".
            if (alt) while (static_cast<int>(t.size()) - 2 < prec - 1) t.push_back('0');
            return t;
        }
        while (static_cast<int>(t.size()) - 2 < prec) t.push_back('0');
        if (lower == 'e') t += type == 'E' ? "E+000" : "e+000";
        return t;
    }

    void floatValue(const Spec& s, double v) {
        int prec = s.prec < 0 ? 6 : std::min(s.prec, kMaxPrecision);
        // signbit also sees a negative zero, which prints as "-0.000000". The text helpers get the
        // magnitude only, and the sign returns through the prefix.
        bool negative = std::signbit(v);
        std::string body;
        bool finite = std::isfinite(v);
        double mag = std::fabs(v);
        char lower = static_cast<char>(s.type | 0x20);
        if (!finite) {
            body = nonFinite(v, s.type, prec, s.alt);
        } else if (lower == 'f') {
            body = fixedText(mag, prec);
            if (s.alt && prec == 0) body.push_back('.');
        } else if (lower == 'e') {
            body = sciText(mag, prec);
            if (s.alt && prec == 0) body.insert(1, ".");
            widenExponent(body);
        } else {  // g
            int p = prec == 0 ? 1 : prec;
            int x = 0;
            // The exponent form is made first because rounding can raise the exponent: 999999.5
            // with six digits rounds to 1.00000e+06, so x is 6, not 5, and the exponent form is
            // chosen.
            std::string sci = sciText(mag, p - 1, &x);
            if (p > x && x >= -4) {
                // x + 1 digits stand before the point, which leaves p - 1 - x for the decimals:
                // 1234.5 has x 3, so it gets two, "1234.50", and the zero is then stripped.
                body = fixedText(mag, p - 1 - x);
            } else {
                body = sci;
            }
            // '#' keeps the trailing zeros and makes sure there is a point, placed before any
            // exponent.
            if (!s.alt) stripZeros(body);
            else if (body.find('.') == std::string::npos) {
                size_t e = body.find('e');
                body.insert(e == std::string::npos ? body.size() : e, ".");
            }
            widenExponent(body);
        }
        if (s.type == 'E' || s.type == 'G') {
            for (char& c : body)
                if (c == 'e') c = 'E';
        }
        std::string prefix;
        if (negative) prefix = "-";
        else if (s.plus) prefix = "+";
        else if (s.space) prefix = " ";
        // Infinities and NaN are filled with spaces even with the zero flag.
        pad(s, prefix, body, finite && s.zero && !s.left);
    }

    std::string& out_;
    const FormatArg* args_;
    size_t n_;
    size_t used_ = 0;
};

}  // namespace

// Appends to what out already holds. An argument must not point into out, because its storage can
// move as the text grows.
void vformatTo(std::string& out, const char* fmt, const FormatArg* args, size_t n) {
    Engine(out, args, n).run(fmt);
}

std::string vformat(const char* fmt, const FormatArg* args, size_t n) {
    std::string out;
    vformatTo(out, fmt, args, n);
    return out;
}

// No size is passed, so buf must have room for the whole text and its zero byte. The text is
// complete before the copy, so an argument may point into buf.
int vsprintf(char* buf, const char* fmt, ArgList a) {
    std::string t = vformat(fmt, a);
    if (!buf) return -1;
    std::memcpy(buf, t.data(), t.size());
    buf[t.size()] = '\0';
    return static_cast<int>(t.size());
}

int _vsnprintf(char* buf, size_t count, const char* fmt, ArgList a) {
    std::string t = vformat(fmt, a);
    if (!buf && count) return -1;
    // With count 5, "abc" is terminated and returns 3, "abcde" fills the buffer with no terminator
    // and returns 5, and "abcdef" stores its first five bytes, also unterminated, and returns -1.
    if (t.size() < count) {
        std::memcpy(buf, t.data(), t.size());
        buf[t.size()] = '\0';
        return static_cast<int>(t.size());
    }
    if (count) std::memcpy(buf, t.data(), count);
    return t.size() == count ? static_cast<int>(count) : -1;
}

int vfprintf(FILE* f, const char* fmt, ArgList a) {
    std::string t = vformat(fmt, a);
    if (!f) return -1;
    // fputs stops at a zero byte, which %c of 0 can produce; write the text whole.
    if (!t.empty() && std::fwrite(t.data(), 1, t.size(), f) != t.size()) return -1;
    return static_cast<int>(t.size());
}

int puts(const char* s) {
    // The newline goes out in a second call, so a failure there can leave the text written without
    // it.
    if (std::fputs(s ? s : "(null)", stdout) == EOF) return EOF;
    return std::fputc('\n', stdout) == EOF ? EOF : 0;
}

}  // namespace crt
