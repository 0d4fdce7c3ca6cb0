// PREVENT ALLOW MEDIUM REMOVAL in the VQ personality of the VRK-M2: MedrmvM2ScsiVq over MedrmvVrk3Vq, and
// MedrmvM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/medrmv.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/medrmv.h"

class MedrmvM2ScsiVq : public vq::ScsiLayer<MedrmvVrk3Vq> {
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

class MedrmvM2SataVq : public MedrmvM2Sata<MedrmvM2ScsiVq> {};
