// ERASE on the VRK-P3: its reserved fields walk, control vendor bits at number 3, the long bit at BOT,
// ERASE away from BOT and the long immediate erase's timing.
#pragma once

#include "compliance/tests/m2native/erase.h"
#include "compliance/tests/vrkp3/p3_layer.h"

class EraseP3Morvale : public p3::Layer<EraseM2ScsiMorvale, "Erase"> {
public:
    i16 RunSubTests(ui16* index) override { return RunList(kRunList, index); }
    i16 ReservedFields(ui16 n) override;
    i16 LongBit(ui16 n) override;
    i16 AwayFromBot(ui16 n) override;
    virtual i16 ControlVendorBits(ui16 n);
    virtual i16 ImmediateBitErase(ui16 n);

protected:
    static const SubTest<EraseP3Morvale> kRunList[10];
};
class EraseP3Vq : public p3::Vq<EraseP3Morvale> {};
