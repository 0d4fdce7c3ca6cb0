// LOG SENSE in the KRTX personality: the sub-tests the KRTX layers write, alone on the KRTX drives,
// the CDBs of the SATA reserved fields and flag & link tests, and the faults they catch.
#include "compliance/tests/m2krtx/logsense.h"
#include "tests/compliance/tests/m2krtx/krtx_rows.h"

namespace {

using namespace vrktest;

#define VRK_SCSI(index, ...) KrtxAlone("LogsenseM2ScsiKrtx", Make<LogsenseM2ScsiKrtx>, false, index, ##__VA_ARGS__)
#define VRK_SATA(index, ...) KrtxAlone("LogsenseM2SataKrtx", Make<LogsenseM2SataKrtx>, true, index, ##__VA_ARGS__)

// The drive usage page answered four bytes short from the pointer given on.
std::function<RecordingDrive::Answer(RecordingDrive&)> UsageShort(uint8_t pointer) {
    return PatchedReply({0x4D, 0x00, 0x3C}, [pointer](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[6] >= pointer && res.transferred >= 8) res.transferred -= 4;
    });
}

ObjectRun WithAnswer(ObjectRun row, std::string name, std::function<RecordingDrive::Answer(RecordingDrive&)> answer) {
    row.name = std::move(name);
    row.answer = std::move(answer);
    return row;
}

