// The sub-tests that read with the tester's hardware compare fail on data that differs and hand the
// tester back its own transfer mode when they do, so that the next object never compares its reads
// against a stale write buffer.
#include "compliance/tests/native_a/system.h"
#include "compliance/tests/native_a/write.h"
#include "compliance/tests/native_a/writebuf.h"
#include "tests/compliance/framework/object_run_fixture.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

const auto kCorruptRead = vrktest::Corrupts(0x08, 1000);

const ObjectRun kComparedReads[] = {
    // The tape written to its end by sub-test 3 first.
    {.name = "SystemVrk3Morvale_corruptRead", .make = Make<SystemVrk3Morvale>,
     .steps = {{3, Verdict::Pass}, {4, Verdict::Fail}},
     .cartridge = [](sim::CartridgeSpec& c) { c.capacityBytes = uint64_t(48) << 20; }, .faults = kCorruptRead,
     .expectLines = {" Simulated Zedaz Hardware Compare ERROR", " - Failed read tape with 256K block data test"}},
    {.name = "SystemVrk3Morvale_corruptPermutation", .make = Make<SystemVrk3Morvale>, .steps = {{11, Verdict::Fail}},
     .faults = kCorruptRead,
     .expectLines = {" Simulated Zedaz Hardware Compare ERROR", " - Failed validation read permutations test"}},
    // The data mode test reads back with the compare switched on.
    {.name = "WritebufVrk3Morvale_readRefused", .make = Make<WritebufVrk3Morvale>, .steps = {{10, Verdict::Fail}},
     .faults = vrktest::Refuses(0x3C), .expectLines = {" - Failed validation of data mode test"}},
    {.name = "WriteVrk3Morvale_corruptResetRead", .make = Make<WriteVrk3Morvale>, .steps = {{6, Verdict::Fail}},
     .faults = vrktest::Corrupts(0x08, 1),
     .expectLines = {" Simulated Zedaz Hardware Compare ERROR", " - Failed validation of hard reset test"}},
    {.name = "WriteVrk3Morvale_corruptFixedRead", .make = Make<WriteVrk3Morvale>, .steps = {{7, Verdict::Fail}},
     .faults = vrktest::Corrupts(0x08, 1),
     .expectLines = {" Simulated Zedaz Hardware Compare ERROR", " - Failed validation xfer length, F-bit set test"}},
    {.name = "WriteVrk3Morvale_corruptVariableRead", .make = Make<WriteVrk3Morvale>, .steps = {{8, Verdict::Fail}},
     .faults = vrktest::Corrupts(0x08, 1),
     .expectLines = {" Simulated Zedaz Hardware Compare ERROR", " - Failed validation xfer length, F-bit reset test"}},
};

class ComparedReads : public vrktest::ObjectRunTest {};

TEST_P(ComparedReads, AFailureRestoresTheTransferMode) {
    runRow(GetParam());
    EXPECT_FALSE(sim_state().compare_mode);
}

INSTANTIATE_TEST_SUITE_P(Objects, ComparedReads, ::testing::ValuesIn(kComparedReads), vrktest::ObjectRunName);

}  // namespace
