/*
 * Sends a drive LOG SENSE commands with good and bad CDB fields, then reads its log pages and
 * judges them byte by byte. A run follows kRunOrder, whose members hand a body to Chained, Guarded
 * or a generic sub-test. A body sets the status it expects with s.options, issues commands through
 * s.pass or s.invalidField, and inspects buffer "R", reporting mismatches through s.fail. Buffer
 * "W" holds reference data and has to be filled before a comparison. The bodies in namespace
 * logsense take the pages or their layout as arguments; those in the unnamed namespaces have the
 * native sizes built in.
 */
#include "compliance/tests/native_pages/logsense.h"

#include <algorithm>
#include <vector>

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_pages/log_blocks.h"
#include "compliance/tests/native_pages/logsel.h"

namespace {

// The order counts: SupportedPagesBody expects the drive to list its pages in this sequence. Page
// 0x3C is absent, so PageCodeBody expects the native drive to reject it.
constexpr ui8 kSupportedLogPages[LogsenseVrk2Morvale::kWalkedLogPages] = {0x00, 0x02, 0x03, 0x07,
                                                                          0x2E, 0x32, 0x33, 0x3E};
// 7684 equals 4 + 30 * 256, the end of the last parameter that lastErrorEventsBody can walk on
// page 0x07. The other pages read here are far shorter.
constexpr ui16 kWholeBuffer = 7684;  // the allocation length of the reads that take any page whole

// Page 0x00, page control 0, allocation length 12.
const generic::Row kLogsense{
    .cdb = Cdb{10, {0x4D, 0, 0, 0, 0, 0, 0, 0, 0x0C, 0}},
    .reserved = {{1, 0x1C}, {3, 0xFF}, {4, 0xFF}, {9, 0x3C}},
    .linked = {generic::Stub::C, 1, 12},
    .flush = {generic::Flush::MustNot},
};

}  // namespace

namespace logsense {

const SubTestLines kPpcBit = VRK_SUB_TEST_LINES("PPC bit");
const SubTestLines kSpBit = VRK_SUB_TEST_LINES("SP bit");
const SubTestLines kPcField = VRK_SUB_TEST_LINES("PC field");
const SubTestLines kPageCode = VRK_SUB_TEST_LINES("page code");
const SubTestLines kParameterPointer = VRK_SUB_TEST_LINES("parameter pointer");
const SubTestLines kAllocationLength = VRK_SUB_TEST_LINES("allocation length");
const SubTestLines kSupportedPages = VRK_SUB_TEST_LINES("supported pages");
const SubTestLines kWriteError = VRK_SUB_TEST_LINES("write error");
const SubTestLines kReadError = VRK_SUB_TEST_LINES("read error");
const SubTestLines kLastErrorEvents = VRK_SUB_TEST_LINES("last n error events");
const SubTestLines kTapeAlertParams = VRK_SUB_TEST_LINES("tape alert params");
const SubTestLines kCompressionRatio = VRK_SUB_TEST_LINES("R/W comp. ratio");
const SubTestLines kCompressionStats = VRK_SUB_TEST_LINES("R/W comp. ratio stats.");
const SubTestLines kDeviceWellness = VRK_SUB_TEST_LINES("device wellness");
const SubTestLines kDriveUsage = VRK_SUB_TEST_LINES("drive usage info");
const SubTestLines kDeviceStatus = VRK_SUB_TEST_LINES("device status");
const SubTestLines kPeculiar = VRK_SUB_TEST_LINES("peculier behavior");

// The same list drives three checks: which page codes must be rejected, what page 0x00 must
// contain, and how long page 0x00 is (4 + 8 = 12 bytes).
const Layout kNativeLayout{
    .supported = {std::begin(kSupportedLogPages), std::end(kSupportedLogPages)},
    .errors = &logblocks::kNativeErrors,
};

// Each entry is first code, last code and value length, without the 4-byte parameter header. Keep
// the ranges ascending: the pointer walks take front().first and back().last as the page's limits.
// The whole page comes to 4 + 5*12 + 4*7 + 7*6 + 2*5 + 2*7 + 16 = 174 bytes.
const std::vector<Codes> kDriveUsageCodes = {{0x0001, 0x0005, 8}, {0x0006, 0x0009, 3}, {0x000A, 0x0010, 2},
                                             {0x0011, 0x0012, 1}, {0x0013, 0x0014, 3}, {0x0015, 0x0015, 12}};

// ---- byte checks of the read buffer ---------------------------------------------------------------

void QuietByte(const Steps& s, ui32 o, ui8 v) {
    // A matching byte leaves no trace in the log, which keeps the 64-flag walk short; a mismatch
    // logs both values and fails the sub-test.
    const ui8 b = get_byte("R", o);
    if (b == v) return;
    log_msg(" - Byte #%d = 0x%02X, instead of 0x%02X", o, b, v);
    s.fail();
}

// The expectation is logged even when the byte is right, so choosing between this and QuietByte
// changes the log but not the verdict.
void VerifyByte(const Steps& s, ui32 o, ui8 v) {
    log_msg(" - Verify byte #%d = 0x%02X", o, v);
    QuietByte(s, o, v);
}

}  // namespace logsense

using namespace logsense;

