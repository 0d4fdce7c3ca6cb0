// READ BUFFER in the VQ personality of the VRK-M2: ReadbufM2ScsiVq over ReadbufVrk3Vq, and
// ReadbufM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/readbuf.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class ReadbufM2ScsiVq : public vq::ScsiLayer<ReadbufVrk3Vq> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kReadbufLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::ReadbufAllocationBody(s, m2::Rule::Exact); });
    }
    i16 EchoBufferMode(ui16 n) override {
        return m2::Run(Context(), n, m2::kEchoBufferLines, [](Steps& s) { m2::ReadbufEchoBody(s, false); });
    }
    i16 EchoDescriptorMode(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("echo buffer desc. mode"),
                       [](Steps& s) { EchoDescriptorModeBody(s, true); });
    }
};

class ReadbufM2SataVq : public ReadbufM2Sata<ReadbufM2ScsiVq> {};
