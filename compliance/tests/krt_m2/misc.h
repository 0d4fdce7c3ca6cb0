// The miscellaneous drive behaviours in the KRT personality of the VRK-M2: MiscM2ScsiKrt over
// MiscVrk3Krt, which keeps the KRT intermediate status test (37); its clean bit test (36) is the
// KRT drive's own, on the host's own initiator.
#pragma once

#include "compliance/tests/krt_m2/krt_bodies.h"
#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/misc.h"
#include "compliance/tests/oem/misc.h"

class MiscM2ScsiKrt : public krt::ScsiLayer<MiscVrk3Krt> {
public:
    i16 UnsupportedCommands(ui16 n) override {
        return m2::Run(Context(), n, m2::kUnsupportedLines, [](Steps& s) { m2::MiscUnsupportedBody(s, 3); });
    }
    i16 UniqueLun(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::UniqueLun); }
    i16 Reselection(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::Reselection); }
    i16 SuspectReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::SuspectReset); }
    i16 ExhaustiveResets(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::ExhaustiveResets); }
    i16 CleanBitOnModePage(ui16 n) override { return krt::CleanBitOnModePage(Context(), n); }
};
