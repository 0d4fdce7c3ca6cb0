// INQUIRY in the OEM layers. Each personality's drive lists its own vital product data pages:
//   KRT  00 03 80 83 C0 C1 C7 C8 E0, with the OEM pages 0x03, 0xC7, 0xC8, 0xE0 and a 136-byte
//        standard reply whose OEM fields are compared with inquiryVrk3KRT.val;
//   VQ   00 80 83 C0 C1 CC D0 EC, with the identification pages 0xCC and 0xEC and page 0xD0, and a
//        second unit attention (28/00) after the reset's;
//   Brix 00 80 83 C0 C1 DC, with the identification page 0xDC.
// The page-code walk, the allocation lengths and page 0x00 are the native bodies over these lists;
// the identification pages are one body by page and key names.
#pragma once

#include <vector>

#include "compliance/tests/native_b/inquiry.h"
#include "compliance/tests/oem/commands.h"

namespace oem {

extern const std::vector<ui8> kKrtPages;
extern const std::vector<ui8> kVqPages;
extern const std::vector<ui8> kBrixPages;

// The keys of an identification page (0xCC, 0xEC, 0xDC): 36 bytes, byte 7 against a number key,
// then the vendor, product and revision texts.
struct IdPageKeys {
    const char* bitField;
    const char* vendor;
    const char* product;
    const char* revision;
};
void IdPageBody(Steps& s, CMapStringToString& val, ui8 page, const IdPageKeys& keys);

// The KRT drive's 136-byte standard reply: its fixed bytes (byte 7 and byte 56 as the host
// interface has them: 0x38 and 0x0C over SCSI, 0 behind the SATA bridge) and its OEM text fields
// against the validation file's keys (a missing key is not checked).
void KrtDefaultResponseBody(Steps& s, CMapStringToString& val, ui8 byte7, ui8 byte56);

// The sub-tests 4, 5 and 11 of a personality's page list.
template <class Base>
class InquiryPages : public Base {
protected:
    i16 PageCodesOf(ui16 n, const std::vector<ui8>& pages, ui8 length) {
        return this->Guarded(n, VRK_SUB_TEST_LINES("page code(s)"),
                             [&](Steps& s) { inquiry::PageCodesBody(s, pages, length); });
    }
    i16 AllocationOf(ui16 n, const std::vector<ui8>& pages) {
        return this->Guarded(n, VRK_SUB_TEST_LINES("allocation length"),
                             [&](Steps& s) { inquiry::AllocationBody(s, 0x01, inquiry::Page00Length(pages)); });
    }
    i16 Page00Of(ui16 n, const std::vector<ui8>& pages) {
        return this->Guarded(n, VRK_SUB_TEST_LINES("page code 0x00"),
                             [&](Steps& s) { inquiry::Page00Body(s, pages); });
    }
};

}  // namespace oem

class InquiryVrk3Krt : public oem::InquiryPages<oem::Krt<InquiryVrk3Morvale, oem::kInquiry>> {
public:
    i16 PageCodes(ui16 n) override { return PageCodesOf(n, oem::kKrtPages, 136); }
    i16 AllocationLength(ui16 n) override { return AllocationOf(n, oem::kKrtPages); }
    i16 DefaultResponse(ui16 n) override;
    i16 Page00(ui16 n) override { return Page00Of(n, oem::kKrtPages); }
    i16 Page03(ui16 n) override;  // 12
    i16 PageC7(ui16 n) override;  // 17
    i16 PageC8(ui16 n) override;  // 18
    i16 PageE0(ui16 n) override;  // 23
};

class InquiryVrk3Vq : public oem::InquiryPages<oem::Vq<InquiryVrk3Morvale, oem::kInquiry>> {
public:
    i16 PendingUnitAttention(ui16 n) override;
    i16 PageCodes(ui16 n) override { return PageCodesOf(n, oem::kVqPages, 0x3A); }
    i16 AllocationLength(ui16 n) override { return AllocationOf(n, oem::kVqPages); }
    i16 Page00(ui16 n) override { return Page00Of(n, oem::kVqPages); }
    i16 PageCC(ui16 n) override;  // 19
    i16 PageD0(ui16 n) override;  // 20
    i16 PageEC(ui16 n) override;  // 24
};

class InquiryVrk3Brix : public oem::InquiryPages<oem::Brix<InquiryVrk3Morvale, oem::kInquiry>> {
public:
    i16 PageCodes(ui16 n) override { return PageCodesOf(n, oem::kBrixPages, 0x3A); }
    i16 AllocationLength(ui16 n) override { return AllocationOf(n, oem::kBrixPages); }
    i16 Page00(ui16 n) override { return Page00Of(n, oem::kBrixPages); }
    i16 PageDC(ui16 n) override;  // 21
};
