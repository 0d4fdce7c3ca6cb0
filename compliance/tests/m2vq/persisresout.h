// PERSISTENT RESERVE OUT in the VQ personality of the VRK-M2: PersisresoutM2ScsiVq over PersisresoutVrk3Vq, and
// PersisresoutM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/persisresout.h"
#include "compliance/tests/krt_m2/sata_persisresout.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/persisresout.h"

class PersisresoutM2ScsiVq : public vq::ScsiLayer<PersisresoutVrk3Vq, vq::kVrk3Vq, m2::kScsiExeProgram> {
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

// Over SATA the class only waits for the drive; its banner names the maker's personality, as the
// KRT one's does.
class PersisresoutM2SataVq : public krt::NativeBanner<PersisresoutM2Sata<PersisresoutM2ScsiVq>> {};
