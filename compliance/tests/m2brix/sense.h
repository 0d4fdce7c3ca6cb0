// REQUEST SENSE in the Brix personality of the VRK-M2: SenseM2ScsiBrix over the generation-3 Brix
// class and SenseM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/sense.h"
#include "compliance/tests/oem/sense.h"

class SenseM2ScsiBrix : public brix::ScsiLayer<SenseVrk3Brix> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kSenseLun); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::SenseAllocationBody(s, m2::Rule::Exact); });
    }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};

class SenseM2SataBrix : public SenseM2Sata<SenseM2ScsiBrix> {};