namespace {

bool supported(const Layout& l, ui8 page) {
    return std::find(l.supported.begin(), l.supported.end(), page) != l.supported.end();
}

// ---- the pages as the drive must answer them ------------------------------------------------------

std::vector<Codes> codesOf(const Layout& l, ui8 page, bool gen3) {
    // Value lengths leave out the 4-byte parameter header, which fullLength adds. Page 0x07 has no
    // entry and falls to the empty default, so fullLength would give just 4 for it; the allocation
    // length walks leave that page out.
    switch (page) {
        case 0x02:
        case 0x03: {
            std::vector<Codes> v;
            // Error counters become ranges of a single code, because the layout lists its codes
            // one by one. Code 0x0005 carries 8 value bytes and the others 4, the same split that
            // ErrorCountersBody expects.
            for (ui16 code : l.errors->codes) v.push_back({code, code, static_cast<ui8>(code == 0x0005 ? 8 : 4)});
            return v;
        }
        case 0x3C: return kDriveUsageCodes;
        case 0x2E: return {{0x0001, 0x0040, 1}};
        case 0x32: return {{0x0000, 0x0001, 2}, {0x0002, 0x0009, 4}};
        case 0x33: return {{0x0000, 0x000F, 12}};
        case 0x3E:
            // Generation 2 ends at 4 + 3*8 = 28 bytes. Generation 3 adds one 12-byte parameter and
            // two groups of six 8-byte ones: 28 + 12 + 48 + 48 = 136.
            if (!gen3) return {{0x0000, 0x0002, 4}};
            return {{0x0000, 0x0002, 4}, {0x7000, 0x7000, 8}, {0x8000, 0x8005, 4}, {0x9000, 0x9005, 4}};
        default: return {};
    }
}

// The header and every parameter whose code is the pointer or above; page 0x00 takes no pointer.
ui32 fullLength(const Layout& l, ui8 page, ui32 pointer, bool gen3) {
    // The list has one byte per page and no parameter headers, hence 4 + 8 = 12 for the native
    // drive, whatever the pointer.
    if (page == 0x00) return static_cast<ui32>(4 + l.supported.size());
    ui32 n = 4;
    // A pointer need not name an existing code. On generation 3's page 0x3E, pointer 0x0003 falls
    // in a gap and gives 4 + 12 + 48 + 48 = 112, the same as 0x7000. On page 0x32, pointer 0 gives
    // 4 + 2*6 + 8*8 = 80 and pointer 2 gives 68.
    for (const Codes& c : codesOf(l, page, gen3))
        for (ui32 code = c.first; code <= c.last; ++code)
            if (code >= pointer) n += 4 + c.length;
    return n;
}

// Checks the values against consecutive bytes starting at first. The flag only selects whether
// each expectation is logged; mismatches are reported either way.
void verifyBytes(const Steps& s, ui32 first, std::initializer_list<ui8> values, bool logged = true) {
    ui32 o = first;
    for (ui8 v : values) {
        if (logged) VerifyByte(s, o, v);
        else QuietByte(s, o, v);
        ++o;
    }
}

void verifyLength(const Steps& s, ui32 o, ui8 v) {
    log_msg(" - Verify byte #%d(0x%04X) = 0x%02X", o, o, v);
    QuietByte(s, o, v);
}

// The rules of a parameter control byte, in the order they are judged.
struct ControlRule {
    // With a mask of several bits, one set bit is enough to count as set. That suits kTmcClear
    // (0x0C), where neither bit may be on; the rules with mustSet true each have a single-bit
    // mask.
    ui8 mask;
    bool mustSet;
    const char* line;
};
constexpr ControlRule kDuClear{0x80, false, " - Byte #%d is setting the DU bit"};
constexpr ControlRule kDsSet{0x40, true, " - Byte #%d is resetting the DS bit"};
constexpr ControlRule kTsdSet{0x20, true, " - Byte #%d is resetting the TSD bit"};
constexpr ControlRule kEtcClear{0x10, false, " - Byte #%d is setting the ETC bit"};
constexpr ControlRule kTmcClear{0x0C, false, " - Byte #%d is setting the TMC bits"};
constexpr ControlRule kLbinClear{0x02, false, " - Byte #%d is setting the reserved(SCSI-2)/LBIN(SCSI-3) bit"};
// kLpClear and kLpSet exclude each other, so a rule list may hold only one of them. Their choice
// is the sole difference between Exact60 and Exact61.
constexpr ControlRule kLpClear{0x01, false, " - Byte #%d is setting the LP bit"};
constexpr ControlRule kLpSet{0x01, true, " - Byte #%d is resetting the LP bit"};

// Exact60 and Exact61 cover all eight bits and accept just 0x60 or 0x61. Basic leaves DU, ETC and
// TMC unjudged: 0x6C passes Basic but fails Exact60 on the TMC bits.
enum class Rules { Basic, Exact60, Exact61 };

// Every broken rule gets its own log line, in list order. A control byte of 0x00 under Basic is
// reported twice, once for DS and once for TSD, so reordering a list changes the log.
void verifyControl(const Steps& s, ui32 o, Rules rules, bool logged = true) {
    static const std::vector<ControlRule> kBasic = {kDsSet, kTsdSet, kLbinClear, kLpClear};
    static const std::vector<ControlRule> k60 = {kDuClear, kDsSet, kTsdSet, kEtcClear, kTmcClear, kLbinClear, kLpClear};
    static const std::vector<ControlRule> k61 = {kDuClear, kDsSet, kTsdSet, kEtcClear, kTmcClear, kLbinClear, kLpSet};
    if (logged) log_msg(" - Verify byte #%d", o);
    const ui8 b = get_byte("R", o);
    for (const ControlRule& r : rules == Rules::Basic ? kBasic : rules == Rules::Exact60 ? k60 : k61) {
        const bool set = (b & r.mask) != 0;
        if (set == r.mustSet) continue;
        log_msg(r.line, o);
        s.fail();
    }
}

// A parameter header at o: the code (two logged bytes), the control byte, the length.
void verifyHeader(const Steps& s, ui32 o, ui16 code, Rules rules, ui8 length) {
    // The code is stored high byte first: 0x9005 must appear as 0x90 at o and 0x05 at o + 1. The
    // control byte and the length follow at o + 2 and o + 3; the value is left to the caller.
    verifyBytes(s, o, {static_cast<ui8>(code >> 8), static_cast<ui8>(code)});
    verifyControl(s, o + 2, rules);
    verifyLength(s, o + 3, length);
}

}  // namespace

// ---- sub-tests 6 to 11: the CDB fields ------------------------------------------------------------

