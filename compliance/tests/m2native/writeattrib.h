// WRITE ATTRIBUTE on the VRK-M2: WriteattribM2ScsiMorvale and the SATA layer over it. The attribute
// commands carry no LUN field: the proper LUN sub-test sends nothing.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/writeattrib.h"

namespace m2 {
extern const ProperLunRow kAttributeLun;  // no command
extern const generic::Row kWriteattribSataReserved;
// The lines of the attribute list allocation length sub-tests of 0xCC and READ ATTRIBUTE.
constexpr SubTestLines kAttributeAllocationLines{"Validating alloc. length test", " - Passed validation alloc. length test",
                                                 " - Failed validation alloc. length test"};
}  // namespace m2

class WriteattribM2ScsiMorvale : public m2::ScsiLayer<WriteattribVrk3Morvale, m2::kVrk2Morvale> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kAttributeLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};

template <class Scsi>
class WriteattribM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override {
        return m2::SataReservedFields(this->Context(), n, m2::kWriteattribSataReserved);
    }
    i16 FlagLink(ui16 n) override {
        return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kWriteattribSataReserved));
    }
};

class WriteattribM2SataMorvale : public WriteattribM2Sata<WriteattribM2ScsiMorvale> {};
