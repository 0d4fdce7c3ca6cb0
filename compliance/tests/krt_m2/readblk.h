// READ BLOCK LIMITS in the KRT personality of the VRK-M2: ReadblkM2ScsiKrt over ReadblkVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/readblk.h"
#include "compliance/tests/oem/plain.h"

class ReadblkM2ScsiKrt : public krt::ScsiLayer<ReadblkVrk3Krt> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kReadblkLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};
