// RESERVE(6) and RESERVE(10) in the VQ personality of the VRK-M2: ReserveM2ScsiVq over ReserveVrk3Vq, and
// ReserveM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/reserve.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class ReserveM2ScsiVq : public vq::ScsiLayer<ReserveVrk3Vq> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kReserveLun); }
    i16 FlagLink6(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink6); }
    i16 FlagLink10(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink10); }
    i16 Functionality(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::Functionality); }
    i16 ThirdParty(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::ThirdParty); }
    i16 ParamListLength(ui16 n) override {
        return m2::Run(Context(), n, m2::kParamListLength, [](Steps& s) { m2::ParamListLengthBody(s, 0x56); });
    }
    i16 FlushData(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("flush data to tape"), m2::ReserveFlushBody);
    }
    i16 RemainInEffect(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("remian in effect"), m2::RemainInEffectBody);
    }
};

class ReserveM2SataVq : public ReserveM2Sata<ReserveM2ScsiVq> {};
