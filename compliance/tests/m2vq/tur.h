// TEST UNIT READY in the VQ personality of the VRK-M2: TurM2ScsiVq over TurVrk3Vq, and
// TurM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/tur.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/tur.h"

class TurM2ScsiVq : public m2::TurM2Overrides<vq::ScsiLayer<TurVrk3Vq>> {
public:
    // The bus reset's unit attention, then the medium change's (06/28/00) with no command between.
    i16 UnitAttentionInitiators(ui16 n) override;
};

class TurM2SataVq : public TurM2Sata<TurM2ScsiVq> {};
