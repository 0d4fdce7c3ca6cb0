// MODE SELECT in the KRT personality of the VRK-M2: ModeselM2ScsiKrt over ModeselVrk3Krt, which
// keeps the KRT device configuration test (25).
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/modesel.h"
#include "compliance/tests/oem/mode_pages.h"

class ModeselM2ScsiKrt : public krt::ScsiLayer<ModeselVrk3Krt> {
public:
    i16 ProperLun6(ui16 n) override { return m2::ProperLun(Context(), n, m2::kModeselLun6); }
    i16 ProperLun10(ui16 n) override { return m2::ProperLun(Context(), n, m2::kModeselLun10); }
    i16 FlagLink6(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink6); }
    i16 FlagLink10(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink10); }
    i16 ListLength6(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("param. list len. (CDB-6)"),
                       [](Steps& s) { modesel::ListLengthBody(s, false, modesteps::Pages(true), false); });
    }
    i16 ListLength10(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("param. list len. (CDB-10)"),
                       [](Steps& s) { modesel::ListLengthBody(s, true, modesteps::Pages(true), false); });
    }
    // The unit attentions asked of the own initiator only.
    i16 RlecComparison(ui16 n) override {
        return m2::Run(Context(), n, m2::kRlecComparisonLines, modesel::OwnInitiatorRlecComparisonBody);
    }
    i16 RlecMaxValue(ui16 n) override {
        return m2::Run(Context(), n, m2::kRlecMaxValueLines, modesel::OwnInitiatorRlecMaxValueBody);
    }
};
