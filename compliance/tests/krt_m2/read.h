// READ(6) in the KRT personality of the VRK-M2: ReadM2ScsiKrt over ReadVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/read.h"
#include "compliance/tests/oem/plain.h"

class ReadM2ScsiKrt : public krt::ScsiLayer<ReadVrk3Krt> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kReadLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 Permutate64K(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::Permutate64K); }
    i16 Permutate512K(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::Permutate512K); }
    i16 ReadEod(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::ReadEod); }
};
