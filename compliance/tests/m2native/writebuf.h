// WRITE BUFFER on the VRK-M2: WritebufM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/writebuf.h"

namespace m2 {
extern const ProperLunRow kWritebufLun;
extern const generic::Row kWritebufSataReserved;
// The echo buffer of the present initiator: the word pattern from the initiator's number written
// and read back under ignored offsets and buffer ids, the parameter list lengths up to the capacity
// (multiples of 4 taken) and the capacity + 4 refused.
void WritebufEchoBody(Steps& s);

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class WritebufM2Overrides : public Base {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kWritebufLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 EchoBuffer(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("echo buffer mode"), m2::WritebufEchoBody);
    }
};
}  // namespace m2

class WritebufM2ScsiMorvale : public m2::WritebufM2Overrides<m2::ScsiLayer<WritebufVrk3Morvale>> {};

template <class Scsi>
class WritebufM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override {
        return m2::SataReservedFields(this->Context(), n, m2::kWritebufSataReserved);
    }
    i16 FlagLink(ui16 n) override {
        return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kWritebufSataReserved));
    }
};

class WritebufM2SataMorvale : public WritebufM2Sata<WritebufM2ScsiMorvale> {};
