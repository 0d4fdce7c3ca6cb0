// TEST UNIT READY in the Brix personality of the VRK-M2: TurM2ScsiBrix over the generation-3 Brix
// class and TurM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/tur.h"
#include "compliance/tests/oem/tur.h"

class TurM2ScsiBrix : public m2::TurM2Overrides<brix::ScsiLayer<TurVrk3Brix>> {
public:
    i16 UnitAttentionInitiators(ui16 n) override {
        return m2::Run(Context(), n, m2::kUnitAttentionLines, m2::TurUnitAttentionBody);
    }
};

class TurM2SataBrix : public TurM2Sata<TurM2ScsiBrix> {};