namespace logsense {

// Tries every listed page under all four page controls, so the eight native pages make 32
// commands, each of which must be rejected. One body serves both bits: sp decides which of the
// first two log_sense arguments is 1.
void PageBitBody(Steps& s, const ui8* pages, int count, bool sp) {
    for (int i = 0; i < count; ++i) {
        const ui8 page = pages[i];
        for (ui8 c = 0; c < 4; ++c) {
            log_msg(sp ? " - SP bit set with page control 0x%02X, and PC 0x%02X"
                       : " - PPC bit set with page control 0x%02X, and PC 0x%02X",
                    c, page);
            // The trailing numbers are the place of the offending bit in the LOG SENSE CDB: byte
            // 1, bit 0 for SP and byte 1, bit 1 for PPC.
            s.invalidField([&] { return log_sense(sp ? 0 : 1, sp ? 1 : 0, c, page, 0, kWholeBuffer); }, 1, sp ? 0 : 1);
        }
    }
}

// Each page control of pages 0x02 and 0x03 and page 0x32 read back with the values that
// SetAllPcsNonDefault wrote.
void PcFieldBody(Steps& s, const logblocks::ErrorLayout& errors, i16 (*setNonDefault)(utilities& u)) {
    using namespace logblocks;
    utilities& u = *s.ctx.utils;
    static const char* const kRecreate[4] = {
        " - Re-create PC(0x%02X)'s threshold param. to non-zero", " - Re-create PC(0x%02X)'s cumulative param. to non-zero",
        " - Re-create PC(0x%02X)'s def. threshold param. to non-zero",
        " - Re-create PC(0x%02X)'s def. cumulative param. to non-zero"};
    s.options(kGood);
    // This has to come first: the patterns that the reads below are compared with stand for the
    // values this call writes. A result other than 1 is held against the sub-test.
    s.hold(setNonDefault(u) != 1);
    for (ui8 page : {kWriteErrors, kReadErrors}) {
        for (ui8 c = 0; c < 4; ++c) {
            log_msg(kRecreate[c], page);
            // The reference block is rebuilt in each pass because the pattern base depends on both
            // the page and the page control. It must be in place before the read, and the compare
            // scope below lasts for that one read only.
            Put(u, MakeBlock(u, page, ErrorPatternBase(page, c), -1, errors));
            // The simulated tester compares READ(6) data only: the read counts by its status.
            CompareScope compare(s.ctx);
            log_msg(" - Execute hardware compare upon re-created values");
            s.pass(log_sense(0, 0, c, page, 0, kWholeBuffer));
        }
    }

    log_msg(kRecreate[0], kCompression);
    // Page 0x32 gets one reference block for all four page controls, since each of them must
    // report the same values. It is compared by hand further down, because the two ratios have to
    // be left out.
    const Block expected = MakeBlock(u, kCompression, kCompressionBase);
    u.PutBytes('W', expected.length, expected.bytes);
    static const char* const kSameValues[3] = {" - PC(0x%02X)'s cum. param. = thres. params.",
                                               " - PC(0x%02X)'s def. thres. param. = thres. params.",
                                               " - PC(0x%02X)'s def. cum. param. = thres. params."};
    for (ui8 c = 0; c < 4; ++c) {
        if (c > 0) log_msg(kSameValues[c - 1], kCompression);
        dmarst("A");
        log_msg(" - Execute manaul compare upon re-created values");
        s.pass(log_sense(0, 0, c, kCompression, 0, kWholeBuffer));
        log_msg(" - Param #0 & #1 cannot be set, don't compare these");
        for (ui32 o = 0; o < expected.length; ++o) {
            // Bytes 0 to 3 are the page header and are compared. Codes 0 and 1 take 4 + 2 bytes
            // each, so they fill bytes 4 to 15, and the comparison resumes at 16, where code 2
            // starts.
            if (o == 4) o = 16;  // the two ratios
            const ui8 want = get_byte("W", o), got = get_byte("R", o);
            if (want == got) continue;
            log_msg(" - Expecting byte #0x%02X = 0x%02X", o, want);
            log_msg(" - Target is reporting byte #0x%02X = 0x%02X", o, got);
            s.fail();
        }
    }

    log_msg(" - Retrieve PC(0x%02X)'s parameter type 0x%02X's data", 0, 0);
    dmarst("A");
    s.pass(log_sense(0, 0, 0, 0x00, 0, kWholeBuffer));
    log_msg(" - Copy these parameters to write buffer");
    // The answer under page control 0 becomes the reference for the other three. The copy must
    // follow the first read and precede the compare scope, or that read would itself be compared
    // with the old contents of "W".
    copybuf("RW", 0, kWholeBuffer);
    CompareScope compare(s.ctx);
    for (ui8 c = 1; c < 4; ++c) {
        dmarst("A");
        log_msg(" - All PC(0x%02X)'s parameter types are equivalent", 0);
        log_msg(" - Compare parameter type 0x%02X's data with 0x%02X's", c, 0);
        s.pass(log_sense(0, 0, c, 0x00, 0, kWholeBuffer));
    }
}

void PageCodeBody(Steps& s, const Layout& l) {
    // The page code is a six-bit field, so this covers all 64 codes. Leaving out the eight native
    // pages gives 56 codes under four page controls, 224 commands that must be rejected.
    for (ui8 page = 0x00; page <= 0x3F; ++page) {
        if (supported(l, page)) continue;
        for (ui8 c = 0; c < 4; ++c) {
            log_msg(" - Issue cmd with page code 0x%02X", page);
            log_msg(" - Issue cmd with PC = 0x%02X", c);
            // Byte 2 holds the page control in bits 7 and 6 and the page code below it, so the
            // error has to point at bit 5, the top bit of the page code.
            s.invalidField([&] { return log_sense(0, 0, c, page, 0, kWholeBuffer); }, 2, 5);
        }
    }
}

}  // namespace logsense

namespace {

// The pages whose pointers the walk goes through, their page controls and their highest code.
struct PointerPage {
    ui8 page;
    // A count, not a mask: the walk uses page controls 0 up to this number less one.
    ui8 pageControls;
    // The last pointer that must be accepted. For page 0x3E this is generation 2's value;
    // ParameterPointerBody substitutes 0x9005 for generation 3.
    ui32 highest;
};
std::vector<PointerPage> pointerPages(const Layout& l) {
    // Taking the last code as the highest needs the layout's codes in ascending order.
    const ui16 errors = l.errors->codes.back();
    std::vector<PointerPage> v = {{0x02, 4, errors}, {0x03, 4, errors}, {0x07, 1, 0x001D},
                                  {0x2E, 1, 0x0040}, {0x32, 1, 0x0009}, {0x33, 1, 0x000F}};
    if (l.driveUsage) v.push_back({0x3C, 1, kDriveUsageCodes.back().last});
    v.push_back({0x3E, 1, 0x0002});
    return v;
}

}  // namespace