const ObjectRun kLogsenseRuns[] = {
    KrtxAll("LogsenseM2ScsiKrtx", Make<LogsenseM2ScsiKrtx>, false),
    KrtxAll("LogsenseM2SataKrtx", Make<LogsenseM2SataKrtx>, true),
    // The nine pages with every page control, PPC or SP set: each refused at its bit.
    VRK_SCSI(6, Verdict::Pass, {" - PPC bit set with page control 0x03, and PC 0x3C", " - Passed validation of PPC bit test"}),
    VRK_SCSI(7, Verdict::Pass, {" - SP bit set with page control 0x00, and PC 0x3E", " - Passed validation of SP bit test"}),
    // 0x3C is left out, 0x3F refused.
    VRK_SCSI(9, Verdict::Pass, {" - Issue cmd with page code 0x3B", " - Issue cmd with page code 0x3F",
                                " - Passed validation of page code test"}),
    VRK_SCSI(10, Verdict::Pass, {" - Issue cmd with page code = 0x3C\n - Param code 0x15 is supported by this page code",
                                 " - Issue cmd with page code = 0x3C\n - Param code 0x16 is not supported by this page code",
                                 " - Passed validation of parameter pointer test"}),
    VRK_SCSI(12, Verdict::Pass, {" - Verify byte #3 = 0x09", " - Verify byte #11 = 0x3C", " - Verify byte #12 = 0x3E",
                                 " - Passed validation of supported pages test"}),
    VRK_SCSI(20, Verdict::Pass, {" - Verify byte #3 = 0xAA", " - Verify byte #158 = 0x00", " - Verify byte #159 = 0x15",
                                 " - Passed validation of drive usage info test"}),
    VRK_SATA(12, Verdict::Pass, {" - Verify byte #12 = 0x3E", " - Passed validation of supported pages test"}),
    VRK_SATA(20, Verdict::Pass, {" - Passed validation of drive usage info test"}),

    // The allocation lengths: page 0x3C between pages 0x33 and 0x3E, pointers 1 to 21.
    VRK_SCSI(11, Verdict::Pass,
             {" - Issue cmd with page code = 0x33", " - Issue cmd with page code = 0x3C\n - Issue cmd with param ptr = 0x0001\n"
                                                    " - Allocation length of 0x00AC should be accepted",
              " - Issue cmd with page code = 0x3C\n - Issue cmd with param ptr = 0x0015\n"
              " - Allocation length of 0x0014 should be accepted",
              " - Passed validation of allocation length test"}),
    // Over SATA page 0x00 goes to 16 bytes.
    VRK_SATA(11, Verdict::Pass,
             {" - Issue cmd with page code = 0x00\n - Allocation length of 0x0010 should be accepted",
              " - Issue cmd with page code = 0x3C\n - Issue cmd with param ptr = 0x0015\n"
              " - Allocation length of 0x0014 should be accepted",
              " - Passed validation of allocation length test"}),
    // The native sub-tests the KRTX classes inherit, on the KRTX drives.
    VRK_SCSI(16, Verdict::Pass, {" - Passed validation of tape alert params test"}),
    VRK_SCSI(18, Verdict::Pass, {" - Passed validation of R/W comp. ratio stats. test"}),
    VRK_SATA(15, Verdict::Pass, {" - Passed validation of last n error events test"}),
    VRK_SATA(2, Verdict::Pass, {" - Issue cmd; set byte #4, reserved bit pos. #7", " - Passed validation of reserved fields test"}),
    VRK_SATA(4, Verdict::Pass, {"Validating reserved fields permutation test", " - The flag and link bits should be ignored",
                                " - Passed validation of flag & link bits test"}),

    // A drive usage page short of its length: the counts are compared on either interface.
    WithAnswer(VRK_SCSI(11, Verdict::Fail, {" - Receive 4 bytes, and expected 8 bytes", " - Failed validation of allocation length test"}),
               "LogsenseM2ScsiKrtx_usageShort", UsageShort(1)),
    WithAnswer(VRK_SATA(11, Verdict::Fail,
                        {" - Issue cmd with param ptr = 0x0014", " - Receive 4 bytes, and expected 8 bytes",
                         " - Failed validation of allocation length test"}),
               "LogsenseM2SataKrtx_usageShort", UsageShort(20)),
    // A drive that lists eight pages.
    WithAnswer(VRK_SCSI(12, Verdict::Fail, {" - Verify byte #3 = 0x09", " - Byte #3 = 0x08, instead of 0x09",
                                            " - Failed validation of supported pages test"}),
               "LogsenseM2ScsiKrtx_eightPages", PatchedReply({0x4D, 0x00, 0x00}, [](const sim::ScsiRequest& r, sim::ScsiResult& res) {
                   if (res.status == sim::status::kGood && res.transferred > 3) r.data[3] = 0x08;
               })),
    // Pointer 0x16 of page 0x3C taken.
    WithAnswer(VRK_SCSI(10, Verdict::Fail, {" - Param code 0x16 is not supported by this page code",
                                            " - Failed validation of parameter pointer test"}),
               "LogsenseM2ScsiKrtx_pointer16Taken", AcceptedUnseen({0x4D, 0x00, 0x3C, 0x00, 0x00, 0x00, 0x16})),
    // SP taken with GOOD, and a PPC refusal at another bit: both fail.
    WithAnswer(VRK_SATA(7, Verdict::Fail, {" - SP bit set with page control 0x00, and PC 0x00",
                                           " - Failed validation of SP bit test"}),
               "LogsenseM2SataKrtx_spTaken", AcceptedUnseen({0x4D, 0x01})),
    WithAnswer(VRK_SCSI(6, Verdict::Fail, {" - Sense data byte 0x0F expected = 0xC9, actual = 0xC8",
                                           " - Failed validation of PPC bit test"}),
               "LogsenseM2ScsiKrtx_ppcPointer", PatchedReply({0x4D, 0x02}, SenseKeySpecific(0xC8, 0x0001))),
    // A drive usage parameter all 0xFF reported with DS alone.
    WithAnswer(VRK_SCSI(20, Verdict::Fail, {" - Byte #6 = 0x40, instead of 0xC0", " - Failed validation of drive usage info test"}),
               "LogsenseM2ScsiKrtx_usageControl", PatchedReply({0x4D, 0x00, 0x3C}, [](const sim::ScsiRequest& r, sim::ScsiResult& res) {
                   if (res.status != sim::status::kGood || res.transferred < 16) return;
                   for (int i = 8; i < 16; ++i) r.data[i] = 0xFF;  // parameter 1's value
                   r.data[6] = 0x40;
               })),
};

