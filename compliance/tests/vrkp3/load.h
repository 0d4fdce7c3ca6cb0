// LOAD UNLOAD on the VRK-P3: its reserved fields walk (LOAD set), control vendor bits (refused), the
// byte 4 bits and the immediate bit timings.
#pragma once

#include "compliance/tests/m2native/load.h"
#include "compliance/tests/vrkp3/p3_layer.h"

class LoadP3Morvale : public p3::Layer<LoadM2ScsiMorvale, "Load"> {
public:
    i16 RunSubTests(ui16* index) override { return RunList(kRunList, index); }
    i16 ReservedFields(ui16 n) override;
    i16 Byte4Bits(ui16 n) override;
    i16 ImmediateBit(ui16 n) override;
    virtual i16 ControlVendorBits(ui16 n);

protected:
    static const SubTest<LoadP3Morvale> kRunList[10];
};
class LoadP3Vq : public p3::Vq<LoadP3Morvale> {};
