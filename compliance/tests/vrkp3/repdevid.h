// REPORT DEVICE IDENTIFIER on the VRK-P3: control vendor bits at number 2 and its own service
// action walk; the run starts with an empty device identifier.
#pragma once

#include "compliance/tests/m2native/repdevid.h"
#include "compliance/tests/vrkp3/p3_layer.h"

class RepdevidP3Morvale : public p3::Layer<RepdevidM2ScsiMorvale, "Repdevid"> {
public:
    i16 RunSubTests(ui16* index) override { return RunList(kRunList, index, p3::Prep::ZeroDeviceId); }
    i16 ServiceAction(ui16 n) override;
    virtual i16 ControlVendorBits(ui16 n);

protected:
    static const SubTest<RepdevidP3Morvale> kRunList[6];
};
class RepdevidP3Vq : public p3::Vq<RepdevidP3Morvale> {};
