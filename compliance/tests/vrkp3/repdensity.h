// REPORT DENSITY SUPPORT on the VRK-P3: its reserved fields walk, control vendor bits at number 2 and
// the 160 bytes of its three densities.
#pragma once

#include "compliance/tests/m2native/repdensity.h"
#include "compliance/tests/vrkp3/p3_layer.h"

class RepdensityP3Morvale : public p3::Layer<RepdensityM2ScsiMorvale, "Repdensity"> {
public:
    i16 RunSubTests(ui16* index) override { return RunList(kRunList, index); }
    i16 ReservedFields(ui16 n) override;
    i16 MediaBit(ui16 n) override;
    virtual i16 ControlVendorBits(ui16 n);

protected:
    static const SubTest<RepdensityP3Morvale> kRunList[6];
};
class RepdensityP3Vq : public p3::Vq<RepdensityP3Morvale> {};
