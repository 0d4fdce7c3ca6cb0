// The object-run fixture: a compliance test object made and driven as the suite runners drive it,
// against a virtual drive of its profile on the virtual clock, with the scripted operator answering
// every prompt. A folder's tests declare their object runs as a table, one CTest (and one process)
// per row:
//
//   const vrktest::ObjectRun kRuns[] = {
//       {.name = "TurVrk3Morvale_all", .make = vrktest::Make<TurVrk3Morvale>, .steps = {{0, Verdict::Pass}}},
//       {.name = "TurVrk2Morvale", .make = vrktest::Make<TurVrk2Morvale>, .steps = vrktest::InOrder("EPPEEP"),
//        .profile = "VRK TQ160"},
//   };
//   VRK_OBJECT_RUNS(TurRuns, kRuns);
//
// A run step is the runners' contract for one index: ResetTester("HDW", "SMART", "DMARW", 0xFFFF, 1,
// interface), PrintHeader, ReadValidationFile and ReadExclusionFile, dump_state, RunSubTests, delete;
// a user exception that leaves RunSubTests is caught and reported with the index. The steps of a row
// run one after another on one drive and one tester state, each with a new object.
//
// The drive records CDBs without their data-out payloads (a row that reads received() for data sets
// keepData), so runs that write gigabytes hold no memory for them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "compliance/framework/compliance_test.h"
#include "compliance/framework/test_args.h"
#include "sim/faults.h"
#include "tests/compliance/framework/scripted_operator.h"
#include "tests/compliance/framework/utilities_fixture.h"

namespace vrktest {

using devicetest::RecordingDrive;

// P: RunSubTests returned 0; F: it returned 1; E: the user exception left it.
enum class Verdict { Pass, Fail, Escape };
const char* VerdictName(Verdict v);

struct RunStep {
    ui16 index;
    Verdict verdict;
};

// Indexes 1 to N in order, one letter per index ("EPPEEP": P pass, F fail, E escape).
std::vector<RunStep> InOrder(const char* verdicts);

// Which "Vrk3Morvale.exc" the objects read: the test-only one of the base classes, which no runner
// builds (tests/compliance/tests/), or the one the program ships (data/validation/).
enum class Exclusions { TestOnly, Shipped };

template <class T>
ComplianceTest* Make() {
    return new T;
}

constexpr DWORD kTesterMaxTransfer = 0x1000000;  // 16 MiB

struct ObjectRun {
    std::string name;  // the test's name: letters, digits and '_'
    std::function<ComplianceTest*()> make;
    std::vector<RunStep> steps;
    std::string profile = "VRK-M2";
    std::function<void(sim::Profile&)> tweak = {};
    // Changes the drive's default cartridge (capacity, early-warning margin ...) before the run.
    std::function<void(sim::CartridgeSpec&)> cartridge = {};
    bool loaded = true;  // false: the drive starts without a cartridge
    // The drive brings an unloaded cartridge back after the profile's reload delay (an operator who
    // puts the cartridge in again as soon as the drive ejects it, where no prompt asks for it).
    bool autoReload = false;
    DWORD maxTransfer = kTesterMaxTransfer;
    // ResetTester's interface: 1 on a SATA profile, 0 on the others, unless given.
    std::optional<ui32> hostInterface = {};
    // Arguments after "Kestrelix", "-index=<n>" and "-val=<folder>" (e.g. "-person=KRT_SA").
    std::vector<std::string> args = {};
    int osVersion = 7;  // g_nOsVersion: Windows XP
    std::function<void(ScriptedOperator&)> operatorSetup = {};
    Exclusions exclusions = Exclusions::TestOnly;
    // Lines of the class's validation file changed for the row: a "KEY:value" line replaces the
    // key's line (or is added); the objects read the changed file from the fixture's folder.
    std::vector<std::string> validationLines = {};

    // Fault rows: faults of the drive (failCommand, corruptData, transport ...) kept for the run,
    // and a drive-side answer in front of the model (made for the row's drive).
    std::function<std::vector<sim::FaultScope>(RecordingDrive&)> faults = {};
    std::function<RecordingDrive::Answer(RecordingDrive&)> answer = {};
    bool keepData = false;
    // Lines the log of the run must hold, and lines it must not.
    std::vector<std::string> expectLines = {};
    std::vector<std::string> absentLines = {};
};

// A drive-side answer: a request whose CDB begins with `prefix` is answered by the drive's model,
// then `patch` changes the result (a wrong information field, a sense-key specific field set ...).
std::function<RecordingDrive::Answer(RecordingDrive&)> PatchedAnswer(std::vector<uint8_t> prefix,
                                                                     std::function<void(sim::ScsiResult&)> patch);

struct RunOutcome {
    Verdict verdict = Verdict::Pass;
    i16 result = 0;
    ui16 index = 0;  // the index after RunSubTests
};

class ObjectRunFixture : public UtilitiesFixture {
protected:
    void TearDown() override;

    // Connects the row's drive (its adapter, cartridge and faults), the operator, the OS version.
    void start(const ObjectRun& row);
    // One run step: the runners' contract on a new object of the row.
    RunOutcome runIndex(const ObjectRun& row, ui16 index);
    // start, then every step with its verdict checked, then the row's log lines.
    void runRow(const ObjectRun& row);

    ScriptedOperator& op() { return *operator_; }
    std::shared_ptr<RecordingDrive>& drive() { return drive_; }
    // The folders of the validation files and of the row's exclusion file.
    static std::string validationFolder();
    static std::string exclusionFolder(Exclusions e);

private:
    std::unique_ptr<ScriptedOperator> operator_;
    std::vector<sim::FaultScope> faults_;
    std::vector<std::string> argStorage_;
    std::vector<char*> argv_;
    std::unique_ptr<testArgs> args_;
    std::vector<std::string> runLines_;  // the log of the last run step, before the tester's dump
};

class ObjectRunTest : public ObjectRunFixture, public ::testing::WithParamInterface<ObjectRun> {};

std::string ObjectRunName(const ::testing::TestParamInfo<ObjectRun>& info);
void PrintTo(const ObjectRun& row, std::ostream* os);

}  // namespace vrktest

// One CTest per row of `rows` (an array or container of ObjectRun), named Objects/<Suite>.Run/<name>.
#define VRK_OBJECT_RUNS(Suite, rows)                                 \
    class Suite : public ::vrktest::ObjectRunTest {};                \
    TEST_P(Suite, Run) { runRow(GetParam()); }                       \
    INSTANTIATE_TEST_SUITE_P(Objects, Suite, ::testing::ValuesIn(rows), ::vrktest::ObjectRunName)
