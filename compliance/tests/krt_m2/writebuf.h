// WRITE BUFFER in the KRT personality of the VRK-M2: WritebufM2ScsiKrt over WritebufVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/writebuf.h"
#include "compliance/tests/oem/plain.h"

class WritebufM2ScsiKrt : public krt::ScsiLayer<WritebufVrk3Krt> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kWritebufLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 EchoBuffer(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("echo buffer mode"), m2::WritebufEchoBody);
    }
};
