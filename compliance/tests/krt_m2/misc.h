// The miscellaneous drive behaviours in the KRT personality of the VRK-M2: MiscM2ScsiKrt over
// MiscVrk3Krt, which keeps the KRT intermediate status test (37); its clean bit test (36) is the
// KRT drive's own, on the host's own initiator.
#pragma once

#include "compliance/tests/krt_m2/krt_bodies.h"
#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/misc.h"
#include "compliance/tests/oem/misc.h"

class MiscM2ScsiKrt : public m2::MiscM2Overrides<krt::ScsiLayer<MiscVrk3Krt>> {
public:
    i16 CleanBitOnModePage(ui16 n) override { return krt::CleanBitOnModePage(Context(), n); }
};
