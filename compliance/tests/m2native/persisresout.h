// PERSISTENT RESERVE OUT on the VRK-M2: PersisresoutM2ScsiMorvale and the SATA layer over it, which
// only waits for the drive (persistent reservations are not offered over the SATA bridge).
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/persisresout.h"

namespace m2 {
// Every parameter list length but 1 and 24, up to 32,768, refused (05/1A/00 at byte 7 bit 7); then
// every registration and reservation cleared.
void PersisresoutListLengthBody(Steps& s);

// The runner of the SATA persistent reservation classes, whatever the index: the media wait, no
// sub-test, the missed error check.
template <class Scsi>
class WaitOnlyLayer : public SataLayer<Scsi> {
public:
    i16 RunSubTests(ui16*) override {
        if (this->utils->WaitMediaReady(NativeTest::kMediaWaitMs, 1, NativeTest::kWrittenMedia) == 1) return 1;
        return this->MissedErrorCheck();
    }
};

// The overrides every personality's SCSI class shares, over that personality's SCSI layer: the
// persistent reservation sub-tests do not map onto the simulated tester; the parameter list
// length walk runs.
template <class Base>
class PersisresoutM2Overrides : public Base {
public:
    i16 FlagLink(ui16 n) override { return NotMappedTest(*this, n, NotMapped::FlagLink); }
    i16 AllocationLength(ui16 n) override {
        return Run(this->Context(), n, VRK_SUB_TEST_LINES("allocation length"), PersisresoutListLengthBody);
    }
    i16 Aptpl(ui16 n) override { return NotMappedTest(*this, n, NotMapped::Aptpl); }
    i16 ReserveKey(ui16 n) override { return NotMappedTest(*this, n, NotMapped::ReserveKey); }
    i16 ServiceActionKey(ui16 n) override { return NotMappedTest(*this, n, NotMapped::ServiceActionKey); }
    i16 TypeFunction(ui16 n) override { return NotMappedTest(*this, n, NotMapped::TypeFunction); }
    i16 RegisterFunction(ui16 n) override { return NotMappedTest(*this, n, NotMapped::RegisterFunction); }
    i16 RegisterIgnoreFunction(ui16 n) override { return NotMappedTest(*this, n, NotMapped::RegisterIgnoreFunction); }
    i16 ReserveFunction(ui16 n) override { return NotMappedTest(*this, n, NotMapped::ReserveFunction); }
    i16 ReleaseFunction(ui16 n) override { return NotMappedTest(*this, n, NotMapped::ReleaseFunction); }
    i16 ClearFunction(ui16 n) override { return NotMappedTest(*this, n, NotMapped::ClearFunction); }
    i16 PreemptFunction(ui16 n) override { return NotMappedTest(*this, n, NotMapped::PreemptFunction); }
    i16 PreemptClearFunction(ui16 n) override { return NotMappedTest(*this, n, NotMapped::PreemptClearFunction); }
    i16 CommandsUnderReservation(ui16 n) override {
        return NotMappedTest(*this, n, NotMapped::CommandsUnderReservation);
    }
};
}  // namespace m2

class PersisresoutM2ScsiMorvale
    : public m2::PersisresoutM2Overrides<
          m2::ScsiLayer<PersisresoutVrk3Morvale, m2::kVrk3Morvale, m2::kScsiExeProgram>> {};

// The SATA layer's banner names no ".exe".
template <class Scsi>
class PersisresoutM2Sata : public m2::WaitOnlyLayer<Scsi> {};

class PersisresoutM2SataMorvale : public PersisresoutM2Sata<PersisresoutM2ScsiMorvale> {};
