// READ BLOCK LIMITS on the VRK-M2: ReadblkM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/readblk.h"

namespace m2 {
extern const ProperLunRow kReadblkLun;
extern const generic::Row kReadblkSataReserved;
}  // namespace m2

class ReadblkM2ScsiMorvale : public m2::ScsiLayer<ReadblkVrk3Morvale> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kReadblkLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};

template <class Scsi>
class ReadblkM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override { return m2::SataReservedFields(this->Context(), n, m2::kReadblkSataReserved); }
    i16 FlagLink(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kReadblkSataReserved)); }
};

class ReadblkM2SataMorvale : public ReadblkM2Sata<ReadblkM2ScsiMorvale> {};
