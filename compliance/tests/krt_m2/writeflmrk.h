// WRITE FILEMARKS in the KRT personality of the VRK-M2: WriteflmrkM2ScsiKrt over WriteflmrkVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/writeflmrk.h"
#include "compliance/tests/oem/plain.h"

class WriteflmrkM2ScsiKrt : public krt::ScsiLayer<WriteflmrkVrk3Krt> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kWriteflmrkLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 HardReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::HardReset); }
};