namespace logsense {

void ParameterPointerBody(Steps& s, const Layout& l, bool gen3) {
    // Sets each of the 16 pointer bits in turn; page 0x00 has to accept them all, as it takes no
    // pointer. The counter is 32 bits wide because shifting 0x8000 must give 0x10000 to end the
    // loop, while a 16-bit one would drop to 0 and run forever.
    for (ui32 p = 1; p <= 0x8000; p <<= 1) {
        log_msg(" - Issue cmd with page code = 0x%02X", 0x00);
        s.options(kGood);
        log_msg(" - Param code 0x%02X is supported by this page code", p);
        s.pass(log_sense(0, 0, 0, 0x00, static_cast<ui16>(p), kWholeBuffer));
    }
    for (const PointerPage& row : pointerPages(l)) {
        const bool status3 = gen3 && row.page == 0x3E;
        const ui32 highest = status3 ? 0x9005 : row.highest;
        // Ordinary pages are tried with pointers 0 to 0x0101, 258 per page control. Generation 3's
        // page 0x3E needs 0 to 0x9069, which is 36970 commands, the last 100 of them above the
        // highest code.
        const ui32 last = status3 ? 0x9069 : 0x0101;
        for (ui8 c = 0; c < row.pageControls; ++c) {
            for (ui32 p = 0; p <= last; ++p) {
                log_msg(" - Issue cmd with page code = 0x%02X", row.page);
                const ui16 pointer = static_cast<ui16>(p);
                // Only the highest code matters, not whether the pointer names an existing one:
                // 0x0003 on generation 3's page 0x3E lies in a gap and must still be accepted. On
                // page 0x32, pointers 0 to 9 are good and the 248 from 0x000A on are not.
                if (p <= highest) {
                    s.options(kGood);
                    log_msg(" - Param code 0x%02X is supported by this page code", p);
                    s.pass(log_sense(0, 0, c, row.page, pointer, kWholeBuffer));
                } else {
                    log_msg(" - Param code 0x%02X is not supported by this page code", p);
                    // The pointer occupies bytes 5 and 6 of the CDB, so the error must point at
                    // its first bit, byte 5, bit 7.
                    s.invalidField([&] { return log_sense(0, 0, c, row.page, pointer, kWholeBuffer); }, 5, 7);
                }
            }
        }
    }
}

}  // namespace logsense

namespace {

// Selects the log lines of lengthWalk and nothing else; the commands and checks are the same for
// each value. Calculated also prints the full length next to the length supplied.
enum class LengthLines { PageAndLength, All, PagePointerLength, Calculated };

// Each pointer of a page under each page control, with allocation lengths from 0 to the full length
// and `extra` more, in steps; every read must return the smaller of the two.
void lengthWalk(Steps& s, const Layout& l, bool gen3, ui8 page, ui8 pageControls, const std::vector<ui16>& pointers,
                ui32 extra, ui32 step, LengthLines lines) {
    for (ui8 c = 0; c < pageControls; ++c) {
        for (ui16 p : pointers) {
            const ui32 full = fullLength(l, page, p, gen3);
            // With extra at least as large as step, one or more lengths lie above the full length,
            // so both truncated and over-long reads occur. Page 0x00 with extra 1 is read with 0
            // to 13 bytes, and 13 must still return 12. Pointer 64 of page 0x2E has a full length
            // of 9; the steps of 4 give 0, 4, 8 and 12, and the last must return 9.
            for (ui32 length = 0; length <= full + extra; length += step) {
                log_msg(" - Issue cmd with page code = 0x%02X", page);
                if (lines == LengthLines::All) log_msg(" - Issue cmd with page control = 0x%02X", c);
                if (lines != LengthLines::PageAndLength) log_msg(" - Issue cmd with param ptr = 0x%04X", p);
                if (lines == LengthLines::Calculated) {
                    log_msg(" - Supply command allocation length of 0x%04X", length);
                    log_msg(" - Calculated total alloc. length should be = 0x%04X", full);
                } else {
                    log_msg(" - Allocation length of 0x%04X should be accepted", length);
                }
                s.pass(log_sense(0, 0, c, page, p, static_cast<ui16>(length)));
                // An allocation length of 0 is not an error: the command must end well and deliver
                // no bytes.
                s.received(std::min(length, full));
            }
        }
    }
}

// Both ends are included, and a first above last gives an empty list. The 32-bit counter lets last
// be 0xFFFF without wrapping.
std::vector<ui16> pointerRange(ui32 first, ui32 last) {
    std::vector<ui16> v;
    for (ui32 p = first; p <= last; ++p) v.push_back(static_cast<ui16>(p));
    return v;
}

}  // namespace

namespace logsense {

void AllocationLengthBody(Steps& s, const Layout& l, bool gen3) {
    // Set once for the whole body, because none of the reads below is meant to be rejected.
    s.options(kGood);
    const ui32 extra = gen3 ? 3 : 1;
    lengthWalk(s, l, gen3, 0x00, 1, {0}, extra, 1, LengthLines::PageAndLength);
    lengthWalk(s, l, gen3, 0x02, 4, l.errors->codes, 3, 3, LengthLines::All);
    lengthWalk(s, l, gen3, 0x03, 4, l.errors->codes, 3, 3, LengthLines::All);
    // Both generations issue the same reads of page 0x2E, and only the log lines differ. Pointer 1
    // has the longest answer, 4 + 64*5 = 324 bytes.
    lengthWalk(s, l, gen3, 0x2E, 1, pointerRange(1, 64), 4, 4,
               gen3 ? LengthLines::Calculated : LengthLines::PagePointerLength);
    lengthWalk(s, l, gen3, 0x32, 1, pointerRange(0, 9), extra, 1, LengthLines::All);
    lengthWalk(s, l, gen3, 0x33, 1, {0}, extra, 1, LengthLines::PageAndLength);
    if (l.driveUsage)
        lengthWalk(s, l, gen3, 0x3C, 1, pointerRange(kDriveUsageCodes.front().first, kDriveUsageCodes.back().last), 4,
                   4, LengthLines::PagePointerLength);
    // Generation 3 ends up with 3 + 17 + 16 + 22 + 6 = 64 pointers. The last range stops exactly
    // at 0x9005, because a higher pointer would be rejected instead of returning a shortened page.
    std::vector<ui16> status = pointerRange(0, 2);
    if (gen3) {
        // Each gap between the codes, and the codes of the last group.
        for (const auto& range : {pointerRange(3, 0x13), pointerRange(0x7000, 0x700F), pointerRange(0x8000, 0x8015),
                                  pointerRange(0x9000, 0x9005)})
            status.insert(status.end(), range.begin(), range.end());
    }
    lengthWalk(s, l, gen3, 0x3E, 1, status, extra, 1, LengthLines::All);
}

}  // namespace logsense

