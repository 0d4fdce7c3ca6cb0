// Functional tests 18 to 38 against a drive that answers one command otherwise than a good drive
// would (fault injection and edited answers): each fails at the step the test numbers it, with the loop
// values of that moment and the step's own failure text.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>

#include "canned/pft18.h"
#include "canned/pft20.h"
#include "canned/pft22.h"
#include "canned/pft26.h"
#include "canned/pft28.h"
#include "canned/pft32.h"
#include "canned/pft38.h"
#include "platform/crt/rand.h"
#include "sim/asc.h"
#include "tests/canned/functional_fixture.h"

namespace cannedtest {
namespace {

using sim::Sense;

// The number of data records of backup set 1 of test 20: 25 times the first size drawn after
// the seed 2.
int Pft20FirstSetRecords() {
    crt::srand(2);
    return 25 * 2 * std::max(2, crt::rand() % 127);
}

std::string Send28(const std::string& name) {
    return "Action of this step: Send - " + name + ".\nFAILED to send - " + name + "!\n";
}

std::string Hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%X", v);
    return b;
}

struct FaultCase {
    const char* label;
    std::function<CTestObj*()> make;
    uint64_t cartridgeMb;
    // Arranges the fault; what it returns lives as long as the run.
    std::function<std::any(FunctionalFixture&)> arrange;
    // The report expected, worked out after the run where it depends on the tape's length.
    std::function<std::string(FunctionalFixture&)> report;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.label; }

class FunctionalFaults : public FunctionalFixture, public ::testing::WithParamInterface<FaultCase> {};

std::any Hold(sim::FaultScope scope) { return std::make_shared<sim::FaultScope>(std::move(scope)); }

// The nth command of the opcode refused with a MEDIUM ERROR.
auto Fail(uint8_t opcode, uint32_t nth) {
    return [opcode, nth](FunctionalFixture& f) {
        return Hold(f.faults().failCommand(sim::status::kCheckCondition,
                                           Sense::fixed(sim::key::kMediumError, sim::asc::kWriteError),
                                           {.opcode = opcode, .nth = nth}));
    };
}

auto Edit(FunctionalFixture::Edit e) {
    return [e](FunctionalFixture& f) {
        f.editAnswers(e);
        return std::any();
    };
}

// The failing WRITE of test 28 at early warning: the count-th, its step 2 + count.
uint32_t Writes(FunctionalFixture& f) { return static_cast<uint32_t>(f.countOf(0x0A)); }

const FaultCase kFaultCases[] = {
    {"Pft18WrongIdentifierOfBlock9", [] { return new CPFT18TestObj(0); }, 64,
     [](FunctionalFixture& f) {
         // Block 9's READ is the 38th: 19 fixed reads, then two per locate pair.
         return Hold(f.faults().corruptData(3, 0xFF, {.opcode = 0x08, .nth = 38}));
     },
     [](FunctionalFixture&) {
         return FailedStep(9, " Pass = 0, WriteLoop = 0, ReadLoop = 0, Locate = 9.",
                           " Failed - ID should be = 0x3, Read ID = 0xFC.");
     }},
    {"Pft20SpaceIntoFilemarkAnsweredGood", [] { return new CPFT20TestObj(0); }, 64,
     Edit([](const sim::ScsiRequest& r, sim::ScsiResult& res, int) {
         const int32_t count = int32_t(((uint32_t(r.cdb[2]) << 16) | (uint32_t(r.cdb[3]) << 8) | r.cdb[4]) << 8) >> 8;
         if (r.cdb[0] == 0x11 && r.cdb[1] == 0 && count == -3) res = sim::ScsiResult{};
     }),
     [](FunctionalFixture&) {
         return FailedStep(17 + Pft20FirstSetRecords(), "", " FAILED - Issue Space -3 Blocks into FM");
     }},
    {"Pft20WrongLengthReadWithSenseKey5", [] { return new CPFT20TestObj(0); }, 64,
     Edit([](const sim::ScsiRequest& r, sim::ScsiResult& res, int) {
         if (r.cdb[0] == 0x08 && r.cdb[4] == 0x4A && r.cdb[3] == 0 && res.senseLength > 2) res.sense[2] = 0x25;
     }),
     [](FunctionalFixture&) {
         return FailedStep(22 + Pft20FirstSetRecords(), "", "  Expected ILI(0x20),\n  Received status = 0x25.");
     }},
    {"Pft22WriteOfGroup10Fails", [] { return new CPFT22TestObj(0); }, 128,
     Fail(0x0A, 10),
     [](FunctionalFixture&) {
         return FailedStep(31, " OuterLoop = 0, BlockLoop = 10.",
                           FailedSend("Write 6") + "\n Failed Issue Write6, fixed block number = 0xA, size = 0xF6.");
     }},
    {"Pft26FifthWriteOfLoopCInPass2Fails", [] { return new CPFT26TestObj(0); }, 64,
     // Pass 1 writes 120 records; pass 2 40 (A) and 20 (B) before loop C.
     Fail(0x0A, 185),
     [](FunctionalFixture&) {
         return FailedStep(319, " OuterLoop = 2, WriteLoop = 5, ReadLoop = 0, Pass = 26.",
                           FailedSend("Write 6") + "\n FAILED - Issue Write6 1 V 0x4000 block.");
     }},
    {"Pft26ClosingRewindFails", [] { return new CPFT26TestObj(0); }, 64,
     // The opening REWIND, one per pass, then the closing one.
     Fail(0x01, 6),
     [](FunctionalFixture&) {
         return FailedStep(1000, " OuterLoop = 0, WriteLoop = 0, ReadLoop = 0, Pass = 0.", FailedSend("Rewind"));
     }},
    {"Dvt26ClosingRewindFails", [] { return new CPFT26TestObj(1); }, 64,
     Fail(0x01, 10),
     [](FunctionalFixture&) {
         return FailedStep(3916, " OuterLoop = 0, WriteLoop = 0, ReadLoop = 0, Pass = 0.", FailedSend("Rewind"));
     }},
    {"Pft28WriteAtEarlyWarningEndsNotReady", [] { return new CPFT28TestObj(0, 0); }, 16,
     Edit([](const sim::ScsiRequest& r, sim::ScsiResult& res, int) {
         if (r.cdb[0] == 0x0A && res.senseLength > 2 && res.sense[2] == 0x40) res.sense[2] = 0x42;
     }),
     [](FunctionalFixture& f) {
         const uint32_t w = Writes(f);
         return FailedStep(2 + int(w), " RecCount = " + Hex(w - 1) + ".",
                           Send28("Write 6") + "\n FAILED - Issue Write6 1 V 0xFFFE block into EOM.");
     }},
    {"Pft28FilemarkAtEarlyWarningAnsweredGood", [] { return new CPFT28TestObj(0, 0); }, 16,
     Edit([](const sim::ScsiRequest& r, sim::ScsiResult& res, int) {
         if (r.cdb[0] == 0x10) res = sim::ScsiResult{};
     }),
     [](FunctionalFixture& f) {
         // The step text is still the one the early-warning WRITE left.
         return FailedStep(3 + int(Writes(f)), " RecCount = 0x0.",
                           Send28("Write 6") + "\n FAILED - Issue Write 1 File Mark into EOM.");
     }},
    {"Pft28MediumErrorMidTapeFailsTheRead", [] { return new CPFT28TestObj(0, 0); }, 16,
     [](FunctionalFixture& f) {
         return Hold(f.faults().mediumError(50));
     },
     // The 51st READ (step 2 + 51), after 50 good records; before the fix this ended the read
     // phase as if the tape ended there.
     [](FunctionalFixture&) { return FailedStep(53, " RecCount = 0x32.", Send28("Read 6")); }},
    {"Pft32LogPagesAreStep4099", [] { return new CPFT32TestObj(0); }, 128,
     Fail(0x4D, 1),
     [](FunctionalFixture&) {
         return FailedStep(4099, "", FailedSend("Log Sense") + "\n FAILED - Issue Log Sense Write Errors");
     }},
    {"Pft32ClosingRewindFails", [] { return new CPFT32TestObj(0); }, 128,
     Fail(0x01, 2),
     [](FunctionalFixture&) { return FailedStep(4100, "", FailedSend("Rewind")); }},
    {"Pft38ReadOfPass3Fails", [] { return new CPFT38TestObj(0); }, 1200,
     // Passes 0 to 2 read 1000, 2000 and 3000 records.
     Fail(0x08, 8500),
     [](FunctionalFixture&) {
         return FailedStep(11503, " Loop = 3, WriteLoop = 0, ReadLoop = 2499.",
                           FailedSend("Read 6") + "\n Failed - Issue Read6, variable block BlockLength = 0x8000.");
     }},
    {"Pft38ClosingRewindFails", [] { return new CPFT38TestObj(0); }, 1200,
     // The opening REWIND, the first group's, one per pass of the big loop, then the closing one.
     Fail(0x01, 35),
     [](FunctionalFixture&) {
         return FailedStep(560034, " Loop = 0, WriteLoop = 0, ReadLoop = 0.", FailedSend("Rewind"));
     }},
};

TEST_P(FunctionalFaults, FailsAtTheStepWithItsLoopValuesAndText) {
    const FaultCase& c = GetParam();
    startWith("VRK-M2", c.cartridgeMb);
    std::any held = c.arrange(*this);
    std::unique_ptr<CTestObj> test(c.make());
    EXPECT_EQ(runObject(*test), 0);
    const std::string report = c.report(*this);
    EXPECT_TRUE(Has(lastLog_, report)) << "expected:\n" << report << "\nlog:\n" << lastLog_;
    // One report; the printed record carries it again as its error message.
    const std::string text = report.substr(4);  // without the time stamp
    const size_t at = lastLog_.find("*** FAILED Step");
    const size_t again = lastLog_.find("*** FAILED Step", at + 1);
    EXPECT_EQ(lastLog_.find("*** FAILED Step", again + 1), std::string::npos);
    EXPECT_TRUE(Has(lastLog_, "<TS>Error msg: " + text)) << lastLog_;
    const std::string name(test->GetName());
    EXPECT_TRUE(lastLog_.ends_with("<TS>" + name + " test failed\n<TS>" + std::string(82, '-') + "\n")) << lastLog_;
    EXPECT_EQ(test->GetResult(), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, FunctionalFaults, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace cannedtest
