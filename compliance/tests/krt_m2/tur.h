// TEST UNIT READY in the KRT personality of the VRK-M2: TurM2ScsiKrt over TurVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/tur.h"
#include "compliance/tests/oem/tur.h"

class TurM2ScsiKrt : public m2::TurM2Overrides<krt::ScsiLayer<TurVrk3Krt>> {
public:
    i16 UnitAttentionInitiators(ui16 n) override {
        return m2::Run(Context(), n, m2::kUnitAttentionLines, m2::TurUnitAttentionBody);
    }
};