#undef VRK_SCSI
#undef VRK_SATA

VRK_OBJECT_RUNS(KrtxLogsense, kLogsenseRuns);

class KrtxLogsenseCdbs : public ObjectRunFixture {};

// The parameter pointer walk sends 40,340 LOG SENSEs, 3,255 of them refused; the page code walk 220
// (55 page codes at four page controls).
TEST_F(KrtxLogsenseCdbs, WalkCounts) {
    struct Case {
        ui16 index;
        size_t commands;
        size_t pointerRefusals;
    };
    for (const Case& c : {Case{10, 40340, 3255}, Case{9, 220, 0}}) {
        ObjectRun row = KrtxAlone("LogsenseM2ScsiKrtx", Make<LogsenseM2ScsiKrtx>, false, c.index);
        start(row);
        EXPECT_EQ(Verdict::Pass, runIndex(row, c.index).verdict);
        size_t logSenses = 0, refused = 0;
        // The highest pointer of each page the walk takes.
        auto highest = [](uint8_t page) -> uint32_t {
            switch (page) {
                case 0x02: case 0x03: return 0x06;
                case 0x07: return 0x1D;
                case 0x2E: return 0x40;
                case 0x32: return 0x09;
                case 0x33: return 0x0F;
                case 0x3C: return 0x15;
                case 0x3E: return 0x9005;
                default: return 0xFFFF;
            }
        };
        for (const auto& r : drive()->received()) {
            if (r.cdb[0] != 0x4D) continue;
            ++logSenses;
            refused += (uint32_t(r.cdb[5]) << 8 | r.cdb[6]) > highest(r.cdb[2] & 0x3F);
        }
        EXPECT_EQ(c.commands, logSenses) << c.index;
        if (c.index == 10) {
            EXPECT_EQ(c.pointerRefusals, refused);
        }
        TearDown();
        SetUp();
    }
}

// The SATA supported pages test asks for 14 bytes of the 13-byte page.
TEST_F(KrtxLogsenseCdbs, SataSupportedPagesFourteen) {
    ObjectRun row = KrtxAlone("LogsenseM2SataKrtx", Make<LogsenseM2SataKrtx>, true, 12);
    start(row);
    EXPECT_EQ(Verdict::Pass, runIndex(row, 12).verdict);
    std::vector<std::vector<uint8_t>> logSenses;
    for (const auto& r : drive()->received())
        if (r.cdb[0] == 0x4D) logSenses.push_back(r.cdb);
    ASSERT_EQ(1u, logSenses.size());
    EXPECT_EQ((std::vector<uint8_t>{0x4D, 0, 0, 0, 0, 0, 0, 0, 14, 0}), logSenses[0]);
}

// The SATA reserved fields and flag & link tests ask for the 13 bytes of page 0x00 in every LOG SENSE.
TEST_F(KrtxLogsenseCdbs, SataAllocationThirteen) {
    for (ui16 index : {2, 4}) {
        ObjectRun row = KrtxAlone("LogsenseM2SataKrtx", Make<LogsenseM2SataKrtx>, true, index);
        start(row);
        EXPECT_EQ(Verdict::Pass, runIndex(row, index).verdict);
        size_t logSenses = 0;
        for (const auto& r : drive()->received()) {
            if (r.cdb.empty() || r.cdb[0] != 0x4D) continue;
            ++logSenses;
            ASSERT_EQ(10u, r.cdb.size());
            EXPECT_EQ(0x00, r.cdb[7]);
            EXPECT_EQ(0x0D, r.cdb[8]) << index;
        }
        // 2: byte 1 bits 2 to 4, bytes 3 and 4, the control byte's bits 2 to 5; 4: one command.
        EXPECT_EQ(index == 2 ? 3u + 16u + 4u : 1u, logSenses);
        TearDown();
        SetUp();
    }
}

}  // namespace
