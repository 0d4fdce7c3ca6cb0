// SET DEVICE IDENTIFIER on the VRK-P3: control vendor bits at number 2, its service actions and its
// parameter list lengths (kept through a reset); the run starts from an empty identifier.
#pragma once

#include "compliance/tests/m2native/setdevid.h"
#include "compliance/tests/vrkp3/p3_layer.h"

class SetdevidP3Morvale : public p3::Layer<SetdevidM2ScsiMorvale, "Setdevid"> {
public:
    i16 RunSubTests(ui16* index) override { return RunList(kRunList, index, p3::Prep::ZeroDeviceId); }
    i16 ServiceAction(ui16 n) override;
    i16 ParamListLength(ui16 n) override;
    virtual i16 ControlVendorBits(ui16 n);

protected:
    static const SubTest<SetdevidP3Morvale> kRunList[6];
};
class SetdevidP3Vq : public p3::Vq<SetdevidP3Morvale> {};
