// The VQ drive's own values in the bodies the VQ SCSI layer shares with the other layers, read from
// what the drive received and what the run logged: the RLEC tests' 176-byte error counter pages and
// the maximum value test's line left out of its first pass, the PCR test's no-sense line without an
// initiator, the supported VPD pages walk up to 12 bytes, the error counter pointers of the LOG SENSE
// walk, the peripheral device page's defaults written back by the PC field test.
#include <set>

#include "tests/compliance/tests/m2vq/vq_rows.h"

namespace {

using namespace vrktest;
using devicetest::Received;

class VqOwnBodies : public ObjectRunFixture {
protected:
    void run(std::function<ComplianceTest*()> make, ui16 index) {
        runRow(VqAlone("own", std::move(make), false, index, Verdict::Pass));
    }
    std::vector<Received> sent(uint8_t opcode) {
        std::vector<Received> v;
        for (const Received& r : drive()->received())
            if (!r.cdb.empty() && r.cdb[0] == opcode) v.push_back(r);
        return v;
    }
    static uint16_t word(const Received& r, size_t at) { return static_cast<uint16_t>(r.cdb[at] << 8 | r.cdb[at + 1]); }
};

TEST_F(VqOwnBodies, RlecMaxValueSendsWholePagesAndLogsTheIssuerLineInItsSecondPassOnly) {
    run(Make<ModeselM2ScsiVq>, 23);
    EXPECT_EQ(1, log().count(" - Get both expected unit atten's. for initiator #"));
    const auto selects = sent(0x4C);
    ASSERT_FALSE(selects.empty());
    for (const Received& r : selects) EXPECT_EQ(176, word(r, 7));
    for (const Received& r : sent(0x4D)) EXPECT_EQ(176, word(r, 7));
}

TEST_F(VqOwnBodies, RlecComparisonSendsWholePages) {
    run(Make<ModeselM2ScsiVq>, 22);
    const auto selects = sent(0x4C);
    ASSERT_FALSE(selects.empty());
    for (const Received& r : selects) EXPECT_EQ(176, word(r, 7));
}

TEST_F(VqOwnBodies, PcrResetExpectsNoSenseOfThisInitiator) {
    run(Make<LogselM2ScsiVq>, 6);
    EXPECT_EQ(1, log().count(" - Expect no sense to be generated for this init."));
    EXPECT_EQ(0, log().count(" - Expect no sense to be generated for init. #"));
}

TEST_F(VqOwnBodies, SupportedPagesWalkEndsAtTwelveBytes) {
    run(Make<InquiryM2ScsiVq>, 5);
    std::vector<uint8_t> lengths;
    for (const Received& r : sent(0x12))
        if ((r.cdb[1] & 0x01) && r.cdb[2] == 0x00) lengths.push_back(r.cdb[4]);
    EXPECT_EQ((std::vector<uint8_t>{0, 2, 4, 6, 8, 10, 12}), lengths);
}

TEST_F(VqOwnBodies, ErrorCounterWalkSendsTheVqPointersOnly) {
    run(Make<LogsenseM2ScsiVq>, 11);
    std::set<uint16_t> pointers;
    for (const Received& r : sent(0x4D))
        if ((r.cdb[2] & 0x3F) == 0x02) pointers.insert(word(r, 5));
    const std::set<uint16_t> expected = {0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x8000, 0x8001, 0x8002, 0x8003,
                                         0x8004, 0x8005, 0x9000, 0x9001, 0x9002, 0x9003, 0xA000, 0xA001, 0xA002, 0xA003};
    EXPECT_EQ(expected, pointers);
}

TEST_F(VqOwnBodies, PcFieldWritesThePeripheralDefaultsBackBeforeTheClosingReset) {
    run(Make<ModesenseM2ScsiVq>, 11);
    // The defaults of page 0x09 read (page control 2), then sent back with MODE SELECT(10) of 32 bytes.
    bool defaultsRead = false, restored = false;
    for (const Received& r : drive()->received()) {
        if (r.cdb.empty()) continue;
        if (r.cdb[0] == 0x5A && r.cdb[2] == 0x89) defaultsRead = true;
        if (defaultsRead && r.cdb[0] == 0x55 && word(r, 7) == 32) restored = true;
    }
    EXPECT_TRUE(defaultsRead);
    EXPECT_TRUE(restored);
    EXPECT_EQ(1, log().count(" - Restore default params to peripheral dev. page"));
}

}  // namespace
