// WRITE(6) on the VRK-P3: its reserved fields walk, control vendor bits at number 3, the write-delay flush
// test and its own transfer length tests in fixed and variable mode.
#pragma once

#include "compliance/tests/m2native/write.h"
#include "compliance/tests/vrkp3/p3_layer.h"

class WriteP3Morvale : public p3::Layer<WriteM2ScsiMorvale, "Write"> {
public:
    i16 RunSubTests(ui16* index) override { return RunList(kRunList, index); }
    i16 ReservedFields(ui16 n) override;
    i16 FlushData(ui16 n) override;
    i16 FixedLength(ui16 n) override;
    i16 VariableLength(ui16 n) override;
    virtual i16 ControlVendorBits(ui16 n);

protected:
    static const SubTest<WriteP3Morvale> kRunList[8];
};
class WriteP3Vq : public p3::Vq<WriteP3Morvale> {};
