// READ BUFFER on the VRK-M2: ReadbufM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/allocation_walk.h"
#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/readbuf.h"

namespace m2 {
extern const ProperLunRow kReadbufLun;
extern const generic::Row kReadbufSataReserved;
// Five phases of allocation lengths in data, header-and-data and descriptor mode.
void ReadbufAllocationBody(Steps& s, Rule rule);
// The echo buffer with the pattern from 7, the length 1 left out (evenTransfers: over SATA).
void ReadbufEchoBody(Steps& s, bool evenTransfers);
constexpr SubTestLines kEchoBufferLines = VRK_SUB_TEST_LINES("echo buffer mode");

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class ReadbufM2Overrides : public Base {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kReadbufLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::ReadbufAllocationBody(s, m2::Rule::Exact); });
    }
    i16 EchoBufferMode(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kEchoBufferLines, [](Steps& s) { m2::ReadbufEchoBody(s, false); });
    }
    i16 EchoDescriptorMode(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("echo buffer desc. mode"),
                       [](Steps& s) { EchoDescriptorModeBody(s, true); });
    }
};
}  // namespace m2

class ReadbufM2ScsiMorvale : public m2::ReadbufM2Overrides<m2::ScsiLayer<ReadbufVrk3Morvale>> {};

template <class Scsi>
class ReadbufM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override { return m2::SataReservedFields(this->Context(), n, m2::kReadbufSataReserved); }
    i16 FlagLink(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kReadbufSataReserved)); }
    i16 BufferOffset(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("buffer offset"),
                       [](Steps& s) { BufferOffsetBody(s, true, false); });
    }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::ReadbufAllocationBody(s, m2::Rule::Rounded); });
    }
    i16 EchoBufferMode(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kEchoBufferLines, [](Steps& s) { m2::ReadbufEchoBody(s, true); });
    }
};

class ReadbufM2SataMorvale : public ReadbufM2Sata<ReadbufM2ScsiMorvale> {};
