// INQUIRY: InquiryVrk2Morvale (21 sub-tests) and InquiryVrk3Morvale (25). The standard data
// (pending unit attention, the generic fields, page codes, allocation length, bit field, away from
// BOT, the default response with its validation keys: inquiry.cpp) and the vital product data
// pages and the command support data (inquiry_vpd.cpp).
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "compliance/tests/native_a/native_test.h"

// One row of the command support usage data the drive returns with CMDDT: the opcode, then a mask of
// the bits the drive uses for each further CDB byte (the last one the control byte).
struct CommandUsage {
    ui8 opcode;
    std::vector<ui8> usage;  // the whole CDB's usage data, opcode first
};

// The usage rows of the native personality (LOAD UNLOAD byte 4 as generation 2 uses it).
const std::vector<CommandUsage>& NativeCommandUsage();

// The steps of the INQUIRY sub-tests that the personalities run over their own vital product data
// pages.
namespace inquiry {
// Generation 3's pending unit attention: 256 filemarks written, a reset, INQUIRY GOOD under the
// unit attention, the rewind's operation in progress waited out (at most 300 s), then 06/29/02.
void PendingUnitAttentionBody(Steps& s);
// The pages page 0x00 lists in the native personality (0x00 itself first).
extern const std::vector<ui8> kNativePages;
// The whole of page 0x00 listing these pages.
ui32 Page00Length(const std::vector<ui8>& listed);
// Every page code 0x00 to 0xFF asked for with the allocation length: the listed pages and 0xFF
// must be accepted, every other one refused with 05/24/00.
void PageCodesBody(Steps& s, const std::vector<ui8>& listed, ui8 length);
// Allocation lengths 0 to 255 of the standard data (evpd 0) or page 0x00 (evpd 1): n bytes moved,
// at most the whole reply.
void AllocationBody(Steps& s, ui8 evpd, ui32 whole);
// Page 0x00 read whole, listing exactly these pages.
void Page00Body(Steps& s, const std::vector<ui8>& listed);
// The lines of a page's sub-test ("Validating page code 0x80 test" ...), alive for the call.
struct PageLines {
    std::string title, pass, fail;
    SubTestLines view() const { return {title.c_str(), pass.c_str(), fail.c_str()}; }
};
PageLines PageLinesOf(const char* code);
// One VPD page read (EVPD, the page, the allocation length) that must end GOOD.
void ReadPage(Steps& s, ui8 page, ui8 length);
// Fixed bytes of the reply: " - Validating byte #%d = 0x%02X", " - Drive is reporting = 0x%02X"
// at the first other; an image may leave bytes skipFrom to skipTo (its own offsets) uncompared.
void ByteIs(Steps& s, ui32 at, ui8 expected);
void BytesAre(Steps& s, ui32 from, std::initializer_list<ui8> expected);
void BytesAre(Steps& s, ui32 from, const std::vector<ui8>& expected, ui32 skipFrom = 1, ui32 skipTo = 0);
// A text field of the reply against its validation key (absent: not checked), with the field's
// line and " - Drive is reporting = %s".
void TextKey(Steps& s, CMapStringToString& val, const char* key, ui32 from, ui32 width, const char* line);
}  // namespace inquiry

class InquiryVrk2Morvale : public NativeTest {
public:
    InquiryVrk2Morvale() : InquiryVrk2Morvale(0) {}
    explicit InquiryVrk2Morvale(ui8 lunBits)
        : NativeTest(lunBits, {Helper::LinkedB, Helper::LinkedA}), usageTable(NativeCommandUsage()) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("inquiryVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "inquiryVrk2Morvale.val"; }

    // Sub-tests in slot order (generation 2: number = slot).
    virtual i16 PendingUnitAttention(ui16 n);
    virtual i16 ProperLun(ui16 n);
    virtual i16 ReservedFields(ui16 n);
    virtual i16 PageCodes(ui16 n);
    virtual i16 AllocationLength(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 BitField(ui16 n);
    virtual i16 AwayFromBot(ui16 n);
    virtual i16 DefaultResponse(ui16 n);
    virtual i16 Page00(ui16 n);
    virtual i16 Page80(ui16 n);
    virtual i16 Page83(ui16 n);
    virtual i16 PageC0(ui16 n);
    virtual i16 PageC1(ui16 n);
    virtual i16 PageCC(ui16 n);
    virtual i16 PageD0(ui16 n);
    virtual i16 PageDC(ui16 n);
    virtual i16 PageDD(ui16 n);
    virtual i16 PageEC(ui16 n);
    virtual i16 Cmddt(ui16 n);

    // This object's copy of the usage rows the CMDDT sub-test expects.
    std::vector<CommandUsage> usageTable;

protected:
    static const SubTest<InquiryVrk2Morvale> kRunOrder[21];
    // The text and number keys of the validation file (absent: the check is skipped).
    bool ValText(const char* key, CString* value);
    // The page 0xC0 test of either generation (byte 2 differs).
    void PageC0Body(Steps& s, ui8 byte2);
    void CmddtBody(Steps& s, int commandSet) { CmddtBody(s, commandSet, usageTable, {}); }
    // The walk of every opcode over a usage table; the codes `unsupported` names must be reported as
    // not supported whatever the command set accepts.
    void CmddtBody(Steps& s, int commandSet, const std::vector<CommandUsage>& table, const std::vector<ui8>& unsupported);
    // The standard data against the fixed bytes and the validation keys; bytes 7 and 56 (the bus
    // width, synchronous, linked command, clocking and QAS bits) as the host interface has them.
    void DefaultResponseBody(Steps& s, ui8 byte7, ui8 byte56);
};

class InquiryVrk3Morvale : public InquiryVrk2Morvale {
public:
    InquiryVrk3Morvale() : InquiryVrk3Morvale(0) {}
    // LOAD UNLOAD uses byte 4 bit 3 (HOLD) on generation 3.
    explicit InquiryVrk3Morvale(ui8 lunBits);

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Inquiry"); }
    CString PrintHeader() override { return NativeHeader("inquiryVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "inquiryVrk3Morvale.val"; }

    i16 PendingUnitAttention(ui16 n) override;
    i16 AllocationLength(ui16 n) override;
    i16 PageC0(ui16 n) override;
    i16 Cmddt(ui16 n) override;
    // Slots 22 to 25.
    virtual i16 Page03(ui16 n);
    virtual i16 PageC7(ui16 n);
    virtual i16 PageC8(ui16 n);
    virtual i16 PageE0(ui16 n);

protected:
    static const SubTest<InquiryVrk3Morvale> kRunOrder3[25];
};
