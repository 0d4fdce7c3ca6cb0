// REWIND on the VRK-P3: control vendor bits at number 3 and its own immediate bit test (the
// timings of a rewind from after 2 GB of data).
#pragma once

#include "compliance/tests/m2native/rewind.h"
#include "compliance/tests/vrkp3/p3_layer.h"

class RewindP3Morvale : public p3::Layer<RewindM2ScsiMorvale, "Rewind"> {
public:
    i16 RunSubTests(ui16* index) override { return RunList(kRunList, index); }
    i16 ImmediateBit(ui16 n) override;
    virtual i16 ControlVendorBits(ui16 n);

protected:
    static const SubTest<RewindP3Morvale> kRunList[7];
};
class RewindP3Vq : public p3::Vq<RewindP3Morvale> {};
