// READ POSITION in the KRT personality of the VRK-M2: ReadposM2ScsiKrt over ReadposVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/readpos.h"
#include "compliance/tests/oem/plain.h"

class ReadposM2ScsiKrt : public krt::ScsiLayer<ReadposVrk3Krt> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kReadposLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};
