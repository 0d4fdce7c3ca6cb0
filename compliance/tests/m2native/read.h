// READ(6) on the VRK-M2: ReadM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/read.h"

namespace m2 {
extern const ProperLunRow kReadLun;
extern const generic::Row kReadSataReserved;

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class ReadM2Overrides : public Base {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kReadLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 Permutate64K(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::Permutate64K); }
    i16 Permutate512K(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::Permutate512K); }
    i16 ReadEod(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::ReadEod); }
};
}  // namespace m2

class ReadM2ScsiMorvale : public m2::ReadM2Overrides<m2::ScsiLayer<ReadVrk3Morvale>> {};

template <class Scsi>
class ReadM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override { return m2::SataReservedFields(this->Context(), n, m2::kReadSataReserved); }
    i16 FlagLink(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kReadSataReserved)); }
    // Over SATA the reads with SILI set are left out.
    i16 Permutate100(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES_PLAIN("cmd permutate 100"),
                       [](Steps& s) { Permutate100Body(s, false); });
    }
};

class ReadM2SataMorvale : public ReadM2Sata<ReadM2ScsiMorvale> {};
