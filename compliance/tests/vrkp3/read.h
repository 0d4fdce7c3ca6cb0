// READ(6) on the VRK-P3: its reserved fields walk, control vendor bits at number 3 and its own length
// permutations of 100-byte and 16 KiB blocks (numbers 5 and 6).
#pragma once

#include "compliance/tests/m2native/read.h"
#include "compliance/tests/vrkp3/p3_layer.h"

class ReadP3Morvale : public p3::Layer<ReadM2ScsiMorvale, "Read"> {
public:
    i16 RunSubTests(ui16* index) override { return RunList(kRunList, index); }
    i16 ReservedFields(ui16 n) override;
    i16 Permutate100(ui16 n) override;
    virtual i16 ControlVendorBits(ui16 n);
    virtual i16 Permutate16K(ui16 n);

protected:
    static const SubTest<ReadP3Morvale> kRunList[11];
};
class ReadP3Vq : public p3::Vq<ReadP3Morvale> {};
