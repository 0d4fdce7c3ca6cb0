// WRITE(6) on the VRK-M2: WriteM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/write.h"

namespace m2 {
extern const ProperLunRow kWriteLun;
extern const generic::Row kWriteSataReserved;
// The transfer lengths of the F-bit tests on this drive: bounded by the adapter's maximum
// transfer, the odd variable lengths from 3.
TransferLengthForm WriteLengths();
constexpr SubTestLines kFixedLengthLines{"Validating xfer length, F-bit set test",
                                         " - Passed validation xfer length, F-bit bit set test",
                                         " - Failed validation xfer length, F-bit set test"};
constexpr SubTestLines kVariableLengthLines{"Validating xfer length, F-bit reset test",
                                            " - Passed validation xfer length, F-bit reset test",
                                            " - Failed validation xfer length, F-bit reset test"};

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class WriteM2Overrides : public Base {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kWriteLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 HardReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::HardReset); }
    i16 FixedLength(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kFixedLengthLines,
                       [](Steps& s) { FixedLengthBody(s, m2::WriteLengths()); });
    }
    i16 VariableLength(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kVariableLengthLines,
                       [](Steps& s) { VariableLengthBody(s, m2::WriteLengths()); });
    }
};
}  // namespace m2

class WriteM2ScsiMorvale : public m2::WriteM2Overrides<m2::ScsiLayer<WriteVrk3Morvale>> {};

template <class Scsi>
class WriteM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override { return m2::SataReservedFields(this->Context(), n, m2::kWriteSataReserved); }
    i16 FlagLink(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kWriteSataReserved)); }
};

class WriteM2SataMorvale : public WriteM2Sata<WriteM2ScsiMorvale> {};
