// PERSISTENT RESERVE OUT in the Brix personality of the VRK-M2: PersisresoutM2ScsiBrix over the generation-3 Brix
// class and PersisresoutM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/persisresout.h"
#include "compliance/tests/oem/persisresout.h"

class PersisresoutM2ScsiBrix : public brix::ScsiLayer<PersisresoutVrk3Brix, brix::kVrk3Brix, m2::kScsiExeProgram> {
public:
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"), m2::PersisresoutListLengthBody);
    }
    i16 Aptpl(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::Aptpl); }
    i16 ReserveKey(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::ReserveKey); }
    i16 ServiceActionKey(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::ServiceActionKey); }
    i16 TypeFunction(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::TypeFunction); }
    i16 RegisterFunction(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::RegisterFunction); }
    i16 RegisterIgnoreFunction(ui16 n) override {
        return m2::NotMappedTest(*this, n, m2::NotMapped::RegisterIgnoreFunction);
    }
    i16 ReserveFunction(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::ReserveFunction); }
    i16 ReleaseFunction(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::ReleaseFunction); }
    i16 ClearFunction(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::ClearFunction); }
    i16 PreemptFunction(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::PreemptFunction); }
    i16 PreemptClearFunction(ui16 n) override {
        return m2::NotMappedTest(*this, n, m2::NotMapped::PreemptClearFunction);
    }
    i16 CommandsUnderReservation(ui16 n) override {
        return m2::NotMappedTest(*this, n, m2::NotMapped::CommandsUnderReservation);
    }
};

class PersisresoutM2SataBrix : public brix::MorvaleBanner<PersisresoutM2Sata<PersisresoutM2ScsiBrix>> {};
