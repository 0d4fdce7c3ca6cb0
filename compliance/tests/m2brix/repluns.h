// REPORT LUNS in the Brix personality of the VRK-M2: ReplunsM2ScsiBrix over the generation-3 Brix
// class and ReplunsM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/repluns.h"
#include "compliance/tests/oem/plain.h"

class ReplunsM2ScsiBrix : public brix::ScsiLayer<ReplunsVrk3Brix> {
public:
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::ReplunsAllocationBody(s, m2::Rule::Exact); });
    }
};

class ReplunsM2SataBrix : public ReplunsM2Sata<ReplunsM2ScsiBrix> {};
