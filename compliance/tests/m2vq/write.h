// WRITE(6) in the VQ personality of the VRK-M2: WriteM2ScsiVq over WriteVrk3Vq, and
// WriteM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/write.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class WriteM2ScsiVq : public vq::ScsiLayer<WriteVrk3Vq> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kWriteLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 HardReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::HardReset); }
    i16 FixedLength(ui16 n) override {
        return m2::Run(Context(), n, m2::kFixedLengthLines, [](Steps& s) { FixedLengthBody(s, m2::WriteLengths()); });
    }
    i16 VariableLength(ui16 n) override {
        return m2::Run(Context(), n, m2::kVariableLengthLines,
                       [](Steps& s) { VariableLengthBody(s, m2::WriteLengths()); });
    }
};

class WriteM2SataVq : public WriteM2Sata<WriteM2ScsiVq> {};
