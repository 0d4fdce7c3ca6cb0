// The vital product data pages and the command support data of the INQUIRY tests.
#include <algorithm>
#include <cstring>
#include <string>

#include "compliance/framework/test_args.h"
#include "compliance/tests/native_b/inquiry.h"
#include "platform/crt/convert.h"

namespace {

// The first three bytes of the maker's NAA identifier (NAA 5, then the leading 20 bits of the
// maker's IEEE company identifier).
constexpr ui8 kMakerNaa[3] = {0x50, 0xBC, 0x5A};

// A checksum, least significant byte first, against its key, all 32 bits and unsigned (a checksum
// with the top bit set is one the drive may have).
void checksumKey(Steps& s, CMapStringToString& val, const char* key, ui32 from, const char* line) {
    // Shared by the two checksums of page 0xC0. A missing key skips the check.
    CString value;
    if (!val.Lookup(key, value)) return;
    const ui32 expected = crt::strtoul(static_cast<const char*>(value), nullptr, 16);
    ui32 got = 0;
    // Byte i lands in bits 8*i and up, so the reply bytes 78 56 34 12 give 0x12345678. The cast to
    // ui32 comes before the shift because a promoted ui8 is a signed int, and a high fourth byte
    // would be shifted into its sign bit.
    for (ui32 i = 0; i < 4; ++i) got |= static_cast<ui32>(get_byte("R", from + i)) << (8 * i);
    if (got == expected) return;
    log_msg(line, expected);
    log_msg(" - Drive is reporting = 0x%04X", got);
    s.fail();
}

// Body for pages the native personality does not have. It sends no INQUIRY and only logs the fact,
// so the sub-test keeps its slot in the run order. That the drive refuses these pages is checked
// by PageCodesBody, since none of them is in kNativePages.
void notOffered(Steps& s) {
    s.options(kGood);
    log_msg(" - Feature not supported for present personality");
}

}  // namespace

namespace inquiry {

// The lines of a page's sub-test ("Validating page code 0x80 test" ...), alive for the call.
PageLines PageLinesOf(const char* code) {
    // view() returns pointers into these strings. A call such as Chained(n,
    // PageLinesOf("0x80").view(), ...) works because the temporary lives to the end of the full
    // expression. A view kept in a variable after its PageLines is gone would dangle.
    const std::string c(code);
    return {"Validating page code " + c + " test", " - Passed validation of page code " + c + " test",
            " - Failed validation of page code " + c + " test"};
}

// One VPD page read (EVPD, the page, the allocation length) that must end GOOD.
void ReadPage(Steps& s, ui8 page, ui8 length) {
    // Has to run before ByteIs, BytesAre or TextKey, which send nothing themselves and look only
    // at the reply in buffer "R".
    dmarst("A");
    s.options(kGood);
    s.pass(cdb6(0x12, s.lun(0x01), page, 0, length, 0));
}

// A fixed byte of the reply.
void ByteIs(Steps& s, ui32 at, ui8 expected) {
    const ui8 got = get_byte("R", at);
    if (got == expected) return;
    log_msg(" - Validating byte #%d = 0x%02X", at, expected);
    log_msg(" - Drive is reporting = 0x%02X", got);
    s.fail();
}

void BytesAre(Steps& s, ui32 from, std::initializer_list<ui8> expected) {
    // Calls with a braced list of bytes come here and compare every byte. An expected image built
    // as a vector goes to the other overload, which can leave out a range.
    ui32 at = from;
    for (ui8 e : expected) ByteIs(s, at++, e);
}

// A text field against its validation key (absent: not checked).
void TextKey(Steps& s, CMapStringToString& val, const char* key, ui32 from, ui32 width, const char* line) {
    CString value;
    if (!val.Lookup(key, value)) return;
    // All width bytes are collected, but strcmp stops at the first zero byte, so a zero-padded
    // field matches a shorter value while a blank-padded one needs its blanks in the validation
    // file.
    std::string text;
    for (ui32 i = 0; i < width; ++i) text += static_cast<char>(get_byte("R", from + i));
    if (std::strcmp(text.c_str(), static_cast<const char*>(value)) == 0) return;
    log_msg(line, value);
    log_msg(" - Drive is reporting = %s", text.c_str());
    s.fail();
}

// The range to leave out counts from the start of the image, not of the reply, and includes both
// ends: 4 and 7 skip expected[4] to expected[7]. The defaults 1 and 0 form an empty range, because
// every i is below 1 or above 0, so all bytes are compared.
void BytesAre(Steps& s, ui32 from, const std::vector<ui8>& expected, ui32 skipFrom, ui32 skipTo) {
    for (ui32 i = 0; i < expected.size(); ++i)
        if (i < skipFrom || i > skipTo) ByteIs(s, from + i, expected[i]);
}

// The order matters, because Page00Body expects the drive to list the pages in exactly this
// sequence. The accepted codes in PageCodesBody and generation 3's allocation length test follow
// from this list too, so a page added here changes all three.
const std::vector<ui8> kNativePages = {0x00, 0x80, 0x83, 0xC0, 0xC1};

// Four header bytes and one byte for each page: the five native pages give 9.
ui32 Page00Length(const std::vector<ui8>& listed) { return static_cast<ui32>(4 + listed.size()); }

void Page00Body(Steps& s, const std::vector<ui8>& listed) {
    const ui32 length = Page00Length(listed);
    // Asks for exactly the expected length. The allocation length is a single byte, so the list
    // may hold at most 251 pages.
    ReadPage(s, 0x00, static_cast<ui8>(length));
    // The vector starts zeroed, which already sets the page code in byte 1 and the reserved byte
    // 2. For the native pages the image becomes 01 00 00 05 00 80 83 C0 C1.
    std::vector<ui8> expected(length);
    expected[0] = 0x01;
    expected[3] = static_cast<ui8>(listed.size());
    for (size_t i = 0; i < listed.size(); ++i) expected[4 + i] = listed[i];
    BytesAre(s, 0, expected);
}

}  // namespace inquiry

