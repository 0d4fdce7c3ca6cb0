// WRITE FILEMARKS on the VRK-P3: its own reserved fields walk, control vendor bits (refused) and
// flush test; number 3 runs the control vendor bits in place of the unused bits.
#pragma once

#include "compliance/tests/m2native/writeflmrk.h"
#include "compliance/tests/vrkp3/p3_layer.h"

class WriteflmrkP3Morvale : public p3::Layer<WriteflmrkM2ScsiMorvale, "Writeflmrk"> {
public:
    i16 RunSubTests(ui16* index) override { return RunList(kRunList, index); }
    i16 ReservedFields(ui16 n) override;
    i16 FlushData(ui16 n) override;
    virtual i16 ControlVendorBits(ui16 n);

protected:
    static const SubTest<WriteflmrkP3Morvale> kRunList[9];
};
class WriteflmrkP3Vq : public p3::Vq<WriteflmrkP3Morvale> {};
