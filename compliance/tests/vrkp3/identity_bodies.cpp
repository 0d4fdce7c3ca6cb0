/*
 * Holds the sub-tests in which the drive says what it is: device identifier, block limits, density
 * support and the INQUIRY pages. A body sets the expected status, sends a command and usually
 * compares the tester's read buffer byte by byte; a mismatch is logged and ends the body through
 * fail(). Fixed answers are coded here, while values that depend on the drive under test come from
 * the test's valMap by key, as text or as hexadecimal read by ParseHex. The public functions at
 * the end pair a body with its title and frame.
 */
#include "compliance/tests/vrkp3/identity_bodies.h"

#include <cctype>
#include <climits>
#include <string>

#include "compliance/tests/m2native/tur.h"
#include "device/pass_through.h"

namespace p3 {

namespace {

constexpr ui32 kMediaWaitMs = 300000;

i16 Guarded(const SubTestContext& c, ui16 n, const SubTestLines& lines, void (*body)(Steps&)) {
    return RunFramed(c, Frame::Guarded, n, lines, body);
}
// Unlike Guarded, this frame lets the tester's user exception pass on to the caller.
i16 Chained(const SubTestContext& c, ui16 n, const SubTestLines& lines, void (*body)(Steps&)) {
    return RunFramed(c, Frame::Chained, n, lines, body);
}

// A read-buffer byte that must hold `want`: the common two lines at a mismatch.
void expectByte(Steps& s, ui32 at, ui8 want) {
    const ui8 got = get_byte("R", at);
    if (got == want) return;
    log_msg(" - Validating byte #%d = 0x%02X", at, want);
    log_msg(" - Drive is reporting = 0x%02X", got);
    s.fail();
}

// ---- SET DEVICE IDENTIFIER ---------------------------------------------------------------------

i16 setDeviceId(ui32 n) {
    // The list length goes into CDB bytes 6 to 9, most significant byte first, so 64 becomes 00 00
    // 00 40.
    return cdb12(0xA4, 0x06, 0, 0, 0, 0, static_cast<ui8>(n >> 24), static_cast<ui8>(n >> 16),
                 static_cast<ui8>(n >> 8), static_cast<ui8>(n), 0, 0);
}

void refusedLength(Steps& s, ui32 n) {
    s.options(kCheckCondition);
    s.pass(setDeviceId(n));
    s.options(kGood);
    s.sense(0x05, 0x2400);
    // 6 is the CDB byte where the list length starts, the field the drive has to point at.
    s.pass(s.ctx.senseCheck->ValidateKeySpecific(1, 0, 0, 6));
}

void resetAndWait(Steps& s) {
    bus_reset();
    s.pass(s.ctx.utils->WaitMediaReady(kMediaWaitMs, 0, 1) == 1 ? 1 : 0);
}

// Lengths 0 and 2 to 64 must be accepted and survive a bus reset; 65 to 69 and the powers of two
// from 128 must be refused. The write buffer is filled once with 64 bytes and later serves as the
// expected identifier, so its contents have to last through the whole loop.
void listLengthBody(Steps& s) {
    s.options(kGood);
    const ui8 iid = static_cast<ui8>(get_g_info("iid"));
    const ui8 tid = static_cast<ui8>(get_g_info("tid"));
    setfill_buf("W");
    fill_blk_word32(0, 1, 0, 64);
    log_msg(" - Make certain the ID is non-zero");
    // A two-byte identifier goes in first, so the pass with length 0 has something to remove.
    s.pass(setDeviceId(2));
    bus_reset();
    delay_s(15);
    s.pass(s.ctx.utils->WaitMediaReady(kMediaWaitMs, 0, 1) == 1 ? 1 : 0);
    for (ui32 n = 0; n <= 69; ++n) {
        if (n == 1) continue;
        dmarst("A");
        log_msg(" - Parameter list length = 0x%08X", n);
        if (n > 64) {
            log_msg(" - This param list len. is invalid");
            refusedLength(s, n);
            continue;
        }
        log_msg(" - This param list len. is valid");
        s.options(kGood);
        s.pass(setDeviceId(n));
        log_msg(" - Expect no sense to be generated for init. #%d", iid);
        s.sense(0x00, 0x0000);
        log_msg(" - Verify device ID remains through a hard reset");
        resetAndWait(s);
        log_msg(" - All initiators should \"see\" the same ID");
        if (iid == tid) continue;
        log_msg(" - This is initiator %d", iid);
        log_msg(" - Retrieve back the device identifier");
        dmarst("A");
        s.options(kGood);
        // 0x44 is 68: a four-byte length followed by up to 64 identifier bytes. The length is
        // compared first, then the n bytes against the write buffer.
        s.pass(cdb12(0xA3, 0x05, 0, 0, 0, 0, 0, 0, 0, 0x44, 0, 0));
        for (ui32 i = 0; i < 4; ++i) expectByte(s, i, static_cast<ui8>(n >> (24 - 8 * i)));
        log_msg(" - Parameter list length = 0x%08X", n);
        for (ui32 i = 0; i < n; ++i) expectByte(s, 4 + i, get_byte("W", i));
    }
    // Longer lists up to the adapter's limit; none goes past the tester's own buffer either.
    for (ui32 n = 128; n <= g_nMaxTransferLength && n < ZEDAZ_BUFFER_SIZE; n *= 2) {
        log_msg(" - Parameter list length = 0x%08X", n);
        refusedLength(s, n);
    }
    log_msg(" - Set ID back to zero");
    s.options(kGood);
    // A list of length 0 removes the identifier, so the sub-test does not leave its pattern behind
    // in the drive.
    s.pass(setDeviceId(0));
    s.pass(s.ctx.utils->WaitMediaReady(kMediaWaitMs, 0, 1) == 1 ? 1 : 0);
}

// ---- READ BLOCK LIMITS and REPORT DENSITY SUPPORT ---------------------------------------------------

void blockLimitsBody(Steps& s) {
    dmarst("A");
    s.options(kGood);
    s.pass(cdb6(0x05, s.lun(), 0, 0, 0, 0));
    s.readBytes({0x00, 0xFF, 0xFF, 0xFC, 0x00, 0x04});
}

// One density descriptor: codes, flags, bits per mm, tracks, capacity (MB) and the two names.
void putDescriptor(ui8* d, ui8 code, ui8 flags, ui32 bpmm, ui16 tracks, ui32 capacity, const char* name,
                   const char* description) {
    // Fills exactly 52 bytes: 16 of codes and numbers, then texts of 8, 8 and 20. Numbers are
    // stored most significant byte first, so 7563 bits per mm becomes 00 1D 8B.
    d[0] = d[1] = code;
    d[2] = flags;
    d[3] = d[4] = 0;
    d[5] = static_cast<ui8>(bpmm >> 16);
    d[6] = static_cast<ui8>(bpmm >> 8);
    d[7] = static_cast<ui8>(bpmm);
    d[8] = 0x00;
    d[9] = 0x7F;  // 12.7 mm
    d[10] = static_cast<ui8>(tracks >> 8);
    d[11] = static_cast<ui8>(tracks);
    for (int i = 0; i < 4; ++i) d[12 + i] = static_cast<ui8>(capacity >> (24 - 8 * i));
    auto text = [](ui8* at, const char* t, int width) {
        // Pads with blanks and cuts at the width, without a terminating zero. At the end of the
        // text the pointer stops moving, so "VRK-P3" in eight bytes gets two blanks and nothing
        // past its terminator is read.
        for (int i = 0; i < width; ++i) at[i] = *t ? static_cast<ui8>(*t++) : ' ';
    };
    text(d + 16, "MORVALE", 8);
    text(d + 24, name, 8);
    text(d + 32, description, 20);
}

// The descriptors start at 4, 56 and 108 and end at 160. The length field 0x9E is 158, the whole
// answer without its own two bytes. Adding a descriptor means changing that field, the array
// length and the 0xA0 allocation length in mediaBitBody together.
struct DensityAnswer {
    ui8 bytes[kRepdensityLength] = {};
    DensityAnswer() {
        bytes[0] = 0x00;
        bytes[1] = 0x9E;
        putDescriptor(bytes + 4, 0x49, 0x00, 7563, 56, 160000, "HVRK320", "160/320 GB");
        putDescriptor(bytes + 56, 0x4A, 0xA0, 9173, 40, 300000, "HVRK600", "300/600 GB");
        putDescriptor(bytes + 108, 0x4B, 0xA0, 10074, 80, 800000, "VRK-P3", "800/1600 GB");
    }
};
// Built during static initialisation. A static initialiser in another source file must not read it
// through RepdensityExpected, as the order between files is not fixed.
const DensityAnswer kDensities;

void mediaBitBody(Steps& s) {
    s.options(kGood);
    dmarst("A");
    log_msg(" - Issue cmd when Media bit is reset");
    s.pass(cdb10(0x44, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0));
    for (ui32 i = 0; i < kRepdensityLength; ++i) expectByte(s, i, kDensities.bytes[i]);
}

// ---- INQUIRY ---------------------------------------------------------------------------------

void inquiry(Steps& s, ui8 evpd, ui8 page, ui8 allocation) {
    dmarst("A");
    s.options(kGood);
    s.pass(cdb6(0x12, s.lun(evpd), page, 0, allocation, 0));
}

// False when valMap has no entry for the key. The text and number checks then skip their field, so
// a value that is not configured does not fail the sub-test.
bool lookup(const Steps& s, const char* key, CString* value) {
    return s.ctx.test->valMap.Lookup(key, *value) != FALSE;
}

// A text field of `width` bytes from `at` against the key's value, compared whole.
void expectText(Steps& s, ui32 at, ui32 width, const char* key, const char* line) {
    CString want;
    if (!lookup(s, key, &want)) return;
    std::string got;
    for (ui32 i = 0; i < width; ++i) got += static_cast<char>(get_byte("R", at + i));
    // The received text has exactly `width` characters, so the configured value must carry its
    // padding blanks: "A1  " from a four-byte field does not equal "A1".
    if (got == static_cast<const char*>(want)) return;
    log_msg(line, static_cast<const char*>(want));
    log_msg(" - Drive is reporting = %s", got.c_str());
    s.fail();
}

// The key's value as a number; a value that is not hexadecimal fails its field.
bool hexValue(Steps& s, const char* key, long long* value) {
    CString text;
    if (!lookup(s, key, &text)) return false;
    if (ParseHex(text, value)) return true;
    log_msg(" - Validation value %s = \"%s\" is not a hexadecimal number", key, static_cast<const char*>(text));
    s.fail();
}

// A byte field (masked) against the low 8 bits of the key's value.
void expectField(Steps& s, ui32 at, const char* key, const char* line, ui8 mask = 0xFF) {
    long long value = 0;
    if (!hexValue(s, key, &value)) return;
    const ui8 want = static_cast<ui8>(value);
    // The mask is applied to the drive's byte and not to the expected one, so a field in the upper
    // half must be configured in place, as 0x40 and not 4. Of a configured 0x1A2 just 0xA2 is
    // compared.
    const ui8 got = static_cast<ui8>(get_byte("R", at) & mask);
    if (got == want) return;
    log_msg(line, want);
    log_msg(" - Drive is reporting = 0x%02X", got);
    s.fail();
}

// A checksum of page 0xC0: four bytes, least significant first, against a signed 32-bit value.
void expectChecksum(Steps& s, ui32 at, const char* key, const char* line) {
    long long value = 0;
    if (!hexValue(s, key, &value)) return;
    // The clamp has to come before the cast. A configured FFFFFFFF becomes 0x7FFFFFFF, while -1
    // passes unchanged and is compared as 0xFFFFFFFF.
    if (value > INT_MAX) value = INT_MAX;  // as a 32-bit strtol saturates
    if (value < INT_MIN) value = INT_MIN;
    const ui32 want = static_cast<ui32>(static_cast<i32>(value));
    ui32 got = 0;
    // Bytes 78 56 34 12 give 0x12345678.
    for (ui32 i = 0; i < 4; ++i) got |= static_cast<ui32>(get_byte("R", at + i)) << (8 * i);
    if (got == want) return;
    log_msg(line, want);
    log_msg(" - Drive is reporting = 0x%04X", got);
    s.fail();
}

// Tries all 256 page codes. Those in kVpdPages must end with good status, without a look at their
// contents; the rest must be refused with sense 05/24/00.
void pageCodesBody(Steps& s) {
    for (ui32 code = 0; code <= 0xFF; ++code) {
        bool valid = false;
        for (ui8 p : kVpdPages) valid = valid || p == code;
        if (valid) {
            log_msg(" - Testing for valid page code = 0x%02X", code);
            s.options(kGood);
            s.pass(cdb6(0x12, s.lun(1), static_cast<ui8>(code), 0, 0x3A, 0));
            continue;
        }
        log_msg(" - Testing for invalid page code = 0x%02X", code);
        s.options(kCheckCondition);
        s.pass(cdb6(0x12, s.lun(1), static_cast<ui8>(code), 0, 0x3A, 0));
        s.options(kGood);
        s.pass(s.ctx.senseCheck->FetchSense());
        if (s.ctx.senseCheck->CheckSenseFields(0x05, 0x2400, 0) != 0) {
            log_msg(" - Page code 0x%02X provided incorrect sense data", code);
            s.fail();
        }
    }
}

// Page code 0 is used both times, because a non-zero page is illegal while EVPD is clear. Only the
// status is checked.
void bitFieldBody(Steps& s) {
    log_msg(" - Reset EVPD bit");
    s.options(kGood);
    s.pass(cdb6(0x12, s.lun(0), 0, 0, 0x3A, 0));
    log_msg(" - Set EVPD bit");
    s.options(kGood);
    s.pass(cdb6(0x12, s.lun(1), 0, 0, 0x3A, 0));
}

void defaultResponseBody(Steps& s) {
    inquiry(s, 0, 0, 58);
    const ui8 head[] = {0x01, 0x80, 0x04, 0x12, 0x3D, 0x00, 0x01, 0x32};
    for (ui32 i = 0; i < 8; ++i) expectByte(s, i, head[i]);
    expectText(s, 8, 8, "VENDER_ID", " - Validating vendor ID = %s");
    expectText(s, 16, 16, "PRODUCT_ID", " - Validating product ID = %s");
    expectText(s, 32, 4, "PRODUCT_REV", " - Validating product rev. level = %s");
    // Byte 36 carries two fields, told apart by the mask: 0x41 splits into family 0x40 and release
    // 0x01.
    expectField(s, 36, "PROD_FAMILY", " - Validating product family = 0x%02X", 0xF0);
    expectField(s, 36, "RELEASE_FIRM", " - Validating released firmware = 0x%02X", 0x0F);
    expectField(s, 37, "FIRM_MAJOR_VER", " - Validating firmware major ver. = 0x%02X");
    expectField(s, 38, "FIRM_MINOR_VER", " - Validating firmware minor ver. = 0x%02X");
    expectField(s, 39, "EEPROM_MAJOR_VER", " - Validating EEPROM major ver. = 0x%02X");
    expectField(s, 40, "EEPROM_MINOR_VER", " - Validating EEPROM minor ver. = 0x%02X");
    expectField(s, 41, "FIRM_PERSONAL", " - Validating firmware personality = 0x%02X");
    expectField(s, 42, "FIRM_SUBPERSONAL", " - Validating firmware sub-personality = 0x%02X");
    expectField(s, 43, "TAPE_DIR_FORMAT", " - Validating tape directory format = 0x%02X");
    for (ui32 at = 44; at <= 46; ++at) {
        const ui8 got = get_byte("R", at);
        if (got == 0) continue;
        log_msg(" - Validating reserved byte #%d = 0x00", at);
        log_msg(" - Drive is reporting = 0x%02X", got);
        s.fail();
    }
    expectField(s, 47, "MEDIA_LOAD_FIRM_VER", " - Validating media loader firmware ver. = 0x%02X");
    expectField(s, 48, "MEDIA_LOAD_HARD_VER", " - Validating media loader hardware ver. = 0x%02X");
    expectField(s, 49, "MEDIA_LOAD_MECH_VER", " - Validating media loader mechanical ver. = 0x%02X");
    expectField(s, 50, "MEDIA_LOAD_PRESENT", " - Validating media loader present = 0x%02X");
    expectField(s, 51, "LIBRARY_PRESENT", " - Validating library present = 0x%02X");
    expectText(s, 52, 4, "MODULE_REV", " - Validating module revision = %s");
    expectByte(s, 56, 0x0F);
    expectByte(s, 57, 0x00);
}

void page00Body(Steps& s) {
    inquiry(s, 1, 0x00, 10);
    const ui8 want[] = {0x01, 0x00, 0x00, 0x06, 0x00, 0x80, 0x83, 0xB0, 0xC0, 0xC1};
    for (ui32 i = 0; i < sizeof want; ++i) expectByte(s, i, want[i]);
}

void page80Body(Steps& s) {
    // 0x14 is 20: four header bytes and the 16 announced by 0x10. The serial number check covers
    // the first 10 of those.
    inquiry(s, 1, 0x80, 0x14);
    const ui8 head[] = {0x01, 0x80, 0x00, 0x10};
    for (ui32 i = 0; i < 4; ++i) expectByte(s, i, head[i]);
    expectText(s, 4, 10, "SERIAL_NUM_80", " - Validating serial number = %s");
}

void page83Body(Steps& s) {
    // The page is 4 + 0x40 = 68 bytes and holds three descriptors, each with a four-byte header:
    // 40 bytes of data from offset 8, 8 from 52 and 4 from 64. The first is compared as 24 + 16
    // characters, the other two by their headers alone.
    inquiry(s, 1, 0x83, 0x44);
    const ui8 head[] = {0x01, 0x83, 0x00, 0x40, 0x02, 0x01, 0x00, 0x28};
    for (ui32 i = 0; i < 8; ++i) expectByte(s, i, head[i]);
    expectText(s, 8, 24, "ID_TYPE_1_83", " - Validating ID type #1 = %s");
    expectText(s, 32, 16, "SERIAL_NUM_83", " - Validating serial number = %s");
    const ui8 second[] = {0x01, 0x03, 0x00, 0x08};
    for (ui32 i = 0; i < 4; ++i) expectByte(s, 48 + i, second[i]);
    const ui8 third[] = {0x11, 0x94, 0x00, 0x04};
    for (ui32 i = 0; i < 4; ++i) expectByte(s, 60 + i, third[i]);
}

void pageB0Body(Steps& s) {
    inquiry(s, 1, 0xB0, 8);
    const ui8 want[] = {0x01, 0xB0, 0x00, 0x04, 0x01, 0x00, 0x00, 0x00};
    for (ui32 i = 0; i < sizeof want; ++i) expectByte(s, i, want[i]);
}

void pageC0Body(Steps& s) {
    inquiry(s, 1, 0xC0, 0x2C);
    const ui8 head[] = {0x01, 0xC0, 0x01, 0x28};
    for (ui32 i = 0; i < 4; ++i) expectByte(s, i, head[i]);
    expectChecksum(s, 4, "SERVO_CHECKSUM", " - Validating servo firmware checksum = 0x%04X");
    expectChecksum(s, 8, "R_W_CHECKSUM", " - Validating r/w firmware checksum = 0x%04X");
    expectText(s, 12, 24, "R_W_BUILD_DATE", " - Validating r/w firmware build date = %s");
}

void pageC1Body(Steps& s) {
    inquiry(s, 1, 0xC1, 0x2C);
    const ui8 head[] = {0x01, 0xC1, 0x00, 0x28};
    for (ui32 i = 0; i < 4; ++i) expectByte(s, i, head[i]);
    const ui8 got = get_byte("R", 4);
    // Only the upper half of this byte is fixed, so 0xD0 to 0xDF all pass. expectByte takes one
    // exact value and cannot express that.
    if ((got & 0xF0) != 0xD0) {
        log_msg(" - Validating byte #%d = 0xDn", 4);
        log_msg(" - Drive is reporting = 0x%02X", got);
        s.fail();
    }
}

}  // namespace

// Accepts leading blanks or tabs, one sign and an optional 0x, then hexadecimal digits up to the
// end of the text. An empty text, a bare 0x or a trailing blank gives false and leaves *value
// untouched. "-0x1F" gives -31.
bool ParseHex(const char* text, long long* value) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(static_cast<unsigned char>(p[2]))) p += 2;
    if (!std::isxdigit(static_cast<unsigned char>(*p))) return false;
    unsigned long long v = 0;
    for (; *p; ++p) {
        if (!std::isxdigit(static_cast<unsigned char>(*p))) return false;
        const int d = std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : std::toupper(static_cast<unsigned char>(*p)) - 'A' + 10;
        // Once v reaches this bound, further digits are still checked but no longer added. v
        // therefore stays below 2 to the power 44 and a long text cannot overflow it.
        if (v < (1ull << 40)) v = v * 16 + static_cast<unsigned>(d);  // past 32 bits the value saturates anyway
    }
    *value = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
    return true;
}