using inquiry::ByteIs;
using inquiry::BytesAre;
using inquiry::ReadPage;
using inquiry::TextKey;

// Each row is as long as its CDB, so usage[i] is the mask for CDB byte i. In row 0x12, 0xE3 covers
// the LUN bits, CMDDT and EVPD, and the 0x00 for byte 3 agrees with the fully reserved byte 3 in
// kInquiry.
const std::vector<CommandUsage>& NativeCommandUsage() {
    // A function-local static is built on the first call, so a test object constructed during
    // static initialization still finds the table filled. Callers that need changes work on a
    // copy, as usageTable does.
    static const std::vector<CommandUsage> kRows = {
        {0x00, {0x00, 0xE0, 0x00, 0x00, 0x00, 0x03}},
        {0x01, {0x01, 0xE1, 0x00, 0x00, 0x00, 0x03}},
        {0x03, {0x03, 0xE0, 0x00, 0x00, 0xFF, 0x03}},
        {0x05, {0x05, 0xE0, 0x00, 0x00, 0x00, 0x03}},
        {0x08, {0x08, 0xE3, 0xFF, 0xFF, 0xFF, 0x03}},
        {0x0A, {0x0A, 0xE1, 0xFF, 0xFF, 0xFF, 0x03}},
        {0x10, {0x10, 0xE1, 0xFF, 0xFF, 0xFF, 0x03}},
        {0x11, {0x11, 0xE7, 0xFF, 0xFF, 0xFF, 0x03}},
        {0x12, {0x12, 0xE3, 0xFF, 0x00, 0xFF, 0x03}},
        {0x15, {0x15, 0xF0, 0x00, 0x00, 0xFF, 0x03}},
        {0x16, {0x16, 0xFE, 0x00, 0x00, 0x00, 0x03}},
        {0x17, {0x17, 0xFE, 0x00, 0x00, 0x00, 0x03}},
        {0x19, {0x19, 0xE3, 0x00, 0x00, 0x00, 0x03}},
        {0x1A, {0x1A, 0xE8, 0xFF, 0x00, 0xFF, 0x03}},
        {0x1B, {0x1B, 0xE1, 0x00, 0x00, 0x07, 0x03}},
        {0x1C, {0x1C, 0xE0, 0x00, 0xFF, 0xFF, 0x03}},
        {0x1D, {0x1D, 0xE4, 0x00, 0xFF, 0xFF, 0x03}},
        {0x1E, {0x1E, 0xE0, 0x00, 0x00, 0x01, 0x03}},
        {0x2B, {0x2B, 0xE5, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x03}},
        {0x34, {0x34, 0xE7, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03}},
        {0x3B, {0x3B, 0xEF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x03}},
        {0x3C, {0x3C, 0xEF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x03}},
        {0x44, {0x44, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x03}},
        {0x4C, {0x4C, 0xE2, 0xC0, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x03}},
        {0x4D, {0x4D, 0xE2, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x03}},
        {0x55, {0x55, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x03}},
        {0x56, {0x56, 0x10, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x03}},
        {0x57, {0x57, 0x10, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x03}},
        {0x5A, {0x5A, 0xE8, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x03}},
        {0x5E, {0x5E, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x03}},
        {0x5F, {0x5F, 0x1F, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x03}},
        {0x8C, {0x8C, 0x1F, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x03}},
        {0x8D, {0x8D, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x03}},
        {0xA0, {0xA0, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x03}},
        {0xA3, {0xA3, 0x1F, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x03}},
        {0xA4, {0xA4, 0x1F, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x03}},
        {0xCC, {0xCC, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x03}},
        {0xCD, {0xCD, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x03}},
    };
    return kRows;
}

