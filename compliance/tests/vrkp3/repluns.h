// REPORT LUNS on the VRK-P3: control vendor bits at number 2 and its own allocation length sweep.
#pragma once

#include "compliance/tests/m2native/repluns.h"
#include "compliance/tests/vrkp3/p3_layer.h"

class ReplunsP3Morvale : public p3::Layer<ReplunsM2ScsiMorvale, "Repluns"> {
public:
    i16 RunSubTests(ui16* index) override { return RunList(kRunList, index); }
    i16 AllocationLength(ui16 n) override;
    virtual i16 ControlVendorBits(ui16 n);

protected:
    static const SubTest<ReplunsP3Morvale> kRunList[6];
};
class ReplunsP3Vq : public p3::Vq<ReplunsP3Morvale> {};
