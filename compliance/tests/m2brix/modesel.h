// MODE SELECT in the Brix personality of the VRK-M2: ModeselM2ScsiBrix over the generation-3 Brix
// class and ModeselM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/modesel.h"
#include "compliance/tests/oem/mode_pages.h"

class ModeselM2ScsiBrix : public brix::ScsiLayer<ModeselVrk3Brix> {
public:
    i16 ProperLun6(ui16 n) override { return m2::ProperLun(Context(), n, m2::kModeselLun6); }
    i16 ProperLun10(ui16 n) override { return m2::ProperLun(Context(), n, m2::kModeselLun10); }
    i16 FlagLink6(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink6); }
    i16 FlagLink10(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink10); }
    // No list length of 1.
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

class ModeselM2SataBrix : public ModeselM2Sata<ModeselM2ScsiBrix> {};