i16 InquiryVrk2Morvale::Page00(ui16 n) {
    return Chained(n, inquiry::PageLinesOf("0x00").view(), [](Steps& s) { inquiry::Page00Body(s, inquiry::kNativePages); });
}

i16 InquiryVrk2Morvale::Page80(ui16 n) {
    return Chained(n, inquiry::PageLinesOf("0x80").view(), [this](Steps& s) {
        // 0x0E is 14: the 4 header bytes and the 10 serial number characters that header byte 3
        // (0x0A) announces.
        ReadPage(s, 0x80, 0x0E);
        BytesAre(s, 0, {0x01, 0x80, 0x00, 0x0A});
        TextKey(s, valMap, "SERIAL_NUM_80", 4, 10, " - Validating serial number = %s");
    });
}

i16 InquiryVrk2Morvale::Page83(ui16 n) {
    return Chained(n, inquiry::PageLinesOf("0x83").view(), [this](Steps& s) {
        // 0x36 is 54, the 4 byte page header and the 0x32 (50) bytes it announces. The first
        // descriptor has its header at bytes 4 to 7 and a length of 0x22 (34), which is the 24
        // byte ID at 8 and the 10 byte serial number at 32.
        ReadPage(s, 0x83, 0x36);
        BytesAre(s, 0, {0x01, 0x83, 0x00, 0x32, 0x02, 0x01, 0x00, 0x22});
        TextKey(s, valMap, "ID_TYPE_1_83", 8, 24, " - Validating ID type #1 = %s");
        TextKey(s, valMap, "SERIAL_NUM_83", 32, 10, " - Validating serial number = %s");
        // The second descriptor starts at 42, right after the first (8 + 34). Its 8 byte
        // identifier fills bytes 46 to 53, and only the first three are compared, so the remaining
        // five may hold anything.
        BytesAre(s, 42, {0x01, 0x03, 0x00, 0x08, kMakerNaa[0], kMakerNaa[1], kMakerNaa[2]});
    });
}

// The 0x24 (36) bytes are a 4 byte header announcing 0x20, two checksums of 4 bytes at 4 and 8,
// and 24 characters of build date from 12 to 35. Only the header is checked without a validation
// key.
void InquiryVrk2Morvale::PageC0Body(Steps& s, ui8 byte2) {
    ReadPage(s, 0xC0, 0x24);
    BytesAre(s, 0, {0x01, 0xC0, byte2, 0x20});
    checksumKey(s, valMap, "SERVO_CHECKSUM", 4, " - Validating servo firmware checksum = 0x%04X");
    checksumKey(s, valMap, "R_W_CHECKSUM", 8, " - Validating r/w firmware checksum = 0x%04X");
    TextKey(s, valMap, "R_W_BUILD_DATE", 12, 24, " - Validating r/w firmware build date = %s");
}

i16 InquiryVrk2Morvale::PageC0(ui16 n) {
    return Chained(n, inquiry::PageLinesOf("0xC0").view(), [this](Steps& s) { PageC0Body(s, 0x00); });
}
i16 InquiryVrk3Morvale::PageC0(ui16 n) {
    // Generation 3 must report 0x01 in byte 2 where generation 2 reports 0x00; the rest of the
    // check is shared.
    return Guarded(n, inquiry::PageLinesOf("0xC0").view(), [this](Steps& s) { PageC0Body(s, 0x01); });
}

i16 InquiryVrk2Morvale::PageC1(ui16 n) {
    return Chained(n, inquiry::PageLinesOf("0xC1").view(), [](Steps& s) {
        // Reads 0x18 (24) bytes, the header and the 0x14 (20) bytes it announces, but compares the
        // header alone. The content of the page may vary.
        ReadPage(s, 0xC1, 0x18);
        BytesAre(s, 0, {0x01, 0xC1, 0x00, 0x14});
    });
}

