// What the LOG SENSE and LOG SELECT tests share: the parameter blocks of the three pages LOG SELECT
// writes (the write and read error counter pages 0x02 and 0x03, 64 bytes, and the compression page
// 0x32, 80 bytes), the value patterns SetAllPcsNonDefault writes into them, and the checks of the
// LOG SELECT tests (a refusal with its sense, an acceptance, the sweep over the other initiators,
// the comparisons of the current values with the defaults and the patterns, the compression page's
// reset).
//
//   const logblocks::Block b = logblocks::MakeBlock(*s.ctx.utils, 0x02);  // zero values, control 0xFC
//   logblocks::Put(*s.ctx.utils, b);
//   log_msg(" - The present CDB's param. type 0x%02X", pc);
//   logblocks::ListRejected(s, b.length, pc, 7, 2);                      // 05/26/00, bit 7 of byte 2
#pragma once

#include <vector>

#include "compliance/tests/native_a/sub_test_frame.h"

namespace logblocks {

constexpr ui8 kWriteErrors = 0x02;
constexpr ui8 kReadErrors = 0x03;
constexpr ui8 kCompression = 0x32;

// The control byte each page's blocks are built with: DU, DS, TSD, ETC and TMC set on the error
// counter pages; DS and TSD alone on the compression page.
constexpr ui8 kErrorControl = 0xFC;
constexpr ui8 kCompressionControl = 0x60;

// Where each parameter starts (its code); its control byte is 2 further, its length 3, its value 4.
constexpr ui8 kErrorParams[7] = {4, 12, 20, 28, 36, 44, 56};
constexpr ui8 kCompressionParams[10] = {4, 10, 16, 24, 32, 40, 48, 56, 64, 72};

// The error counter pages as a personality's drive keeps them: the parameter codes in page order,
// where each starts and the page's whole length (code 0x0005 has an 8-byte value, the others 4).
// The native drive keeps codes 0 to 6 (64 bytes); the VQ drive 21 codes (176 bytes).
struct ErrorLayout {
    std::vector<ui16> codes;
    std::vector<ui8> starts;
    ui16 length;
    // The parameters the LOG SELECT block walks go through, from the first.
    int tested;
    // The bit field walks after the DS walk go through page 0x02 as well (the native ones take
    // page 0x03's block alone).
    bool everyWalkBothPages = false;
    // The bits of a parameter's first code byte that the parameter code walk sets, from bit 3 up
    // (the VQ pages have codes 0x8000 and up: bit 3 alone).
    int codeBits = 5;
};
extern const ErrorLayout kNativeErrors;
constexpr ui16 kCompressionLength = 80;

// The value pattern of a page and page control: parameter k (in page order) holds base << k (32
// bits kept; the 16-bit ratios of page 0x32 its low half). The base is 0xFFFFFFFF with
// hexadecimal digit n made 1: n = the page control on page 0x02, 4 + the page control on page 0x03.
constexpr ui32 ErrorPatternBase(ui8 page, int pc) {
    return ~(0xEu << (4 * (pc + (page == kReadErrors ? 4 : 0))));
}
constexpr ui32 kCompressionBase = 0xFFFFFF1F;

// A parameter list image of one page.
struct Block {
    ui8 bytes[176] = {};
    ui16 length = 0;
    bool compression = false;
    const ErrorLayout* errors = &kNativeErrors;

    ui8& operator[](int i) { return bytes[i]; }
    ui8 operator[](int i) const { return bytes[i]; }
    ui8 page() const { return static_cast<ui8>(bytes[0] & 0x3F); }
    // The parameter offsets of the block's layout and their number.
    const ui8* params() const { return compression ? kCompressionParams : errors->starts.data(); }
    int paramCount() const { return compression ? 10 : static_cast<int>(errors->starts.size()); }
    // The parameters of the block the walks go through.
    int testedCount() const { return compression ? 10 : errors->tested; }
    ui16 code(int k) const { return compression ? static_cast<ui16>(k) : errors->codes[k]; }
};

// The block of a page: its header, then every parameter with the control byte (the page's own
// unless given) and the value pattern of `base` (0: a zero block), each built by BuildLogParam.
Block MakeBlock(utilities& u, ui8 page, ui32 base = 0, int control = -1, const ErrorLayout& errors = kNativeErrors);
// The block into "W" from offset 0 (PutBytes), both pointers at their bases.
void Put(utilities& u, const Block& b);

// LOG SELECT as the tests send it raw: the test's LUN bits with `byte1`, the page control, the
// parameter list length.
i16 RawSelect(const Steps& s, ui8 pc, ui16 length, ui8 byte1 = 0);

// A refusal: `issue` ends in CHECK CONDITION, then ILLEGAL REQUEST with the ASC/ASCQ and, when
// `bpv` is set, the sense-key specific bytes C/D, the bit and the field pointer.
struct Pointer {
    bool given = false;
    ui8 cd = 0;
    ui8 bit = 0;
    ui16 field = 0;
};
constexpr Pointer InCdb(ui8 bit, ui16 field) { return Pointer{true, 1, bit, field}; }
constexpr Pointer InList(ui8 bit, ui16 field) { return Pointer{true, 0, bit, field}; }

template <class Issue>
void Rejected(Steps& s, Issue issue, ui16 ascAscq, Pointer p) {
    s.options(kCheckCondition);
    s.pass(issue());
    s.options(kGood);
    s.pass(s.ctx.senseCheck->FetchSense());
    s.hold(s.ctx.senseCheck->CheckSenseFields(0x05, ascAscq, 0) != 1);
    if (p.given) s.hold(s.ctx.senseCheck->ValidateKeySpecific(p.cd, 1, p.bit, p.field) != 1);
}

// An acceptance: `issue` ends GOOD; with `noSense` the next REQUEST SENSE reports nothing.
template <class Issue>
void Accepted(Steps& s, Issue issue, bool noSense) {
    s.options(kGood);
    s.pass(issue());
    if (!noSense) return;
    s.options(kGood);
    s.pass(s.ctx.senseCheck->FetchSense());
    s.hold(s.ctx.senseCheck->CheckSenseFields(0, 0, 0) != 1);
}

// The raw LOG SELECT of the list in "W" under page control `pc`, refused in its parameter list
// (05/26/00, C/D 0, the bit and the field), or accepted with nothing to report after it.
void ListRejected(Steps& s, ui16 length, ui8 pc, ui8 bit, ui16 field);
void ListAccepted(Steps& s, ui16 length, ui8 pc);

// The initiators 0 to 15 but the target: the test's own reports nothing, every other one the unit
// attention of changed log parameters. `numberSign` puts "#" before the number in the lines.
void InitiatorSweep(Steps& s, ui8 ownIid, ui8 tid, bool numberSign);

// The current thresholds or cumulative values of page 0x02 or 0x03 compared with their defaults.
enum class Values { Threshold, Cumulative };
void DefaultComparison(Steps& s, ui8 page, Values kind, const ErrorLayout& errors = kNativeErrors);
// The four: page 0x02 thresholds, cumulative values, then page 0x03's.
void AllDefaultComparisons(Steps& s, const ErrorLayout& errors = kNativeErrors);
// The values of page control `pc` of page 0x02 or 0x03 compared with the pattern of `base`.
void PatternComparison(Steps& s, ui8 page, ui8 pc, ui32 base, const char* line,
                       const ErrorLayout& errors = kNativeErrors);
// Page 0x32 read through GetCompressionStats: all ten values 0 when it must have been reset, some
// other value when it must not.
void CompressionPageCheck(Steps& s, bool expectCleared);

}  // namespace logblocks
