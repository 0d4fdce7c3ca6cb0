// REPORT DEVICE IDENTIFIER in the KRT personality of the VRK-M2: RepdevidM2ScsiKrt over RepdevidVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/repdevid.h"
#include "compliance/tests/oem/plain.h"

class RepdevidM2ScsiKrt : public m2::RepdevidM2Overrides<krt::ScsiLayer<RepdevidVrk3Krt>> {
public:
    i16 AllocLength(ui16 n) override {
        return m2::Run(Context(), n, m2::kRepdevidAllocationLines, [](Steps& s) { m2::RepdevidAllocationBody(s, m2::Rule::Exact); });
    }
};
