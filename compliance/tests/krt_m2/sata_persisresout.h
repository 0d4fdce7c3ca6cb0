// PERSISTENT RESERVE OUT in the KRT personality of the VRK-M2 over SATA: PersisresoutM2SataKrt, the
// native SATA layer over PersisresoutM2ScsiKrt. Persistent reservations do not pass the SATA bridge:
// the run only waits for the medium (no repair code is removed, no sub-test runs), and the banner
// names the native personality.
#pragma once

#include "compliance/tests/krt_m2/persisresout.h"

namespace krt {

// The persistent reservation classes' banner: "/ SATA /" with the native configuration line.
template <class Sata>
class NativeBanner : public Sata {
public:
    CString PrintHeader() override { return this->NativeHeader(m2::kSataProgram, m2::kVrk3Morvale); }
};

}  // namespace krt

class PersisresoutM2SataKrt : public krt::NativeBanner<PersisresoutM2Sata<PersisresoutM2ScsiKrt>> {};
