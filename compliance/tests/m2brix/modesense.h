// MODE SENSE in the Brix personality of the VRK-M2: ModesenseM2ScsiBrix over the generation-3 Brix
// class and ModesenseM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/modesense.h"
#include "compliance/tests/oem/mode_pages.h"

class ModesenseM2ScsiBrix : public brix::ScsiLayer<ModesenseVrk3Brix> {
public:
    i16 ProperLun6(ui16 n) override { return m2::ProperLun(Context(), n, m2::kModesenseLun6); }
    i16 ProperLun10(ui16 n) override { return m2::ProperLun(Context(), n, m2::kModesenseLun10); }
    i16 FlagLink6(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink6); }
    i16 FlagLink10(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink10); }
    // The unit attentions after each change asked of the own initiator only.
    i16 PcField6(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("PC field (CDB-6)"),
                       [this](Steps& s) { modesense::OwnInitiatorPcFieldBody(s, *this, false); });
    }
    i16 PcField10(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("PC field (CDB-10)"),
                       [this](Steps& s) { modesense::OwnInitiatorPcFieldBody(s, *this, true); });
    }
};

// The native pages, and no failure line of its own in the even count walks (14, 15), as the native
// SATA class.
class ModesenseM2SataBrix : public ModesenseM2Sata<ModesenseM2ScsiBrix> {};