namespace {

// ---- sub-tests 12 to 22: the pages -----------------------------------------------------------------

// A read of the whole of a page, under page control 0 unless given.
void readPage(const Steps& s, ui8 page, ui16 length, ui8 pc = 0) {
    // The pointer is fixed at 0, so parameters are returned from the lowest code on. The expected
    // status is set here, and kGood stays in force for the caller's later commands.
    dmarst("A");
    s.options(kGood);
    s.pass(log_sense(0, 0, pc, page, 0, length));
}

}  // namespace

namespace logsense {

void SupportedPagesBody(Steps& s, const Layout& l) {
    // Asks for exactly the page's size, 12 bytes on the native drive. The other overload lets a
    // caller choose a different allocation while expecting the same contents.
    SupportedPagesBody(s, l, static_cast<ui16>(4 + l.supported.size()));
}

void SupportedPagesBody(Steps& s, const Layout& l, ui16 allocation) {
    const ui32 n = static_cast<ui32>(l.supported.size());
    readPage(s, 0x00, allocation);
    // The page length leaves out the 4 header bytes, so it is simply the number of pages. It is
    // checked as one byte with a zero above it, which limits a layout to 255 pages.
    verifyBytes(s, 0, {0x00, 0x00, 0x00, static_cast<ui8>(n)});
    for (ui32 i = 0; i < n; ++i) VerifyByte(s, 4 + i, l.supported[i]);
}

void ErrorCountersBody(Steps& s, const logblocks::ErrorLayout& e, ui8 page) {
    for (ui8 c = 0; c < 4; ++c) {
        dmarst("A");
        s.options(kGood);
        log_msg(" - Issue cmd with page control = 0x%02X", c);
        s.pass(log_sense(0, 0, c, page, 0, e.length));
        // e.length is the size of the whole page, and the page length field must show 4 less, high
        // byte first.
        verifyBytes(s, 0, {page, 0x00, static_cast<ui8>((e.length - 4) >> 8), static_cast<ui8>(e.length - 4)});
        // starts and codes run in parallel: entry k of one gives the offset of the code in entry k
        // of the other. Only the headers are judged, since the counters' values depend on what the
        // drive has done.
        for (size_t k = 0; k < e.codes.size(); ++k)
            verifyHeader(s, e.starts[k], e.codes[k], Rules::Basic, e.codes[k] == 0x0005 ? 8 : 4);
    }
}

}  // namespace logsense

