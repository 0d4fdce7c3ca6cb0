// The WORM media sub-tests of the VRK-M2 SATA layer: the five over the vendor-specific attribute
// pair, alone, and the faults they catch.
#include "compliance/tests/m2native/glc.h"
#include "tests/compliance/tests/m2native/m2_rows.h"

namespace {

using namespace vrktest;

ObjectRun SataGlc(ui16 index, Verdict v, std::vector<std::string> lines) {
    return {.name = "GlcM2SataMorvale_" + std::to_string(index), .make = Make<GlcM2SataMorvale>, .steps = {{index, v}},
            .profile = kSata, .exclusions = Exclusions::Shipped, .expectLines = std::move(lines)};
}

ObjectRun Named(ObjectRun row, std::string name) {
    row.name = std::move(name);
    return row;
}

const ObjectRun kWormRuns[] = {
    SataGlc(1, Verdict::Pass, {" - Setting illegal media type: 0xFF", " - Create WORM tape with single filemark at BOT",
                               " - Passed validation creating WORM tapes test"}),
    SataGlc(2, Verdict::Pass, {" - ATTRIBUTE TAPE ALERT FLAGS DURING NEXT LOAD", " - Verify tape alert flag are \"sticky\"",
                               " - Passed validation access operations test"}),
    SataGlc(3, Verdict::Pass, {" - Passed validation read WORM tape test"}),
    SataGlc(4, Verdict::Pass, {"!-ERROR OK-!, caused by reaching corrupted part on media",
                               " - Passed validation tampered WORM tape test"}),
    SataGlc(5, Verdict::Pass, {" - Create WORM tape with degaused media", " - Passed validation degaused WORM append test"}),
    // A medium-type write accepted on a WORM tape.
    [] {
        ObjectRun row = Named(SataGlc(1, Verdict::Fail, {" - Create WORM tape illegally with a WORM tape calibrated",
                                                         " - Incorrect sense data reported",
                                                         " - Failed validation creating WORM tapes test"}),
                              "GlcM2SataMorvale_wormRewritten");
        row.answer = AcceptedUnseen({0xCD});
        return row;
    }(),
};

VRK_OBJECT_RUNS(M2Worm, kWormRuns);

class M2WormCommands : public ObjectRunFixture {};

// Over SATA the medium type is read and written with 0xCC and 0xCD, never READ or WRITE ATTRIBUTE.
TEST_F(M2WormCommands, SataVendorPair) {
    ObjectRun row = SataGlc(5, Verdict::Pass, {});
    start(row);
    EXPECT_EQ(Verdict::Pass, runIndex(row, 5).verdict);
    size_t vendorReads = 0, vendorWrites = 0;
    for (const auto& r : drive()->received()) {
        EXPECT_NE(0x8C, r.cdb[0]);
        EXPECT_NE(0x8D, r.cdb[0]);
        if (r.cdb[0] == 0xCC) ++vendorReads;
        if (r.cdb[0] == 0xCD) {
            ++vendorWrites;
            // The parameter list length of the medium-type list: 10 bytes.
            EXPECT_EQ((std::vector<uint8_t>{0xCD, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0}), r.cdb);
        }
    }
    EXPECT_EQ(1u, vendorReads);
    EXPECT_EQ(1u, vendorWrites);
}

}  // namespace
