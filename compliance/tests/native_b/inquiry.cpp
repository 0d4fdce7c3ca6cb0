/*
 * Checks the INQUIRY standard data, page codes and allocation lengths on both drive generations.
 * The sub-test methods pass a body and its title lines to Chained or Guarded, or pass the kInquiry
 * row to a generic test. A body sets the expected status with s.options, sends the CDB, and then
 * looks at the sense data or at the reply in buffer "R", so the order of these steps matters. The
 * bodies in namespace inquiry take their page list or reply length as arguments, while the default
 * response also depends on valMap, the validation values held by the object.
 */
#include "compliance/tests/native_b/inquiry.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/tape_steps.h"
#include "platform/crt/convert.h"
#include "platform/win32/timing.h"

namespace {

// The allocation length 0x3A is 58, exactly the bytes 0 to 57 that kResponse describes. The
// reserved masks are the bits INQUIRY has no use for: in byte 1 the LUN takes 0xE0 and CMDDT and
// EVPD take 0x03, which leaves 0x1C.
const generic::Row kInquiry{
    .cdb = MakeCdb6(0x12, 0, 0, 0, 0x3A, 0),
    .improperLine = " - Issue improper LUN's in identify for inquiry default page",
    .reserved = {{1, 0x1C}, {3, 0xFF}, {5, 0x3C}},
    .linked = {generic::Stub::B, 1, 0x3A},
};

const SubTestLines kPending = VRK_SUB_TEST_LINES("pending unit attention");
const SubTestLines kPageCodes = VRK_SUB_TEST_LINES("page code(s)");
const SubTestLines kAllocation = VRK_SUB_TEST_LINES("allocation length");
const SubTestLines kBitField = VRK_SUB_TEST_LINES("bit field");
const SubTestLines kAway = VRK_SUB_TEST_LINES("issuing away from BOT");
const SubTestLines kDefault = VRK_SUB_TEST_LINES("default response");

// Upper limit for the wait in PendingUnitAttentionBody, in milliseconds: 300000 is 300 s.
constexpr DWORD kLongestPollMs = 300000;

i16 standardInquiry(const Steps& s) { return cdb6(0x12, s.lun(), 0, 0, 0x3A, 0); }

// The INQUIRY stands between the reset and the sense request on purpose. It must end GOOD and
// leave the unit attention pending, so that the sense request still finds 06/29/02. Another
// command in its place could report and clear the condition first.
void pendingBody(Steps& s) {
    s.options(kGood);
    bus_reset();
    s.pass(standardInquiry(s));
    s.options(kGood);
    s.sense(0x06, 0x2902);
}

// Walks the four combinations of CMDDT (0x02) and EVPD (0x01) in CDB byte 1. The page or opcode
// byte stays 0, so the three accepted requests ask for the standard data, the support data of
// opcode 0x00 and page 0x00.
void bitFieldBody(Steps& s) {
    s.options(kGood);
    log_msg(" - Reset CMDDT bit and reset EVPD bit");
    s.pass(cdb6(0x12, s.lun(), 0, 0, 0x3A, 0));
    s.options(kGood);
    log_msg(" - Set CMDDT bit and reset EVPD bit");
    s.pass(cdb6(0x12, s.lun(0x02), 0, 0, 0x3A, 0));
    s.options(kGood);
    log_msg(" - Reset CMDDT bit and set EVPD bit");
    s.pass(cdb6(0x12, s.lun(0x01), 0, 0, 0x3A, 0));
    log_msg(" - Set CMDDT bit and set EVPD bit");
    // CMDDT and EVPD together ask for two different replies, so the drive must refuse with
    // 05/24/00. The expected status changes just before this command and returns to GOOD before
    // the sense data is checked.
    s.options(kCheckCondition);
    s.pass(cdb6(0x12, s.lun(0x03), 0, 0, 0x3A, 0));
    s.options(kGood);
    s.sense(0x05, 0x2400);
}

void awayBody(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    RewindToBot(s);
    log_msg(" - Write data to tape to force away from BOT");
    // 200 writes of 65536 bytes put 13,107,200 bytes on the tape, so the reset that follows has a
    // real distance to rewind. With the tape still at BOT the loop of INQUIRYs below would prove
    // nothing.
    for (int i = 0; i < 200; ++i) s.pass(write6(65536));
    log_msg(" - Reset to force a rewind to BOT");
    bus_reset();
    log_msg(" - Verify no BUSY status occurs while rewinding to BOT");
    // The commands follow the reset with no wait between them, so that they fall into the rewind.
    // The GOOD set at the top of the body still applies, and a BUSY on one of the 50 is a failure.
    for (int i = 0; i < 50; ++i) s.pass(standardInquiry(s));
}

// Copies the bytes unchanged, blanks and zeros included. The caller compares with strcmp, so
// padding blanks count as text while a zero byte ends the comparison early.
std::string receivedText(ui32 from, ui32 count) {
    std::string t;
    for (ui32 i = 0; i < count; ++i) t += static_cast<char>(get_byte("R", from + i));
    return t;
}

}  // namespace