namespace {

void lastErrorEventsBody(Steps& s, bool gen3) {
    readPage(s, 0x07, kWholeBuffer);
    // The number of events varies, so the expected page length comes from the bytes received: a
    // 260-byte answer must state 256, which is 0x01 and 0x00 in bytes 2 and 3.
    const ui32 n = get_f_stats("BR");
    verifyBytes(s, 0, {0x07, 0x00, static_cast<ui8>((n - 4) >> 8), static_cast<ui8>(n - 4)});
    if (!gen3) return;
    const ui32 received = n & 0xFFFF;
    // A bare header means that there are no events to check.
    if (received <= 4) return;
    for (ui16 i = 0; i <= 0x1D; ++i) {
        log_msg(" - Total bytes received from target = 0x%04X", received);
        // Each parameter takes 256 bytes, a 4-byte header and 0xFC (252) value bytes, so codes 0,
        // 1 and 2 start at 4, 260 and 516. With 260 bytes received, code 0 is checked and the walk
        // ends at code 1. The count is logged before that test, so it appears once more than there
        // are parameters.
        const ui32 o = 4 + 256u * i;
        if (o >= received) return;
        verifyHeader(s, o, i, Rules::Exact61, 0xFC);
    }
}

// ---- tape alert ----

void tapeAlertRead(const Steps& s, ui8 c) {
    // Leaves the expected status alone: the caller has to set kGood first. The 324 bytes are the
    // 4-byte header and 64 flags of 5 bytes.
    log_msg(" - The PC field is ignored for tape alert");
    log_msg(" - The present PC = 0x%02X", c);
    dmarst("A");
    s.pass(log_sense(0, 0, c, 0x2E, 0, 324));
}

// 0x0140 is 320, the 64 flags of 5 bytes each without the header.
void tapeAlertHeader(const Steps& s, bool logged) { verifyBytes(s, 0, {0x2E, 0x00, 0x01, 0x40}, logged); }

// Flags 1 to 64, quietly: code, control byte, length and (where asked) a value of 0.
void flagWalk(const Steps& s, bool valuesZero) {
    // Flag codes start at 1 while offsets count from 0, hence i - 1: flag 1 is at byte 4 and flag
    // 64 at byte 319, whose value at 323 is the last byte read.
    for (ui32 i = 1; i <= 64; ++i) {
        const ui32 o = 4 + 5 * (i - 1);
        verifyBytes(s, o, {0x00, static_cast<ui8>(i)}, false);
        verifyControl(s, o + 2, Rules::Basic, false);
        QuietByte(s, o + 3, 1);
        if (valuesZero) QuietByte(s, o + 4, 0);
    }
}

void setAllFlags(const Steps& s) {
    log_msg(" - Set all supported tape alert flags");
    s.hold(s.ctx.utils->ChangeTapeAlertFlag(0, 0, 1, 4, 0x7FFF, 0) != 1);
}

void resetDrive(const Steps& s) {
    bus_reset();
    // The wait has to follow the reset, as the callers go straight on to reads that must end with
    // good status.
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
}

void tapeAlertParamsBody(Steps& s) {
    dmarst("A");
    s.options(kGood);
    log_msg(" - Reset any flags that may be set");
    // Flags left over from earlier work would fail the zero check below, so the drive is reset
    // before the first read.
    resetDrive(s);
    // The page control has no influence on this page, so all four must give the same 64 cleared
    // flags.
    for (ui8 c = 0; c < 4; ++c) {
        tapeAlertRead(s, c);
        tapeAlertHeader(s, false);
        flagWalk(s, true);
    }

    setAllFlags(s);
    log_msg(" - The PC field is ignored for tape alert");
    log_msg(" - The present PC = 0x%02X", 0);
    dmarst("A");
    log_msg(" First get flags causes check cond.");
    // Only the first read after setting the flags ends with CHECK CONDITION. The expectation goes
    // back to kGood right after it, or the reads that follow would be judged wrongly.
    s.options(kCheckCondition);
    s.pass(log_sense(0, 0, 0, 0x2E, 0, 324));
    s.options(kGood);
    s.sense(0x01, 0x5DFF);
    tapeAlertHeader(s, false);
    // The values are not judged here because the flags have just been set; codes, control bytes
    // and lengths still are.
    flagWalk(s, false);

    // The first read has cleared every flag.
    for (ui8 c = 0; c < 4; ++c) {
        log_msg(" - Get flag 2nd time, should all be reset");
        tapeAlertRead(s, c);
        tapeAlertHeader(s, true);
        flagWalk(s, true);
    }

    // A reset clears them as well.
    setAllFlags(s);
    // No read comes between setting the flags and this reset. A read would clear them itself, and
    // the checks below would then prove nothing about the reset.
    resetDrive(s);
    for (ui8 c = 0; c < 4; ++c) {
        tapeAlertRead(s, c);
        tapeAlertHeader(s, true);
        flagWalk(s, true);
    }

    setAllFlags(s);
    log_msg(" - Issue a bus device reset SCSI message");
    // A BUS DEVICE RESET message needs a tester card: the simulated tester raises here.
    s.pass(s.ctx.utils->SendScsiMsg(1, 0, 0x0C));
}

// ---- compression ----

void compressionRatioBody(Steps& s) {
    // 80 bytes are the header, two ratios of 4 + 2 bytes and eight counters of 4 + 4; the page
    // length is therefore 76, or 0x4C.
    readPage(s, 0x32, 80);
    verifyBytes(s, 0, {0x32, 0x00, 0x00, 0x4C});
    for (ui16 k = 0; k < 10; ++k) verifyHeader(s, logblocks::kCompressionParams[k], k, Rules::Exact60, k < 2 ? 2 : 4);
}

void compressionStatsBody(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    log_msg(" - Rewind to BOT");
    s.pass(rewind_tape(0));
    log_msg(" - Get data comp. page with blk. desc.");
    dmarst("A");
    // 32 bytes hold the 8-byte MODE SENSE(10) header, an 8-byte block descriptor and the 16 bytes
    // of page 0x0F. The page thus starts at 16, and its byte 2, with the DCE bit, is byte 18.
    s.hold(s.ctx.utils->GetModePage10(0, 0x0F, 32) != 1);
    log_msg(" - Copy page data to the Z-Edaz write buffer");
    copybuf("RW", 0, 32);
    // Bytes 0 and 1 return the mode data length, a field that is reserved when the same data goes
    // back with MODE SELECT, so they are zeroed.
    put_byte("W", 0, 0);
    put_byte("W", 1, 0);
    log_msg(" - Set DCE bit on page byte #%d(0x%02X)", 18, 18);
    log_msg(" - Enable compress. with block desc.");
    // Only bit 7 is added; the other bits of the byte go back as the drive reported them.
    put_byte("W", 18, get_byte("R", 18) | 0x80u);
    log_msg(" - This value enables compression");
    dmarst("A");
    s.options(kGood);
    s.pass(cdb10(0x55, s.lun(0x10), 0, 0, 0, 0, 0, 0, 32, 0));
    for (ui32 k = 0; k <= 10; ++k) {
        // From the second pass on the size is past what WRITE(6) carries: its low 24 bits go.
        const ui32 size = 65536 + k * 104857600u;
        dmarst("A");
        log_msg(" - Attempt to reset all PC's to default values");
        // LOG SELECT with the PCR bit and an empty parameter list resets the counters, so each
        // pass starts again from the defaults before its write.
        s.pass(cdb10(0x4C, s.lun(0x02), 0, 0, 0, 0, 0, 0, 0, 0));
        log_msg(" - Write data to tape, blk size = %d(0x%08X)", size, size);
        // For k = 1 the size is 0x06410000, whose low 24 bits are 0x410000.
        s.pass(write6(size));
        CompressionStats stats{};
        // Only the call's result counts here; the statistics it fills in are not compared with
        // anything.
        s.hold(s.ctx.utils->GetCompressionStats(&stats, 1) != 1);
    }
}

void deviceWellnessBody(Steps& s) {
    readPage(s, 0x33, 260);
    verifyBytes(s, 0, {0x33, 0x00, 0x01, 0x00});
    for (ui32 k = 0; k < 16; ++k) {
        // Each of the 16 parameters has a 4-byte header and 12 value bytes, so they start at 4, 20
        // and so on up to 244, and the page ends at 260. The values are not judged.
        const ui32 o = 4 + 16 * k;
        verifyBytes(s, o, {0x00, static_cast<ui8>(k)});
        VerifyByte(s, o + 2, 0x60);
        verifyLength(s, o + 3, 0x0C);
    }
}

void driveUsageBody(Steps& s) {
    // No command is sent: the sub-test keeps its place in the run and only logs a line.
    s.options(kGood);
    log_msg(" - Feature not supported for present personality");
}

// ---- device status ----

// Value byte o holds status bits 0 to 2 only.
void statusBitsOnly(const Steps& s, ui32 o, bool masked) {
    log_msg(" - Verify byte #%d = 0x%02X", o, 0x00);
    const ui8 b = get_byte("R", o);
    // 0x05 passes, since only bits 0 to 2 are on. 0x0D fails because of bit 3, and is logged as
    // 0x08 when masked and as 0x0D otherwise.
    if (!(b & 0xF8)) return;
    log_msg(" - Byte #%d = 0x%02X, instead of 0x%02X", o, masked ? b & 0xF8 : b, 0x00);
    s.fail();
}

void deviceStatus2Body(Steps& s) {
    readPage(s, 0x3E, 28);
    verifyBytes(s, 0, {0x3E, 0x00, 0x00, 0x18});
    for (ui16 k = 0; k < 3; ++k) {
        // Three parameters of 4 + 4 bytes start at 4, 12 and 20, which makes the 28 bytes read and
        // the page length of 0x18. Code 0 has a fixed value, code 1 may use three bits of its
        // first byte, and the value of code 2 is not judged.
        const ui32 o = 4 + 8u * k;
        verifyBytes(s, o, {0x00, static_cast<ui8>(k)});
        VerifyByte(s, o + 2, 0x40);
        verifyLength(s, o + 3, 4);
        if (k == 0) verifyBytes(s, o + 4, {0x00, 0x01, 0x00, 0x00});
        if (k == 1) {
            statusBitsOnly(s, o + 4, false);
            verifyBytes(s, o + 5, {0x00, 0x00, 0x00});
        }
    }
}

void parameterEquals(const Steps& s, ui16 code, ui32 value, ui32 want) {
    log_msg(" - Verify parameter #%d = 0x%08X", code, want);
    if (value == want) return;
    log_msg(" - Parameter #%d = 0x%08X, instead of 0x%08X", code, value, want);
    s.fail();
}

void deviceStatus3Body(Steps& s) {
    // The allocation stops 4 bytes short of the page: the value of code 0x9005 is not looked at.
    readPage(s, 0x3E, 132);
    // 0x84 is the page length, the full 136 bytes less the 4 of the header. The allocation above
    // happens to be the same number because it is also 4 short.
    verifyBytes(s, 0, {0x3E, 0x00, 0x00, 0x84});
    ui32 o = 4;
    for (const Codes& group : codesOf(kNativeLayout, 0x3E, true)) {
        // The offset runs on from group to group, so the order of codesOf must be the order on the
        // page. The groups start at 4, 28, 40 and 88, and code 0x9005 at 128, which puts its
        // header in the last 4 bytes read.
        for (ui32 code = group.first; code <= group.last; ++code, o += 4 + group.length) {
            log_msg(" - Verifying the parameter pointer value (2 bytes)");
            verifyBytes(s, o, {static_cast<ui8>(code >> 8), static_cast<ui8>(code)});
            log_msg(" - Verifying the bit field");
            VerifyByte(s, o + 2, 0x40);
            log_msg(" - Verifying the parameter length");
            verifyLength(s, o + 3, group.length);
            // Takes the first four value bytes, high byte first. For the 8-byte value of code
            // 0x7000 that is just the first half, and the switch does not judge it.
            const ui32 value = get_long("R", o + 4);
            switch (code) {
                case 0x0000: parameterEquals(s, 0, value, 0x00010000); break;
                case 0x0001:
                    statusBitsOnly(s, o + 4, true);
                    // The top byte is left out because statusBitsOnly has already judged it; the
                    // other three bytes must be zero.
                    parameterEquals(s, 1, value & 0xFFFFFF, 0);
                    break;
                case 0x0002:
                case 0x8000:
                case 0x8003:
                case 0x9000:
                case 0x9003:
                    // These five values vary from drive to drive or run to run, so the check asks
                    // only that they are not zero.
                    log_msg(" - Verify parameter #%d > 0x%08X", code, 0);
                    if (value == 0) {
                        log_msg(" - Parameter #%d = 0x%08X, instead of > 0x%08X", code, value, 0);
                        s.fail();
                    }
                    break;
                case 0x7000: break;
                default: log_msg(" - Parameter may not be tested in all cases, avoid testing"); break;
            }
        }
    }
}

// Streaming writes from the beginning of tape, then the cumulative error events in one read.
void peculiarBody(Steps& s, bool gen3) {
    s.options(kGood);
    set_fixed(0);
    dmarst("A");
    log_msg(" - Peculier test #1");
    log_msg(" - Rewind to BOT");
    s.pass(rewind_tape(0));
    log_msg(" - Get the target streaming");
    // Generation 2 writes 1000 * 65536 = 65,536,000 bytes and generation 3 writes 4000 * 131072 =
    // 524,288,000, so the tape needs room for that much.
    const int blocks = gen3 ? 4000 : 1000;
    const ui32 size = gen3 ? 131072 : 65536;
    for (int i = 0; i < blocks; ++i) s.pass(write6(size));
    // 0x47 combines page control 1 in the top two bits with page 0x07, and the allocation length
    // is the maximum, 0xFFFF. Only the outcome of the command is judged, not the data.
    s.pass(cdb10(0x4D, 0x00, 0x47, 0, 0, 0, 0, 0xFF, 0xFF, 0));
}

}  // namespace

