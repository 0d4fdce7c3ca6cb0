// WRITE BUFFER in the VQ personality of the VRK-M2: WritebufM2ScsiVq over WritebufVrk3Vq, and
// WritebufM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/writebuf.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class WritebufM2ScsiVq : public vq::ScsiLayer<WritebufVrk3Vq> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kWritebufLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 EchoBuffer(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("echo buffer mode"), m2::WritebufEchoBody);
    }
};

class WritebufM2SataVq : public WritebufM2Sata<WritebufM2ScsiVq> {};