i16 InquiryVrk2Morvale::PageCC(ui16 n) { return Chained(n, inquiry::PageLinesOf("0xCC").view(), notOffered); }
i16 InquiryVrk2Morvale::PageD0(ui16 n) { return Chained(n, inquiry::PageLinesOf("0xD0").view(), notOffered); }
i16 InquiryVrk2Morvale::PageDC(ui16 n) { return Chained(n, inquiry::PageLinesOf("0xDC").view(), notOffered); }
i16 InquiryVrk2Morvale::PageDD(ui16 n) { return Chained(n, inquiry::PageLinesOf("0xDD").view(), notOffered); }
i16 InquiryVrk2Morvale::PageEC(ui16 n) { return Chained(n, inquiry::PageLinesOf("0xEC").view(), notOffered); }
i16 InquiryVrk3Morvale::Page03(ui16 n) { return Chained(n, inquiry::PageLinesOf("0x03").view(), notOffered); }
i16 InquiryVrk3Morvale::PageC7(ui16 n) { return Chained(n, inquiry::PageLinesOf("0xC7").view(), notOffered); }
i16 InquiryVrk3Morvale::PageC8(ui16 n) { return Chained(n, inquiry::PageLinesOf("0xC8").view(), notOffered); }
i16 InquiryVrk3Morvale::PageE0(ui16 n) { return Chained(n, inquiry::PageLinesOf("0xE0").view(), notOffered); }

// Asks for the support data of all 256 opcodes. What the drive should answer comes from
// ExpectAccepted and the unsupported list, and the usage table only adds detail for opcodes that
// are expected to be supported.
void InquiryVrk2Morvale::CmddtBody(Steps& s, int commandSet, const std::vector<CommandUsage>& table,
                                   const std::vector<ui8>& unsupported) {
    // Without test arguments the personality falls back to 0.
    const int personality = g_pTestArgs ? g_pTestArgs->GetPersonality() : 0;
    s.options(kGood);
    for (int op = 0; op <= 0xFF; ++op) {
        const ui8 c = static_cast<ui8>(op);
        s.options(kGood);
        dmarst("A");
        // With CMDDT set, CDB byte 2 carries the opcode being asked about. The allocation length
        // 0x36 (54) leaves ample room for the longest usage row, which ends at reply byte 21 (6 +
        // 16 - 1).
        s.pass(cdb6(0x12, s.lun(0x02), c, 0, 0x36, 0));
        // A code in the unsupported list wins over the command set: ExpectAccepted is then not
        // even asked.
        const bool never = std::find(unsupported.begin(), unsupported.end(), c) != unsupported.end();
        if (never || !s.ctx.utils->ExpectAccepted(c, personality, commandSet)) {
            log_msg(" - This command 0x%02X is not supported", c);
            // Byte 1 holds the support code, 0x01 for not supported and 0x03 in the other branch.
            // The zeros that follow mean that no CDB size and no usage data are reported.
            BytesAre(s, 0, {0x01, 0x01, 0x00, 0x00, 0x00, 0x00});
            continue;
        }
        log_msg(" - This command 0x%02X is supported", c);
        // Stops before byte 5, the CDB size, which is left uncompared here although the refused
        // case requires it to be 0.
        BytesAre(s, 0, {0x01, 0x03, 0x02, 0x00, 0x00});
        // An opcode without a row of its own is checked on its header only.
        for (const CommandUsage& row : table) {
            if (row.opcode != c) continue;
            // Usage data starts at reply byte 6, so for opcode 0x12 the bytes 6 to 11 must be 12
            // E3 FF 00 FF 03.
            for (ui32 i = 0; i < row.usage.size(); ++i) ByteIs(s, 6 + i, row.usage[i]);
        }
    }
}

i16 InquiryVrk2Morvale::Cmddt(ui16 n) {
    return Chained(n, VRK_SUB_TEST_LINES("CMDDT bit"), [this](Steps& s) { CmddtBody(s, 1); });
}
i16 InquiryVrk3Morvale::Cmddt(ui16 n) {
    // Differs from generation 2 in the command set given to ExpectAccepted, 3 instead of 1, and
    // through usageTable, where the constructor has already widened the LOAD UNLOAD mask.
    return Guarded(n, VRK_SUB_TEST_LINES("CMDDT bit"), [this](Steps& s) { CmddtBody(s, 3); });
}