const ui8* RepdensityExpected() { return kDensities.bytes; }

i16 TurUnitAttention(const SubTestContext& c, ui16 n) {
    return Guarded(c, n, m2::kUnitAttentionLines,
                   [](Steps& s) { m2::ResetAttentionBody(s, 0x2903); });
}
i16 SetdevidListLength(const SubTestContext& c, ui16 n) {
    return Guarded(c, n, VRK_SUB_TEST_LINES("param. list len."), listLengthBody);
}
i16 ReadblkDefaultResponse(const SubTestContext& c, ui16 n) {
    return Guarded(c, n, VRK_SUB_TEST_LINES("default response"), blockLimitsBody);
}
i16 RepdensityMediaBit(const SubTestContext& c, ui16 n) {
    return Guarded(c, n, VRK_SUB_TEST_LINES("media bit"), mediaBitBody);
}

// Only the page 0xB0 and 0xC0 sub-tests catch the tester's user exception themselves.
i16 InquiryPageCodes(const SubTestContext& c, ui16 n) { return Chained(c, n, VRK_SUB_TEST_LINES("page code(s)"), pageCodesBody); }
i16 InquiryBitField(const SubTestContext& c, ui16 n) { return Chained(c, n, VRK_SUB_TEST_LINES("bit field"), bitFieldBody); }
i16 InquiryDefaultResponse(const SubTestContext& c, ui16 n) {
    return Chained(c, n, VRK_SUB_TEST_LINES("default response"), defaultResponseBody);
}
i16 InquiryPage00(const SubTestContext& c, ui16 n) { return Chained(c, n, VRK_SUB_TEST_LINES("page code 0x00"), page00Body); }
i16 InquiryPage80(const SubTestContext& c, ui16 n) { return Chained(c, n, VRK_SUB_TEST_LINES("page code 0x80"), page80Body); }
i16 InquiryPage83(const SubTestContext& c, ui16 n) { return Chained(c, n, VRK_SUB_TEST_LINES("page code 0x83"), page83Body); }
i16 InquiryPageB0(const SubTestContext& c, ui16 n) { return Guarded(c, n, VRK_SUB_TEST_LINES("page code 0xB0"), pageB0Body); }
i16 InquiryPageC0(const SubTestContext& c, ui16 n) { return Guarded(c, n, VRK_SUB_TEST_LINES("page code 0xC0"), pageC0Body); }
i16 InquiryPageC1(const SubTestContext& c, ui16 n) { return Chained(c, n, VRK_SUB_TEST_LINES("page code 0xC1"), pageC1Body); }

}  // namespace p3