namespace inquiry {

void PendingUnitAttentionBody(Steps& s) {
    s.options(kGood);
    log_msg(" - Go away from BOT, causes long reset operations to occur");
    // WRITE FILEMARKS carries its count in bytes 2 to 4, here 0x000100, which is 256.
    s.pass(cdb6(0x10, s.lun(), 0, 0x01, 0, 0));
    log_msg(" - Create a unit attention condition");
    bus_reset();
    s.pass(standardInquiry(s));
    log_msg(" - Sleeping while operation in progress");
    // The drive rewinds after the reset; a drive that never finishes must not hold the run.
    const DWORD t0 = GetTickCount();
    // CheckSenseFields returns 0 on a match, so the loop goes on while the drive reports 00/00/16
    // and ends at the first sense data that differs, whatever it is. The check after the loop
    // decides whether it was the right one.
    for (;;) {
        s.options(kGood);
        s.pass(s.ctx.senseCheck->FetchSense());
        if (s.ctx.senseCheck->CheckSenseFields(0x00, 0x0016, 0) != 0) break;
        // The unsigned difference stays correct when the tick counter wraps: from 0xFFFFFF00 to
        // 0x00000100 it gives 0x200, or 512 ms.
        if (GetTickCount() - t0 > kLongestPollMs) {
            log_msg(" - Drive is busy for longer than: %d s.", kLongestPollMs / 1000);
            // There is no break here, so ending the wait depends on s.fail() leaving the body.
            s.fail();
        }
    }
    log_msg(" - OPERATION_IN_PROGRESS no longer being reported");
    // Tests the sense data that ended the loop and fetches nothing new. Reading sense clears a
    // unit attention, so another fetch would lose the 06/29/02 expected here.
    s.pass(s.ctx.senseCheck->CheckSenseFields(0x06, 0x2902, 0));
}

void PageCodesBody(Steps& s, const std::vector<ui8>& listed, ui8 length) {
    // The counter is an int because a ui8 would wrap from 0xFF to 0 and the loop would not end.
    for (int p = 0; p <= 0xFF; ++p) {
        const ui8 page = static_cast<ui8>(p);
        // Page 0xFF is accepted without being in the list. With the five native pages this makes 6
        // accepted codes and 250 refused ones.
        const bool valid = page == 0xFF || std::find(listed.begin(), listed.end(), page) != listed.end();
        if (valid) {
            log_msg(" - Testing for valid page code = 0x%02X", page);
            s.options(kGood);
            s.pass(cdb6(0x12, s.lun(0x01), page, 0, length, 0));
            continue;
        }
        log_msg(" - Testing for invalid page code = 0x%02X", page);
        s.options(kCheckCondition);
        s.pass(cdb6(0x12, s.lun(0x01), page, 0, length, 0));
        // The sense request itself must end GOOD, so the expected status is put back before it.
        // Sense is fetched after every refusal, which ties the 05/24/00 to this page code and not
        // to an earlier one.
        s.options(kGood);
        s.pass(s.ctx.senseCheck->FetchSense());
        if (s.ctx.senseCheck->CheckSenseFields(0x05, 0x2400, 0) != 0) {
            log_msg(" - Page code 0x%02X provided incorrect sense data", page);
            s.fail();
        }
    }
}

// Allocation lengths 0 to 255 of the standard data (evpd 0) or page 0x00 (evpd 1): the drive
// moves what was asked for, up to the whole reply.
void AllocationBody(Steps& s, ui8 evpd, ui32 whole) {
    s.options(kGood);
    // Length 0 is a valid request that moves no data. For a reply of 58 bytes, n = 57 must move 57
    // bytes, and 58 up to 255 must move 58.
    for (ui32 n = 0; n <= 255; ++n) {
        s.pass(cdb6(0x12, s.lun(evpd), 0, 0, static_cast<ui8>(n), 0));
        s.received(n < whole ? n : whole);
    }
}

}  // namespace inquiry

