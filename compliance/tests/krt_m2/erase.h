// ERASE in the KRT personality of the VRK-M2: EraseM2ScsiKrt over EraseVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/erase.h"
#include "compliance/tests/oem/plain.h"

class EraseM2ScsiKrt : public krt::ScsiLayer<EraseVrk3Krt> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kEraseLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 ImmediateBit(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::ImmediateBit); }
    i16 HardReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::HardReset); }
};
