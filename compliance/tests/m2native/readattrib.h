// READ ATTRIBUTE on the VRK-M2: ReadattribM2ScsiMorvale and the SATA layer over it. The command
// carries no LUN field: the proper LUN sub-test sends nothing.
#pragma once

#include "compliance/tests/m2native/writeattrib.h"
#include "compliance/tests/native_b/readattrib.h"

namespace m2 {
extern const generic::Row kReadattribSataReserved;
// The attribute list lengths from every known identifier over a bridge that moves even counts.
void ReadattribAllocationBody(Steps& s);
}  // namespace m2

class ReadattribM2ScsiMorvale : public m2::ScsiLayer<ReadattribVrk3Morvale, m2::kVrk2Morvale> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kAttributeLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};

template <class Scsi>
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
};

class ReadattribM2SataMorvale : public ReadattribM2Sata<ReadattribM2ScsiMorvale> {};
