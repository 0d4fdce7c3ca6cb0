// READ BLOCK LIMITS on the VRK-P3: its reserved fields walk, control vendor bits at number 3 and the
// drive's limits (00 FFFFFC 0004).
#pragma once

#include "compliance/tests/m2native/readblk.h"
#include "compliance/tests/vrkp3/p3_layer.h"

class ReadblkP3Morvale : public p3::Layer<ReadblkM2ScsiMorvale, "Readblk"> {
public:
    i16 RunSubTests(ui16* index) override { return RunList(kRunList, index); }
    i16 ReservedFields(ui16 n) override;
    i16 DefaultResponse(ui16 n) override;
    virtual i16 ControlVendorBits(ui16 n);

protected:
    static const SubTest<ReadblkP3Morvale> kRunList[6];
};
class ReadblkP3Vq : public p3::Vq<ReadblkP3Morvale> {};
