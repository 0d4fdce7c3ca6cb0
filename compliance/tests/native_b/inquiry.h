// INQUIRY: InquiryVrk2Morvale (21 sub-tests) and InquiryVrk3Morvale (25). The standard data
// (pending unit attention, the generic fields, page codes, allocation length, bit field, away from
// BOT, the default response with its validation keys: inquiry.cpp) and the vital product data
// pages and the command support data (inquiry_vpd.cpp).
#pragma once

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
    void CmddtBody(Steps& s, int commandSet);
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
