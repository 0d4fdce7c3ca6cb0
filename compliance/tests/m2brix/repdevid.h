// REPORT DEVICE IDENTIFIER in the Brix personality of the VRK-M2: RepdevidM2ScsiBrix over the generation-3 Brix
// class and RepdevidM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/repdevid.h"
#include "compliance/tests/oem/plain.h"

class RepdevidM2ScsiBrix : public brix::ScsiLayer<RepdevidVrk3Brix> {
public:
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 AllocLength(ui16 n) override {
        return m2::Run(Context(), n, m2::kRepdevidAllocationLines,
                       [](Steps& s) { m2::RepdevidAllocationBody(s, m2::Rule::Exact); });
    }
};

class RepdevidM2SataBrix : public RepdevidM2Sata<RepdevidM2ScsiBrix> {};