// The fields of the default response after the fixed header bytes, in order.
namespace {

// Selects how a row of kResponse is compared. Fixed and Reserved hold a byte known in advance and
// differ only in the logged line. Text, Number, Family and Release take their value from the
// validation file.
enum class Field { Fixed, Text, Number, Family, Release, Reserved };
// key and line are null in Fixed and Reserved rows, so such a row must be settled before the key
// lookup. width is used by Text rows only.
struct ResponseField {
    Field kind;
    ui32 byte;
    ui32 width;  // text fields
    const char* key;
    const char* line;
    ui8 expected;  // fixed bytes
};

// The rows cover bytes 0 to 57 without a gap. Byte 36 has two rows because it holds two values: a
// reply of 0x53 is family 0x50 and released firmware 0x03.
const ResponseField kResponse[] = {
    {Field::Fixed, 0, 1, nullptr, nullptr, 0x01},
    {Field::Fixed, 1, 1, nullptr, nullptr, 0x80},
    {Field::Fixed, 2, 1, nullptr, nullptr, 0x02},
    {Field::Fixed, 3, 1, nullptr, nullptr, 0x02},
    {Field::Fixed, 4, 1, nullptr, nullptr, 0x35},
    {Field::Fixed, 5, 1, nullptr, nullptr, 0x00},
    {Field::Fixed, 6, 1, nullptr, nullptr, 0x00},
    {Field::Fixed, 7, 1, nullptr, nullptr, 0x38},
    {Field::Text, 8, 8, "VENDER_ID", " - Validating vendor ID = %s", 0},
    {Field::Text, 16, 16, "PRODUCT_ID", " - Validating product ID = %s", 0},
    {Field::Text, 32, 4, "PRODUCT_REV", " - Validating product rev. level = %s", 0},
    {Field::Family, 36, 1, "PROD_FAMILY", " - Validating product family = 0x%02X", 0},
    {Field::Release, 36, 1, "RELEASE_FIRM", " - Validating released firmware = 0x%02X", 0},
    {Field::Number, 37, 1, "FIRM_MAJOR_VER", " - Validating firmware major ver. = 0x%02X", 0},
    {Field::Number, 38, 1, "FIRM_MINOR_VER", " - Validating firmware minor ver. = 0x%02X", 0},
    {Field::Number, 39, 1, "EEPROM_MAJOR_VER", " - Validating EEPROM major ver. = 0x%02X", 0},
    {Field::Number, 40, 1, "EEPROM_MINOR_VER", " - Validatingg EEPROM minor ver. = 0x%02X", 0},
    {Field::Number, 41, 1, "FIRM_PERSONAL", " - Validating firmware personality = 0x%02X", 0},
    {Field::Number, 42, 1, "FIRM_SUBPERSONAL", " - Validating firmware sub-personality = 0x%02X", 0},
    {Field::Number, 43, 1, "TAPE_DIR_FORMAT", " - Validatingg tape directory format = 0x%02X", 0},
    {Field::Reserved, 44, 1, nullptr, nullptr, 0x00},
    {Field::Reserved, 45, 1, nullptr, nullptr, 0x00},
    {Field::Reserved, 46, 1, nullptr, nullptr, 0x00},
    {Field::Number, 47, 1, "MEDIA_LOAD_FIRM_VER", " - Validating media loader firmware ver. = 0x%02X", 0},
    {Field::Number, 48, 1, "MEDIA_LOAD_HARD_VER", " - Validating media loader hardware ver. = 0x%02X", 0},
    {Field::Number, 49, 1, "MEDIA_LOAD_MECH_VER", " - Validating media loader mechanical ver. = 0x%02X", 0},
    {Field::Number, 50, 1, "MEDIA_LOAD_PRESENT", " - Validating media loader present = 0x%02X", 0},
    {Field::Number, 51, 1, "LIBRARY_PRESENT", " - Validating library present = 0x%02X", 0},
    {Field::Text, 52, 4, "MODULE_REV", " - Validating module revision = %s", 0},
    {Field::Fixed, 56, 1, nullptr, nullptr, 0x0C},
    {Field::Fixed, 57, 1, nullptr, nullptr, 0x00},
};

}  // namespace


