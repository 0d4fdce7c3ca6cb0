// READ BUFFER in the Brix personality of the VRK-M2: ReadbufM2ScsiBrix over the generation-3 Brix
// class and ReadbufM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/readbuf.h"
#include "compliance/tests/oem/plain.h"

class ReadbufM2ScsiBrix : public brix::ScsiLayer<ReadbufVrk3Brix> {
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

class ReadbufM2SataBrix : public ReadbufM2Sata<ReadbufM2ScsiBrix> {};
