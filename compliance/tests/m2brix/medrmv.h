// PREVENT ALLOW MEDIUM REMOVAL in the Brix personality of the VRK-M2: MedrmvM2ScsiBrix over the generation-3 Brix
// class and MedrmvM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/medrmv.h"
#include "compliance/tests/oem/medrmv.h"

class MedrmvM2ScsiBrix : public brix::ScsiLayer<MedrmvVrk3Brix> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kMedrmvLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 PreventBit(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("prevent bit"), m2::PreventBitBody);
    }
    i16 ResetConditions(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("reset conditions"), m2::ResetConditionsBody);
    }
};

class MedrmvM2SataBrix : public MedrmvM2Sata<MedrmvM2ScsiBrix> {};
