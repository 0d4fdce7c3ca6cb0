// WRITE(6) in the KRT personality of the VRK-M2: WriteM2ScsiKrt over WriteVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/write.h"
#include "compliance/tests/oem/plain.h"

class WriteM2ScsiKrt : public krt::ScsiLayer<WriteVrk3Krt> {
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
