// READ ATTRIBUTE on the VRK-M2: ReadattribM2ScsiMorvale and the SATA layer over it. The command
// carries no LUN field: the proper LUN sub-test sends nothing.
#pragma once

#include "compliance/tests/m2native/vscc.h"
#include "compliance/tests/m2native/writeattrib.h"
#include "compliance/tests/native_b/readattrib.h"

namespace m2 {
extern const generic::Row kReadattribSataReserved;
// The attribute list lengths from every known identifier over a bridge that moves even counts.
void ReadattribAllocationBody(Steps& s);
// READ ATTRIBUTE over the SATA bridge: its refusals carry no sense-key specific bytes.
extern const attr::Command kSataReadAttribute;
}  // namespace m2

class ReadattribM2ScsiMorvale : public m2::ScsiLayer<ReadattribVrk3Morvale, m2::kVrk2Morvale> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kAttributeLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};

template <class Scsi, m2::PartitionLine kPartitionLine = m2::PartitionLine::None>
class ReadattribM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override {
        return m2::SataReservedFields(this->Context(), n, m2::kReadattribSataReserved);
    }
    i16 FlagLink(ui16 n) override {
        return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kReadattribSataReserved));
    }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kAttributeAllocationLines, m2::ReadattribAllocationBody);
    }
    i16 ServiceAction(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("service action"),
                       [](Steps& s) { attr::ServiceActionBody(s, m2::kSataReadAttribute); });
    }
    i16 VolumeNumber(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("volume number"),
                       [](Steps& s) { attr::VolumeBody(s, m2::kSataReadAttribute); });
    }
    i16 PartitionNumber(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("partition number"),
                       [](Steps& s) { attr::PartitionBody(s, m2::kSataReadAttribute, m2::PartitionValueLine(kPartitionLine)); });
    }
    i16 PartitionList(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES_PLAIN("serv. action parition list"),
                       [](Steps& s) { attr::PartitionListBody(s, m2::kSataReadAttribute); });
    }
    i16 AttributeValues(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kAttributeValueLines,
                       [](Steps& s) { attr::AttributeValuesBody(s, m2::kSataReadAttribute, true); });
    }
    i16 UnsupportedAttribute(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES_PLAIN("unsupported attribute"),
                       [](Steps& s) { attr::UnsupportedAttributeBody(s, m2::kSataReadAttribute); });
    }
};

class ReadattribM2SataMorvale : public ReadattribM2Sata<ReadattribM2ScsiMorvale> {};
