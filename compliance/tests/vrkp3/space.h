// SPACE(6) on the VRK-P3: its reserved fields walk, control vendor bits at number 3 and its own count
// field test at number 7.
#pragma once

#include "compliance/tests/m2native/space.h"
#include "compliance/tests/vrkp3/p3_layer.h"

class SpaceP3Morvale : public p3::Layer<SpaceM2ScsiMorvale, "Space"> {
public:
    i16 RunSubTests(ui16* index) override { return RunList(kRunList, index); }
    i16 ReservedFields(ui16 n) override;
    i16 CountField(ui16 n) override;
    virtual i16 ControlVendorBits(ui16 n);

protected:
    static const SubTest<SpaceP3Morvale> kRunList[11];
};
class SpaceP3Vq : public p3::Vq<SpaceP3Morvale> {};
