// MODE SENSE in the VQ personality of the VRK-M2: ModesenseM2ScsiVq over ModesenseVrk3Vq, and
// ModesenseM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/modesense.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/mode_pages.h"

namespace vq {
// The VQ drive adds the peripheral device page 0x09 and the Zunt page 0x3E to the even count walks,
// whose failures log their failure lines.
inline constexpr ui8 kEvenCountPages[] = {0x00, 0x01, 0x02, 0x09, 0x0A, 0x0F, 0x10, 0x11, 0x1C, 0x3D, 0x3E, 0x3F};
inline constexpr m2::EvenCountForm kEvenCount{.pages = kEvenCountPages,
                                              .lines6 = VRK_SUB_TEST_LINES("allocation length (CDB-6)"),
                                              .lines10 = VRK_SUB_TEST_LINES("allocation length (CDB-10)")};
}  // namespace vq

class ModesenseM2ScsiVq : public m2::ModesenseM2Overrides<vq::ScsiLayer<ModesenseVrk3Vq>> {
public:
    i16 PeripheralDevice(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::PeripheralDevice); }
    // The unit attentions after each change asked of the own initiator only; the VQ drive's pages
    // (its peripheral device page checked, changed and reset to its defaults, its longer all pages).
    i16 PcField6(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("PC field (CDB-6)"),
                       [this](Steps& s) { modesense::OwnInitiatorPcFieldBody(s, *this, false, 0x00, oem::VqModePages()); });
    }
    i16 PcField10(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("PC field (CDB-10)"),
                       [this](Steps& s) { modesense::OwnInitiatorPcFieldBody(s, *this, true, 0x00, oem::VqModePages()); });
    }
};

class ModesenseM2SataVq : public ModesenseM2Sata<ModesenseM2ScsiVq, vq::kEvenCount> {};
