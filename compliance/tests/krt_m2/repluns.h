// REPORT LUNS in the KRT personality of the VRK-M2: ReplunsM2ScsiKrt over ReplunsVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/repluns.h"
#include "compliance/tests/oem/plain.h"

class ReplunsM2ScsiKrt : public krt::ScsiLayer<ReplunsVrk3Krt> {
public:
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::ReplunsAllocationBody(s, m2::Rule::Exact); });
    }
};
