// WRITE BUFFER in the Brix personality of the VRK-M2: WritebufM2ScsiBrix over the generation-3 Brix
// class and WritebufM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/writebuf.h"
#include "compliance/tests/oem/plain.h"

class WritebufM2ScsiBrix : public brix::ScsiLayer<WritebufVrk3Brix> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kWritebufLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 EchoBuffer(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("echo buffer mode"), m2::WritebufEchoBody);
    }
};

class WritebufM2SataBrix : public WritebufM2Sata<WritebufM2ScsiBrix> {};