LogsenseVrk2Morvale::LogsenseVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedC, Helper::LinkedA}) {
    // PpcBit and SpBit walk this copy rather than the table itself, so it must hold
    // kWalkedLogPages entries before they run.
    supportedLogPages = std::make_unique<ui8[]>(kWalkedLogPages);
    std::copy(std::begin(kSupportedLogPages), std::end(kSupportedLogPages), supportedLogPages.get());
}

// Position decides the run number: the first entry is sub-test 1. Pointers to virtual members call
// the object's own override, which lets one table serve both generations.
const LogsenseVrk2Morvale::SubTest<LogsenseVrk2Morvale> LogsenseVrk2Morvale::kRunOrder[22] = {
    &LogsenseVrk2Morvale::ProperLun,        &LogsenseVrk2Morvale::ReservedFields,
    &LogsenseVrk2Morvale::UnusedBits,       &LogsenseVrk2Morvale::FlagLink,
    &LogsenseVrk2Morvale::FlushData,        &LogsenseVrk2Morvale::PpcBit,
    &LogsenseVrk2Morvale::SpBit,            &LogsenseVrk2Morvale::PcField,
    &LogsenseVrk2Morvale::PageCode,         &LogsenseVrk2Morvale::ParameterPointer,
    &LogsenseVrk2Morvale::AllocationLength, &LogsenseVrk2Morvale::SupportedPages,
    &LogsenseVrk2Morvale::WriteErrors,      &LogsenseVrk2Morvale::ReadErrors,
    &LogsenseVrk2Morvale::LastErrorEvents,  &LogsenseVrk2Morvale::TapeAlertParams,
    &LogsenseVrk2Morvale::CompressionRatio, &LogsenseVrk2Morvale::CompressionStats,
    &LogsenseVrk2Morvale::DeviceWellness,   &LogsenseVrk2Morvale::DriveUsage,
    &LogsenseVrk2Morvale::DeviceStatus,     &LogsenseVrk2Morvale::PeculiarBehavior,
};

