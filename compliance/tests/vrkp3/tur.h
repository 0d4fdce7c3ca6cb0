// TEST UNIT READY on the VRK-P3: its reserved fields walk, control vendor bits at number 3 and the unit
// attention after a reset (6/29/03).
#pragma once

#include "compliance/tests/m2native/tur.h"
#include "compliance/tests/vrkp3/p3_layer.h"

class TurP3Morvale : public p3::Layer<TurM2ScsiMorvale, "Tur"> {
public:
    i16 RunSubTests(ui16* index) override { return RunList(kRunList, index); }
    i16 ReservedFields(ui16 n) override;
    i16 UnitAttentionInitiators(ui16 n) override;
    virtual i16 ControlVendorBits(ui16 n);

protected:
    static const SubTest<TurP3Morvale> kRunList[6];
};
class TurP3Vq : public p3::Vq<TurP3Morvale> {};
