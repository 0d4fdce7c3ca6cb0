// The miscellaneous drive behaviours on the VRK-M2: MiscM2ScsiMorvale and the SATA layer over it,
// in the generation-3 class's run groups.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_b/misc.h"

namespace m2 {
// Every opcode the layer's command set (3 SCSI, 4 SATA) does not accept, but 0x18, 0x39 and 0x3A,
// which are never sent, must be refused with 05/20/00.
void MiscUnsupportedBody(Steps& s, int commandSet);
// The attributes of a degaussed cartridge through the vendor-specific attribute read 0xCC: the 18
// device attributes, or the 10 medium attributes.
void DegaussedAttributesBody(Steps& s, bool device);
constexpr SubTestLines kUnsupportedLines = VRK_SUB_TEST_LINES("unsupported commands");

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class MiscM2Overrides : public Base {
public:
    i16 UnsupportedCommands(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kUnsupportedLines, [](Steps& s) { m2::MiscUnsupportedBody(s, 3); });
    }
    i16 UniqueLun(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::UniqueLun); }
    i16 Reselection(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::Reselection); }
    i16 SuspectReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::SuspectReset); }
    i16 ExhaustiveResets(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::ExhaustiveResets); }
};
}  // namespace m2

class MiscM2ScsiMorvale : public m2::MiscM2Overrides<m2::ScsiLayer<MiscVrk3Morvale>> {};

template <class Scsi>
class MiscM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 UnsupportedCommands(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kUnsupportedLines, [](Steps& s) { m2::MiscUnsupportedBody(s, 4); });
    }
    i16 NonMediaAccess(ui16 n) override {
        return m2::Run(this->Context(), n,
                       VRK_SUB_TEST_LINES_PLAIN("non-media access commands"),
                       [](Steps& s) { MiscNonMediaBody(s, 4); });
    }
    i16 DmaCollision(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::DmaCollision); }
    i16 DegaussedDeviceAttributes(ui16 n) override {
        return m2::Run(this->Context(), n,
                       VRK_SUB_TEST_LINES_PLAIN("device attribute"),
                       [](Steps& s) { m2::DegaussedAttributesBody(s, true); });
    }
    i16 DegaussedMediumAttributes(ui16 n) override {
        return m2::Run(this->Context(), n,
                       VRK_SUB_TEST_LINES_PLAIN("medium attribute"),
                       [](Steps& s) { m2::DegaussedAttributesBody(s, false); });
    }
};

class MiscM2SataMorvale : public MiscM2Sata<MiscM2ScsiMorvale> {};
