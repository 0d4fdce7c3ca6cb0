// MODE SELECT in the VQ personality of the VRK-M2: ModeselM2ScsiVq over ModeselVrk3Vq, and
// ModeselM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/modesel.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/mode_pages.h"

namespace vq {
// The VQ drive's error counter pages 0x02 and 0x03 are 176 bytes long.
inline constexpr ui16 kErrorPageLength = 176;
}  // namespace vq

class ModeselM2ScsiVq : public m2::ModeselM2Overrides<vq::ScsiLayer<ModeselVrk3Vq>> {
public:
    // No list length of 1; the peripheral device and Zunt pages too.
    i16 ListLength6(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("param. list len. (CDB-6)"),
                       [](Steps& s) { modesel::ListLengthBody(s, false, oem::VqModePages(), false); });
    }
    i16 ListLength10(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("param. list len. (CDB-10)"),
                       [](Steps& s) { modesel::ListLengthBody(s, true, oem::VqModePages(), false); });
    }
    // The unit attentions asked of the own initiator only, over the 176-byte error counter pages; the
    // maximum value test logs no line before the checks of its first pass.
    i16 RlecComparison(ui16 n) override {
        return m2::Run(Context(), n, m2::kRlecComparisonLines,
                       [](Steps& s) { modesel::OwnInitiatorRlecComparisonWith(s, vq::kErrorPageLength); });
    }
    i16 RlecMaxValue(ui16 n) override {
        return m2::Run(Context(), n, m2::kRlecMaxValueLines,
                       [](Steps& s) { modesel::OwnInitiatorRlecMaxValueWith(s, vq::kErrorPageLength, false); });
    }
};

class ModeselM2SataVq : public ModeselM2Sata<ModeselM2ScsiVq> {};