// Returns false when the validation file has no such key, and the caller then skips the field
// instead of failing it.
bool InquiryVrk2Morvale::ValText(const char* key, CString* value) { return valMap.Lookup(key, *value) != 0; }

InquiryVrk3Morvale::InquiryVrk3Morvale(ui8 lunBits) : InquiryVrk2Morvale(lunBits) {
    // Changes only this object's copy of the table, which the base constructor has already filled.
    // Because usage[0] is the opcode, usage[4] is CDB byte 4, and its mask grows from 0x07 to
    // 0x0F.
    for (CommandUsage& row : usageTable)
        if (row.opcode == 0x1B) row.usage[4] = 0x0F;
}

// The pointers name virtual methods, so a call through them reaches an override in a derived
// class. The size is repeated in the header: an entry too many does not compile, and an entry too
// few leaves a null pointer at the end.
const InquiryVrk2Morvale::SubTest<InquiryVrk2Morvale> InquiryVrk2Morvale::kRunOrder[21] = {
    &InquiryVrk2Morvale::PendingUnitAttention, &InquiryVrk2Morvale::ProperLun, &InquiryVrk2Morvale::ReservedFields,
    &InquiryVrk2Morvale::PageCodes,  &InquiryVrk2Morvale::AllocationLength, &InquiryVrk2Morvale::UnusedBits,
    &InquiryVrk2Morvale::FlagLink,   &InquiryVrk2Morvale::BitField,         &InquiryVrk2Morvale::AwayFromBot,
    &InquiryVrk2Morvale::DefaultResponse, &InquiryVrk2Morvale::Page00,      &InquiryVrk2Morvale::Page80,
    &InquiryVrk2Morvale::Page83,     &InquiryVrk2Morvale::PageC0,           &InquiryVrk2Morvale::PageC1,
    &InquiryVrk2Morvale::PageCC,     &InquiryVrk2Morvale::PageD0,           &InquiryVrk2Morvale::PageDC,
    &InquiryVrk2Morvale::PageDD,     &InquiryVrk2Morvale::PageEC,           &InquiryVrk2Morvale::Cmddt,
};

// Generation 3 lists the VPD pages in ascending page order.
const InquiryVrk3Morvale::SubTest<InquiryVrk3Morvale> InquiryVrk3Morvale::kRunOrder3[25] = {
    &InquiryVrk3Morvale::PendingUnitAttention, &InquiryVrk3Morvale::ProperLun, &InquiryVrk3Morvale::ReservedFields,
    &InquiryVrk3Morvale::PageCodes,  &InquiryVrk3Morvale::AllocationLength, &InquiryVrk3Morvale::UnusedBits,
    &InquiryVrk3Morvale::FlagLink,   &InquiryVrk3Morvale::BitField,         &InquiryVrk3Morvale::AwayFromBot,
    &InquiryVrk3Morvale::DefaultResponse, &InquiryVrk3Morvale::Page00,      &InquiryVrk3Morvale::Page03,
    &InquiryVrk3Morvale::Page80,     &InquiryVrk3Morvale::Page83,           &InquiryVrk3Morvale::PageC0,
    &InquiryVrk3Morvale::PageC1,     &InquiryVrk3Morvale::PageC7,           &InquiryVrk3Morvale::PageC8,
    &InquiryVrk3Morvale::PageCC,     &InquiryVrk3Morvale::PageD0,           &InquiryVrk3Morvale::PageDC,
    &InquiryVrk3Morvale::PageDD,     &InquiryVrk3Morvale::PageE0,           &InquiryVrk3Morvale::PageEC,
    &InquiryVrk3Morvale::Cmddt,
};

i16 InquiryVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 InquiryVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder3, index, true); }

