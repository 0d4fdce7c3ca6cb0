// RELEASE(6)/(10) on the VRK-P3: the inherited sub-tests, with the 3rd party test at number 12 and
// the functionality test at 13 (the VRK-M2 layer runs them the other way round).
#pragma once

#include "compliance/tests/m2native/release.h"
#include "compliance/tests/vrkp3/p3_layer.h"

class ReleaseP3Morvale : public p3::Layer<ReleaseM2ScsiMorvale, "Release"> {
public:
    i16 RunSubTests(ui16* index) override { return RunList(kRunList, index); }

protected:
    static const SubTest<ReleaseP3Morvale> kRunList[13];
};
class ReleaseP3Vq : public p3::Vq<ReleaseP3Morvale> {};
