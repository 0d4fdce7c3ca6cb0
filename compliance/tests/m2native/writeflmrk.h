// WRITE FILEMARKS on the VRK-M2: WriteflmrkM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/writeflmrk.h"

namespace m2 {
extern const ProperLunRow kWriteflmrkLun;
extern const generic::Row kWriteflmrkSataReserved;

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class WriteflmrkM2Overrides : public Base {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kWriteflmrkLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 HardReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::HardReset); }
};
}  // namespace m2

class WriteflmrkM2ScsiMorvale : public m2::WriteflmrkM2Overrides<m2::ScsiLayer<WriteflmrkVrk3Morvale>> {};

template <class Scsi>
class WriteflmrkM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override {
        return m2::SataReservedFields(this->Context(), n, m2::kWriteflmrkSataReserved);
    }
    i16 FlagLink(ui16 n) override {
        return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kWriteflmrkSataReserved));
    }
};

class WriteflmrkM2SataMorvale : public WriteflmrkM2Sata<WriteflmrkM2ScsiMorvale> {};