i16 InquiryVrk2Morvale::PendingUnitAttention(ui16 n) { return Chained(n, kPending, pendingBody); }
// Generation 2 asks for the sense data once, directly after the INQUIRY. This override uses the
// body that first waits for the rewind to finish.
i16 InquiryVrk3Morvale::PendingUnitAttention(ui16 n) { return Guarded(n, kPending, inquiry::PendingUnitAttentionBody); }
i16 InquiryVrk2Morvale::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, kInquiry); }
i16 InquiryVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kInquiry); }
i16 InquiryVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kInquiry); }
i16 InquiryVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kInquiry); }
i16 InquiryVrk2Morvale::PageCodes(ui16 n) {
    return Chained(n, kPageCodes, [](Steps& s) { inquiry::PageCodesBody(s, inquiry::kNativePages, 0x3A); });
}
i16 InquiryVrk2Morvale::AllocationLength(ui16 n) {
    // Generation 2 measures the standard data, whose whole length is 58 (0x3A).
    return Chained(n, kAllocation, [](Steps& s) { inquiry::AllocationBody(s, 0, 58); });
}
i16 InquiryVrk3Morvale::AllocationLength(ui16 n) {
    // Generation 3 measures page 0x00 instead. Its length comes from the page list, 4 header bytes
    // and 5 page codes, so from n = 9 on the drive must move 9 bytes.
    return Guarded(n, kAllocation, [](Steps& s) { inquiry::AllocationBody(s, 0x01, inquiry::Page00Length(inquiry::kNativePages)); });
}
i16 InquiryVrk2Morvale::BitField(ui16 n) { return Chained(n, kBitField, bitFieldBody); }
i16 InquiryVrk2Morvale::AwayFromBot(ui16 n) { return Chained(n, kAway, awayBody); }

i16 InquiryVrk2Morvale::DefaultResponse(ui16 n) {
    return Chained(n, kDefault, [this](Steps& s) { DefaultResponseBody(s, 0x38, 0x0C); });
}

// Sends one INQUIRY and compares its reply row by row. The first difference fails the sub-test,
// and its log lines show the expected value before the reported one.
void InquiryVrk2Morvale::DefaultResponseBody(Steps& s, ui8 byte7, ui8 byte56) {
    dmarst("A");
    s.options(kGood);
    s.pass(standardInquiry(s));
    for (const ResponseField& f : kResponse) {
        const ui8 got = get_byte("R", f.byte);
        if (f.kind == Field::Fixed || f.kind == Field::Reserved) {
            // The arguments replace the table's values for bytes 7 and 56, so a caller with
            // another host interface can use the same table. DefaultResponse passes 0x38 and 0x0C,
            // the values the table itself holds.
            const ui8 expected = f.byte == 7 ? byte7 : f.byte == 56 ? byte56 : f.expected;
            if (got == expected) continue;
            if (f.kind == Field::Fixed) log_msg(" - Validating byte #%d = 0x%02X", f.byte, expected);
            else log_msg(" - Validatingg reserved byte #%d = 0x00", f.byte);
            log_msg(" - Drive is reporting = 0x%02X", got);
            // A Fixed or Reserved row must not go past this point, since its null key would reach
            // the lookup below. The code counts on s.fail() leaving the body.
            s.fail();
        }
        CString value;
        if (!ValText(f.key, &value)) continue;
        if (f.kind == Field::Text) {
            const std::string text = receivedText(f.byte, f.width);
            // The value in the validation file must carry the field's padding: an 8 byte field
            // holding 3 letters and 5 blanks matches only a value with the same 5 blanks.
            if (std::strcmp(text.c_str(), static_cast<const char*>(value)) == 0) continue;
            log_msg(f.line, value);
            log_msg(" - Drive is reporting = %s", text.c_str());
            s.fail();
        }
        const char* digits = static_cast<const char*>(value);
        char* end = nullptr;
        // Base 16 applies with or without a 0x prefix, so 10 in the validation file means 0x10.
        // The end pointer lets the next check reject an empty value as well as one with characters
        // left over, such as 5G.
        const i32 number = crt::strtol(digits, &end, 16);
        // A value that is no hexadecimal number must not pass as 0: it fails its field.
        if (end == digits || *end != '\0') {
            log_msg(" - Validation file value is not a hexadecimal number: %s", digits);
            s.fail();
        }
        // The family keeps its nibble in place: a value of 50 is 0x5 in bits 4 to 7.
        const ui8 masked = f.kind == Field::Family ? static_cast<ui8>(got & 0xF0)
                           : f.kind == Field::Release ? static_cast<ui8>(got & 0x0F)
                                                      : got;
        if (static_cast<ui8>(number) == masked) continue;
        log_msg(f.line, number);
        log_msg(" - Drive is reporting = 0x%02X", masked);
        s.fail();
    }
}
