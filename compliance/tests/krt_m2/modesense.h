// MODE SENSE in the KRT personality of the VRK-M2: ModesenseM2ScsiKrt over ModesenseVrk3Krt, which
// keeps the KRT device configuration test (26). Its page control tests want the KRT drive's
// changeable cleaning bits (0x03) in the device configuration page's byte 10.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/modesense.h"
#include "compliance/tests/oem/mode_pages.h"

namespace krt {
// The changeable bits of the device configuration page's byte 10: the cleaning check and its mate.
inline constexpr ui8 kConfigMask = 0x03;
}  // namespace krt

class ModesenseM2ScsiKrt : public m2::ModesenseM2Overrides<krt::ScsiLayer<ModesenseVrk3Krt>> {
public:
    // The unit attentions after each change asked of the own initiator only.
    i16 PcField6(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("PC field (CDB-6)"),
                       [this](Steps& s) { modesense::OwnInitiatorPcFieldBody(s, *this, false, krt::kConfigMask); });
    }
    i16 PcField10(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("PC field (CDB-10)"),
                       [this](Steps& s) { modesense::OwnInitiatorPcFieldBody(s, *this, true, krt::kConfigMask); });
    }
};
