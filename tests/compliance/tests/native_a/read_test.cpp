// READ(6): every object run of both generations, the faults its sub-tests catch, and the transfer
// mode a failed compared read gives back.
#include "compliance/tests/native_a/read.h"
#include "tests/compliance/framework/object_run_fixture.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

// The short read of the wrong block size test without its ILI bit.
const auto kIliMissing = vrktest::PatchedAnswer({0x08, 0x00, 0x00, 0xFF, 0xCE}, [](sim::ScsiResult& res) {
    if (res.status == sim::status::kCheckCondition) res.sense[2] &= static_cast<uint8_t>(~0x20);
});

// A fixed read of five blocks over a longer or shorter block reporting 4 blocks not read.
const auto kResidueFour = vrktest::PatchedAnswer({0x08, 0x01, 0x00, 0x00, 0x05}, [](sim::ScsiResult& res) {
    if (res.status == sim::status::kCheckCondition) res.sense[6] = 4;
});

// The host adapter of the program's storage stack moves 1 MiB a request. The tester's buffer pointers
// advance over the variable blocks of the permutation tests only below its 16 MiB buffer less one
// such transfer (with the fixture's 16 MiB adapter every write would start at the buffer's base).
constexpr DWORD kAdapterMaxTransfer = 0x100000;

const ObjectRun kReadRuns[] = {
    // Generation 3 on its drive: a run of all passes with sub-tests 1 and 4 excluded.
    {.name = "ReadVrk3Morvale_all", .make = Make<ReadVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .maxTransfer = kAdapterMaxTransfer,
     .expectLines = {"...skipping test Read index = 4", " - Passed validation cmd permutate 100 test",
                     " - Passed validation cmd permutate 512K test", " - Passed validation of read filemark test",
                     " - Passed validation of read EOD test", " - Passed validation of wrong block size test"}},
    {.name = "ReadVrk3Morvale_1", .make = Make<ReadVrk3Morvale>, .steps = {{1, Verdict::Escape}},
     .maxTransfer = kAdapterMaxTransfer,
     .expectLines = {" - LUN = 7 should be ignored", "\"CZedazInterface::changeTheLun( ui8 theLunToSet )\""}},
    {.name = "ReadVrk3Morvale_4", .make = Make<ReadVrk3Morvale>, .steps = {{4, Verdict::Escape}},
     .maxTransfer = kAdapterMaxTransfer,
     .expectLines = {" - Issue 1st linked command satisfying flag=0, link=1"}},
    // Generation 2 on a TQ-160 drive, index by index.
    {.name = "ReadVrk2Morvale", .make = Make<ReadVrk2Morvale>, .steps = InOrder("EPPEPPPPPP"), .profile = "VRK TQ160",
     .maxTransfer = kAdapterMaxTransfer,
     .expectLines = {"Test:   readVrk2.exe,     v/1.2", "Validating reserved fields test"}},

    // Faults: a short read without ILI, a fixed read reporting the wrong residue.
    {.name = "ReadVrk3Morvale_iliMissing", .make = Make<ReadVrk3Morvale>, .steps = {{10, Verdict::Fail}},
     .maxTransfer = kAdapterMaxTransfer,
     .answer = kIliMissing,
     .expectLines = {" - ILI bit is NOT set and it should be", " - Failed validation of wrong block size test"}},
    {.name = "ReadVrk3Morvale_residueFour", .make = Make<ReadVrk3Morvale>, .steps = {{5, Verdict::Fail}},
     .maxTransfer = kAdapterMaxTransfer,
     .answer = kResidueFour,
     .expectLines = {" - The residual != 5, i.e. the # of blocks...\n - ...reqested minus actual # read",
                     " - Failed validation cmd permutate 100 test"}},
};

VRK_OBJECT_RUNS(Read, kReadRuns);

class ReadMends : public vrktest::ObjectRunFixture {};

// A compared read whose data differ fails the permutation and hands the tester back its own
// transfer mode.
TEST_F(ReadMends, AFailedComparedReadRestoresTheTransferMode) {
    const ObjectRun row{.name = "corrupt", .make = Make<ReadVrk3Morvale>, .steps = {{5, Verdict::Fail}},
     .maxTransfer = kAdapterMaxTransfer,
                        .faults = [](vrktest::RecordingDrive& d) {
                            std::vector<sim::FaultScope> v;
                            v.push_back(d.faults().corruptData(10, 0xFF, {.opcode = 0x08, .nth = 2}));
                            return v;
                        },
                        .expectLines = {" Simulated Zedaz Hardware Compare ERROR",
                                        " - Failed validation cmd permutate 100 test"}};
    runRow(row);
    EXPECT_FALSE(sim_state().compare_mode);
}

}  // namespace
