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
};

#undef VRK_SCSI
#undef VRK_SATA

VRK_OBJECT_RUNS(KrtxLogsense, kLogsenseRuns);

class KrtxLogsenseCdbs : public ObjectRunFixture {};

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
