// READ ATTRIBUTE on the VRK-P3: every sub-test but flag & link and the hard reset is the layer's
// own, over the drive's 40-attribute table, with the list lengths from attrSizer (an attrListSizer
// on the test's own utilitiesHvrk).
#pragma once

#include "compliance/framework/utilities_family.h"
#include "compliance/tests/m2native/readattrib.h"
#include "compliance/tests/vrkp3/p3_layer.h"

class ReadattribP3Morvale : public p3::Layer<ReadattribM2ScsiMorvale, "Readattrib"> {
public:
    ReadattribP3Morvale();
    ~ReadattribP3Morvale() override;
    i16 RunSubTests(ui16* index) override { return RunList(kRunList, index); }
    i16 ProperLun(ui16 n) override;
    i16 ReservedFields(ui16 n) override;
    i16 FlushData(ui16 n) override;
    i16 ServiceAction(ui16 n) override;
    i16 VolumeNumber(ui16 n) override;
    i16 PartitionNumber(ui16 n) override;
    i16 VolumeList(ui16 n) override;
    i16 PartitionList(ui16 n) override;
    i16 AttributeList(ui16 n) override;
    i16 AttributeValues(ui16 n) override;
    i16 AllocationLength(ui16 n) override;
    i16 UnsupportedAttribute(ui16 n) override;
    i16 DeviceAttributes(ui16 n) override;
    i16 MediumAttributes(ui16 n) override;
    virtual i16 ControlVendorBits(ui16 n);

    attrListSizer* attrSizer = nullptr;

protected:
    static const SubTest<ReadattribP3Morvale> kRunList[16];
};
class ReadattribP3Vq : public p3::Vq<ReadattribP3Morvale> {};
