// MODE SENSE on the VRK-M2: ModesenseM2ScsiMorvale and the SATA layer over it.
#pragma once

#include <span>

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_pages/modesense.h"

namespace m2 {
extern const ProperLunRow kModesenseLun6, kModesenseLun10;
extern const generic::Row kModesenseSataReserved6, kModesenseSataReserved10;
extern const FlagLinkRow kModesenseFlagLink6, kModesenseFlagLink10;
// The pages of the native drive's even count walk.
inline constexpr ui8 kNativeEvenCountPages[] = {0x00, 0x01, 0x02, 0x0A, 0x0F, 0x10, 0x11, 0x1C, 0x3D, 0x3F};
// MODE SENSE of every page of the list, at every page control and a walk of allocation lengths:
// each must end GOOD and, unless the run goes over SATA, move an even number of bytes.
void ModesenseEvenCountBody(Steps& s, bool ten, std::span<const ui8> pages = kNativeEvenCountPages);
constexpr SubTestLines kModesenseAllocation6{"Validating allocation length (CDB-6) test",
                                             " - Passed validation of allocation length (CDB-6) test", ""};
constexpr SubTestLines kModesenseAllocation10{"Validating allocation length (CDB-10) test",
                                              " - Passed validation of allocation length (CDB-10) test", ""};
// What the SATA layer's even count walks (14, 15) take of the personality's drive: its pages, and
// the lines of both forms (the native ones log no failure line).
struct EvenCountForm {
    std::span<const ui8> pages = kNativeEvenCountPages;
    SubTestLines lines6 = kModesenseAllocation6;
    SubTestLines lines10 = kModesenseAllocation10;
};
inline constexpr EvenCountForm kNativeEvenCount{};

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class ModesenseM2Overrides : public Base {
public:
    i16 ProperLun6(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kModesenseLun6); }
    i16 ProperLun10(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kModesenseLun10); }
    i16 FlagLink6(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink6); }
    i16 FlagLink10(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink10); }
    // The unit attentions after each change asked of the own initiator only.
    i16 PcField6(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("PC field (CDB-6)"),
                       [this](Steps& s) { modesense::OwnInitiatorPcFieldBody(s, *this, false); });
    }
    i16 PcField10(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("PC field (CDB-10)"),
                       [this](Steps& s) { modesense::OwnInitiatorPcFieldBody(s, *this, true); });
    }
};
}  // namespace m2

class ModesenseM2ScsiMorvale : public m2::ModesenseM2Overrides<m2::ScsiLayer<ModesenseVrk3Morvale>> {};

// EvenCount: the pages and lines of the personality's even count walks (14, 15).
template <class Scsi, const m2::EvenCountForm& EvenCount = m2::kNativeEvenCount>
class ModesenseM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields6(ui16 n) override {
        return m2::SataReservedFields(this->Context(), n, m2::kModesenseSataReserved6);
    }
    i16 ReservedFields10(ui16 n) override {
        return m2::SataReservedFields(this->Context(), n, m2::kModesenseSataReserved10);
    }
    i16 FlagLink6(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::kModesenseFlagLink6); }
    i16 FlagLink10(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::kModesenseFlagLink10); }
    i16 AllocationLength6(ui16 n) override {
        return m2::Run(this->Context(), n, EvenCount.lines6,
                       [](Steps& s) { m2::ModesenseEvenCountBody(s, false, EvenCount.pages); });
    }
    i16 AllocationLength10(ui16 n) override {
        return m2::Run(this->Context(), n, EvenCount.lines10,
                       [](Steps& s) { m2::ModesenseEvenCountBody(s, true, EvenCount.pages); });
    }
};

class ModesenseM2SataMorvale : public ModesenseM2Sata<ModesenseM2ScsiMorvale> {};
