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

class ModesenseM2ScsiKrt : public krt::ScsiLayer<ModesenseVrk3Krt> {
public:
    i16 ProperLun6(ui16 n) override { return m2::ProperLun(Context(), n, m2::kModesenseLun6); }
    i16 ProperLun10(ui16 n) override { return m2::ProperLun(Context(), n, m2::kModesenseLun10); }
    i16 FlagLink6(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink6); }
    i16 FlagLink10(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink10); }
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
