// MODE SELECT on the VRK-M2: ModeselM2ScsiMorvale and the SATA layer over it. Every form sends the
// drive's own current header and block descriptor back as its parameter list.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_pages/modesel.h"

namespace m2 {
// The extern declarations give these const rows external linkage; without them the definitions in
// modesel.cpp would be private to that file and the classes below would not link.
extern const ProperLunRow kModeselLun6, kModeselLun10;
extern const generic::Row kModeselSataReserved6, kModeselSataReserved10;
extern const FlagLinkRow kModeselFlagLink6, kModeselFlagLink10;
constexpr SubTestLines kRlecComparisonLines{"Validating RLEC bit comparison test",
                                            " - Passed val. of RLEC bit comparison test",
                                            " - Failed val. of RLEC bit comparison test"};
constexpr SubTestLines kRlecMaxValueLines{"Validating RLEC bit max. value test", " - Passed val. of RLEC bit max. value test",
                                          " - Failed val. of RLEC bit max. value test"};

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class ModeselM2Overrides : public Base {
public:
    i16 ProperLun6(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kModeselLun6); }
    i16 ProperLun10(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kModeselLun10); }
    // The SCSI layer sends nothing for flag & link and simply passes; ModeselM2Sata overrides both
    // forms with a real command.
    i16 FlagLink6(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink6); }
    i16 FlagLink10(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink10); }
    // No list length of 1.
    i16 ListLength6(ui16 n) override {
        // The first flag picks the CDB form, false for 6 bytes and true for 10; the last one
        // leaves out the list length of 1.
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("param. list len. (CDB-6)"),
                       [](Steps& s) { modesel::ListLengthBody(s, false, modesteps::Pages(true), false); });
    }
    i16 ListLength10(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("param. list len. (CDB-10)"),
                       [](Steps& s) { modesel::ListLengthBody(s, true, modesteps::Pages(true), false); });
    }
    // The unit attentions asked of the own initiator only.
    i16 RlecComparison(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kRlecComparisonLines, modesel::OwnInitiatorRlecComparisonBody);
    }
    i16 RlecMaxValue(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kRlecMaxValueLines, modesel::OwnInitiatorRlecMaxValueBody);
    }
};
}  // namespace m2

class ModeselM2ScsiMorvale : public m2::ModeselM2Overrides<m2::ScsiLayer<ModeselVrk3Morvale>> {};

// Overrides only what differs over SATA. Proper LUN, list length and the RLEC sub-tests are
// inherited from the SCSI class given as Scsi.
template <class Scsi>
class ModeselM2Sata : public m2::SataLayer<Scsi> {
public:
    // The row's beforeControl step fetches the drive's current header and block descriptor before
    // the control-byte part, because those commands are accepted and their data is used.
    i16 ReservedFields6(ui16 n) override {
        return m2::SataReservedFields(this->Context(), n, m2::kModeselSataReserved6);
    }
    i16 ReservedFields10(ui16 n) override {
        return m2::SataReservedFields(this->Context(), n, m2::kModeselSataReserved10);
    }
    // Copies the mode header into the write buffer, then sends the command with control byte 0x03
    // and expects GOOD.
    i16 FlagLink6(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::kModeselFlagLink6); }
    i16 FlagLink10(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::kModeselFlagLink10); }
};

// The helpers are still installed by the ScsiLayer constructor further down the chain, while the
// banner comes from SataLayer, which takes its configuration line from the SCSI class.
class ModeselM2SataMorvale : public ModeselM2Sata<ModeselM2ScsiMorvale> {};
