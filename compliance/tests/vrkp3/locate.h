// LOCATE(10) on the VRK-P3: its own reserved fields walk (byte 7 with a 400 s time-out) and control
// vendor bits at number 3.
#pragma once

#include "compliance/tests/m2native/locate.h"
#include "compliance/tests/vrkp3/p3_layer.h"

class LocateP3Morvale : public p3::Layer<LocateM2ScsiMorvale, "Locate"> {
public:
    i16 RunSubTests(ui16* index) override { return RunList(kRunList, index); }
    i16 ReservedFields(ui16 n) override;
    virtual i16 ControlVendorBits(ui16 n);

protected:
    static const SubTest<LocateP3Morvale> kRunList[11];
};
class LocateP3Vq : public p3::Vq<LocateP3Morvale> {};
