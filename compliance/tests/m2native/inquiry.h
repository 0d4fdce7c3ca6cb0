// INQUIRY on the VRK-M2: InquiryM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/allocation_walk.h"
#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_b/inquiry.h"

namespace m2 {
extern const ProperLunRow kInquiryLun;
extern const generic::Row kInquirySataReserved;
// The allocation lengths of the supported pages page (0x00): 0 to 8 in steps of 2 against the
// exact count (SCSI), or 0 and 2 to 255 against its 10 bytes, an odd length one byte short (SATA).
// Over SCSI the even lengths up to `bound` (the drive's page 0x00 read exactly), over SATA 0 and 2
// to 255 against the padded page of `sataFull` bytes.
void InquiryAllocationBody(Steps& s, Rule rule, ui32 bound = 9, ui32 sataFull = 10);
// What the SATA layer's sub-tests take of the personality's drive: the length of its supported
// pages page as the bridge returns it, padded to even (5), and the frame of the default response
// (10).
struct InquirySataForm {
    ui32 pageLength = 10;
    Frame defaultResponse = Frame::Guarded;
};
inline constexpr InquirySataForm kNativeInquirySata{};
// The supported VPD pages over SATA: the nine-byte page read with ten bytes, its pad byte 0.
void InquiryPage00SataBody(Steps& s);
// The usage rows the SATA bridge's command support data must carry: the native personality's rows
// (LOAD UNLOAD byte 4 as 0x07) of every command of the SATA list, without the persistent
// reservation and attribute commands.
const std::vector<CommandUsage>& SataCommandUsage();
// READ and WRITE ATTRIBUTE, accepted over SATA, are reported as not supported.
inline const std::vector<ui8> kSataUnreportedCommands = {0x8C, 0x8D};
}  // namespace m2

class InquiryM2ScsiMorvale : public m2::ScsiLayer<InquiryVrk3Morvale> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kInquiryLun); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::InquiryAllocationBody(s, m2::Rule::Exact); });
    }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};

// Form: what the allocation length (5) and default response (10) sub-tests take of the drive.
template <class Scsi, const m2::InquirySataForm& Form = m2::kNativeInquirySata>
class InquiryM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override { return m2::SataReservedFields(this->Context(), n, m2::kInquirySataReserved); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::InquiryAllocationBody(s, m2::Rule::Rounded, 9, Form.pageLength); });
    }
    i16 FlagLink(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kInquirySataReserved)); }
    // No bus-width, synchronous, linked-command, clocking or QAS bits over SATA.
    i16 DefaultResponse(ui16 n) override {
        return RunFramed(this->Context(), Form.defaultResponse, n, VRK_SUB_TEST_LINES("default response"),
                         [this](Steps& s) { this->DefaultResponseBody(s, 0x00, 0x00); });
    }
    i16 Page00(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("page code 0x00"), m2::InquiryPage00SataBody);
    }
    i16 Cmddt(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("CMDDT bit"), [this](Steps& s) {
            this->CmddtBody(s, 4, m2::SataCommandUsage(), m2::kSataUnreportedCommands);
        });
    }
};

class InquiryM2SataMorvale : public InquiryM2Sata<InquiryM2ScsiMorvale> {};
