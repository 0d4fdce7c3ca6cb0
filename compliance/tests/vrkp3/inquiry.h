// INQUIRY on the VRK-P3: its reserved fields walk, the six vital product data pages, the allocation
// length, control vendor bits at number 6, the standard data and every page against the class's
// validation file (page 0xB0 declared anew).
#pragma once

#include "compliance/tests/m2native/inquiry.h"
#include "compliance/tests/vrkp3/p3_layer.h"

class InquiryP3Morvale : public p3::Layer<InquiryM2ScsiMorvale, "Inquiry"> {
public:
    i16 RunSubTests(ui16* index) override { return RunList(kRunList, index); }
    i16 ReservedFields(ui16 n) override;
    i16 PageCodes(ui16 n) override;
    i16 AllocationLength(ui16 n) override;
    i16 BitField(ui16 n) override;
    i16 DefaultResponse(ui16 n) override;
    i16 Page00(ui16 n) override;
    i16 Page80(ui16 n) override;
    i16 Page83(ui16 n) override;
    i16 PageC0(ui16 n) override;
    i16 PageC1(ui16 n) override;
    virtual i16 PageB0(ui16 n);
    virtual i16 ControlVendorBits(ui16 n);

protected:
    static const SubTest<InquiryP3Morvale> kRunList[16];
};
class InquiryP3Vq : public p3::Vq<InquiryP3Morvale> {};
