// READ POSITION on the VRK-M2: ReadposM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/readpos.h"

namespace m2 {
extern const ProperLunRow kReadposLun;
extern const generic::Row kReadposSataReserved;
}  // namespace m2

class ReadposM2ScsiMorvale : public m2::ScsiLayer<ReadposVrk3Morvale> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kReadposLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};

template <class Scsi>
class ReadposM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override { return m2::SataReservedFields(this->Context(), n, m2::kReadposSataReserved); }
    i16 FlagLink(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kReadposSataReserved)); }
};

class ReadposM2SataMorvale : public ReadposM2Sata<ReadposM2ScsiMorvale> {};
