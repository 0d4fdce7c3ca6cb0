// The miscellaneous tests in the Brix personality of the VRK-M2: MiscM2ScsiBrix over the generation-3 Brix
// class and MiscM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/misc.h"
#include "compliance/tests/oem/misc.h"

class MiscM2ScsiBrix : public brix::ScsiLayer<MiscVrk3Brix> {
public:
    i16 UnsupportedCommands(ui16 n) override {
        return m2::Run(Context(), n, m2::kUnsupportedLines, [](Steps& s) { m2::MiscUnsupportedBody(s, 3); });
    }
    i16 UniqueLun(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::UniqueLun); }
    i16 Reselection(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::Reselection); }
    i16 SuspectReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::SuspectReset); }
    i16 ExhaustiveResets(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::ExhaustiveResets); }
};

class MiscM2SataBrix : public MiscM2Sata<MiscM2ScsiBrix> {};
