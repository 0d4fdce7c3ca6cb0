// The miscellaneous drive behaviours in the VQ personality of the VRK-M2: MiscM2ScsiVq over MiscVrk3Vq, and
// MiscM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/misc.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/misc.h"

class MiscM2ScsiVq : public vq::ScsiLayer<MiscVrk3Vq> {
public:
    i16 UnsupportedCommands(ui16 n) override {
        return m2::Run(Context(), n, m2::kUnsupportedLines, [](Steps& s) { m2::MiscUnsupportedBody(s, 3); });
    }
    i16 UniqueLun(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::UniqueLun); }
    i16 Reselection(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::Reselection); }
    i16 SuspectReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::SuspectReset); }
    i16 ExhaustiveResets(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::ExhaustiveResets); }
};

class MiscM2SataVq : public MiscM2Sata<MiscM2ScsiVq> {};