i16 LogsenseVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 LogsenseVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

// The five generic sub-tests share the kLogsense row, so a change to its CDB or reserved masks
// affects them all.
i16 LogsenseVrk2Morvale::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, kLogsense); }
i16 LogsenseVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kLogsense); }
i16 LogsenseVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kLogsense); }
i16 LogsenseVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kLogsense); }
i16 LogsenseVrk2Morvale::FlushData(ui16 n) { return generic::FlushData(Context(), n, kLogsense); }

i16 LogsenseVrk2Morvale::PpcBit(ui16 n) {
    return Chained(n, kPpcBit, [&](Steps& s) { PageBitBody(s, supportedLogPages.get(), kWalkedLogPages, false); });
}
i16 LogsenseVrk2Morvale::SpBit(ui16 n) {
    return Chained(n, kSpBit, [&](Steps& s) { PageBitBody(s, supportedLogPages.get(), kWalkedLogPages, true); });
}
i16 LogsenseVrk2Morvale::PcField(ui16 n) {
    // The operation that writes the values is the one LOG SELECT's tests use, paired here with the
    // native error layout. Layout and operation must agree, or the compared reads would not match.
    return Chained(n, kPcField, [](Steps& s) { PcFieldBody(s, logblocks::kNativeErrors, logsel::kNativePages.setNonDefault); });
}
i16 LogsenseVrk2Morvale::PageCode(ui16 n) {
    return Chained(n, kPageCode, [](Steps& s) { PageCodeBody(s, kNativeLayout); });
}
i16 LogsenseVrk2Morvale::ParameterPointer(ui16 n) {
    return Chained(n, kParameterPointer, [](Steps& s) { ParameterPointerBody(s, kNativeLayout, false); });
}
i16 LogsenseVrk2Morvale::AllocationLength(ui16 n) {
    return Chained(n, kAllocationLength, [](Steps& s) { AllocationLengthBody(s, kNativeLayout, false); });
}
i16 LogsenseVrk2Morvale::SupportedPages(ui16 n) {
    return Chained(n, kSupportedPages, [](Steps& s) { SupportedPagesBody(s, kNativeLayout); });
}
i16 LogsenseVrk2Morvale::WriteErrors(ui16 n) {
    return Chained(n, kWriteError, [](Steps& s) { ErrorCountersBody(s, logblocks::kNativeErrors, 0x02); });
}
i16 LogsenseVrk2Morvale::ReadErrors(ui16 n) {
    return Chained(n, kReadError, [](Steps& s) { ErrorCountersBody(s, logblocks::kNativeErrors, 0x03); });
}
i16 LogsenseVrk2Morvale::LastErrorEvents(ui16 n) {
    return Chained(n, kLastErrorEvents, [](Steps& s) { lastErrorEventsBody(s, false); });
}
i16 LogsenseVrk2Morvale::TapeAlertParams(ui16 n) { return Chained(n, kTapeAlertParams, tapeAlertParamsBody); }
i16 LogsenseVrk2Morvale::CompressionRatio(ui16 n) { return Chained(n, kCompressionRatio, compressionRatioBody); }
i16 LogsenseVrk2Morvale::CompressionStats(ui16 n) { return Chained(n, kCompressionStats, compressionStatsBody); }
i16 LogsenseVrk2Morvale::DeviceWellness(ui16 n) { return Chained(n, kDeviceWellness, deviceWellnessBody); }
i16 LogsenseVrk2Morvale::DriveUsage(ui16 n) { return Chained(n, kDriveUsage, driveUsageBody); }
i16 LogsenseVrk2Morvale::DeviceStatus(ui16 n) { return Chained(n, kDeviceStatus, deviceStatus2Body); }
i16 LogsenseVrk2Morvale::PeculiarBehavior(ui16 n) {
    return Chained(n, kPeculiar, [](Steps& s) { peculiarBody(s, false); });
}

i16 LogsenseVrk3Morvale::ParameterPointer(ui16 n) {
    // The flag true selects generation 3's wider pointer walk on page 0x3E; the other pages are
    // walked as in generation 2.
    return Guarded(n, kParameterPointer, [](Steps& s) { ParameterPointerBody(s, kNativeLayout, true); });
}
i16 LogsenseVrk3Morvale::AllocationLength(ui16 n) {
    return Guarded(n, kAllocationLength, [](Steps& s) { AllocationLengthBody(s, kNativeLayout, true); });
}
i16 LogsenseVrk3Morvale::LastErrorEvents(ui16 n) {
    return Guarded(n, kLastErrorEvents, [](Steps& s) { lastErrorEventsBody(s, true); });
}
// Generation 3 needs a body of its own here, because its page has four groups of codes with
// different value rules, not the three parameters of generation 2.
i16 LogsenseVrk3Morvale::DeviceStatus(ui16 n) { return Guarded(n, kDeviceStatus, deviceStatus3Body); }
i16 LogsenseVrk3Morvale::PeculiarBehavior(ui16 n) {
    return Guarded(n, kPeculiar, [](Steps& s) { peculiarBody(s, true); });
}
