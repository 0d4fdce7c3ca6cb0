/*
 * Runs rows of a table of compliance test objects against a virtual drive and checks each step's
 * verdict and the log. Control goes from runRow to start, which builds the drive, operator and
 * faults once per row, and then to runIndex once per step, with a new test object but the same
 * drive. Each step's log is checked on its own and also gathered into one text, which the row's
 * expected and absent lines are matched against at the end. The arguments and the OS version reach
 * the test objects through globals, so TearDown resets them before the base fixture goes down.
 */
#include "tests/compliance/framework/object_run_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "shell/os_version.h"

namespace vrktest {

namespace {

// The tail of a log for a failure message.
std::string tail(const std::vector<std::string>& lines, size_t n = 60) {
    std::string out;
    for (size_t i = lines.size() > n ? lines.size() - n : 0; i < lines.size(); ++i) out += lines[i];
    return out;
}

}  // namespace

const char* VerdictName(Verdict v) {
    switch (v) {
        case Verdict::Pass: return "P";
        case Verdict::Fail: return "F";
        case Verdict::Escape: return "E";
    }
    return "?";
}

std::vector<RunStep> InOrder(const char* verdicts) {
    std::vector<RunStep> steps;
    for (ui16 i = 0; verdicts[i]; ++i) {
        const char c = verdicts[i];
        // Any letter other than P or F counts as an escape. "EP" gives {1, Escape}, {2, Pass};
        // index 0 has to be written out as a step.
        const Verdict v = c == 'P' ? Verdict::Pass : c == 'F' ? Verdict::Fail : Verdict::Escape;
        steps.push_back({static_cast<ui16>(i + 1), v});
    }
    return steps;
}

std::function<RecordingDrive::Answer(RecordingDrive&)> PatchedAnswer(std::vector<uint8_t> prefix,
                                                                     std::function<void(sim::ScsiResult&)> patch) {
    // The inner function owns copies of the prefix and the patch but only refers to the drive, so
    // it must not outlive that drive.
    return [prefix = std::move(prefix), patch = std::move(patch)](RecordingDrive& drive) -> RecordingDrive::Answer {
        return [&drive, prefix, patch](const sim::ScsiRequest& r, sim::ScsiResult& res) {
            // The length is compared first so that a CDB shorter than the prefix is never read
            // past its end. An empty prefix matches every request.
            if (r.cdbLength < prefix.size() || !std::equal(prefix.begin(), prefix.end(), r.cdb)) return false;
            // The qualified name calls the base model directly, past any override in
            // RecordingDrive.
            res = drive.sim::Drive::execute(r);
            patch(res);
            return true;
        };
    };
}

std::string ObjectRunFixture::validationFolder() { return sourceRoot() + "/data/validation"; }

std::string ObjectRunFixture::exclusionFolder(Exclusions e) {
    return e == Exclusions::Shipped ? validationFolder() : sourceRoot() + "/tests/compliance/tests";
}

void ObjectRunFixture::start(const ObjectRun& row) {
    pf::win32::storage::AdapterSpec adapter;
    adapter.maxTransferLength = row.maxTransfer;
    // Pages enough for the whole transfer, so that the adapter's maximum is the row's.
    adapter.maxPhysicalPages = row.maxTransfer / 4096 + 1;
    connect(row.profile, row.tweak, row.loaded, adapter);
    ASSERT_TRUE(drive_);
    drive_->setKeepData(row.keepData);
    if (row.autoReload) drive_->setAutoReload(true);
    // A row that starts unloaded ignores its cartridge change.
    if (row.cartridge && row.loaded) {
        sim::CartridgeSpec spec = drive_->defaultCartridgeSpec();
        row.cartridge(spec);
        drive_->removeCartridge();
        drive_->insertCartridge(drive_->newCartridge(spec), false);
    }
    // Made after the cartridge swap, because the operator's constructor remembers the cartridge it
    // finds in the drive.
    operator_ = std::make_unique<ScriptedOperator>(drive_);
    if (row.operatorSetup) row.operatorSetup(*operator_);
    g_nOsVersion = row.osVersion;
    if (row.faults) faults_ = row.faults(*drive_);
    if (row.answer) drive_->setAnswer(row.answer(*drive_));
    drive_->clear();
}

namespace {

// The class's validation file with the row's lines in place of the keys' own, at `to`.
void writeValidationFile(const std::string& from, const std::string& to, const std::vector<std::string>& changed) {
    std::ifstream in(from, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    for (const std::string& c : changed) {
        // The key keeps its colon, so "KEY:5" replaces the line beginning "KEY:" and not one
        // beginning "KEY2:".
        const std::string key = c.substr(0, c.find(':') + 1);
        auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(key, 0) == 0; });
        if (it != lines.end()) *it = c;
        else lines.push_back(c);
    }
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    for (const std::string& l : lines) out << l << '\n';
}

}  // namespace

RunOutcome ObjectRunFixture::runIndex(const ObjectRun& row, ui16 index) {
    const std::string valDir = row.validationLines.empty() ? validationFolder() : tmp().path();
    // The command line of the run worker: no "-person=", so the native personality (0) is tested.
    argStorage_ = {"Kestrelix", "-index=" + std::to_string(index), "-val=" + valDir};
    argStorage_.insert(argStorage_.end(), row.args.begin(), row.args.end());
    argv_.clear();
    // These pointers lead into argStorage_, which must not change once they are taken.
    for (std::string& a : argStorage_) argv_.push_back(a.data());
    args_ = std::make_unique<testArgs>(static_cast<int>(argv_.size()), argv_.data(), 0);
    g_pTestArgs = args_.get();

    const ui32 iface = row.hostInterface ? *row.hostInterface : drive_->profile().interface == sim::BusType::Sata;
    RunOutcome out;
    out.index = index;
    std::unique_ptr<ComplianceTest> test(row.make());
    EXPECT_EQ(0, test->ResetTester("HDW", "SMART", "DMARW", 0xFFFF, 1, iface));
    test->PrintHeader();
    if (!row.validationLines.empty()) {
        // The file name comes from the object itself, so the changed file can be written only
        // after the object is made, and must be there before ReadValidationFile.
        const std::string name = test->GetValidationFileName();
        writeValidationFile(validationFolder() + "/" + name, tmp().file(name), row.validationLines);
    }
    const CString valFolder = valDir.c_str();
    const CString excFolder = exclusionFolder(row.exclusions).c_str();
    test->ReadValidationFile(valFolder + "\\" + test->GetValidationFileName());
    test->ReadExclusionFile(excFolder + "\\" + test->GetExclusionFile().fileName);
    test->dump_state();
    try {
        out.result = test->RunSubTests(&out.index);
        out.verdict = out.result == 1 ? Verdict::Fail : Verdict::Pass;
        // Copied before dump_tester adds to the log, so that the failure message shows the end of
        // the run.
        runLines_ = log().lines();
        if (out.result == 1) dump_tester();
    } catch (CUserException* e) {
        // The exception arrives by pointer and is released with Delete. The result keeps its
        // initial 0, so only the verdict tells an escape from a pass.
        e->Delete();
        out.verdict = Verdict::Escape;
        log_msg("...the test object ended by the user exception at sub-test %d", out.index);
        runLines_ = log().lines();
    }
    // The object is destroyed while g_pTestArgs still points to its arguments.
    test.reset();
    g_pTestArgs = nullptr;
    return out;
}

void ObjectRunFixture::runRow(const ObjectRun& row) {
    start(row);
    // A failed ASSERT in start leaves only start, so the row has to stop here.
    if (HasFatalFailure()) return;
    std::string text;
    for (const RunStep& step : row.steps) {
        log().clear();
        const RunOutcome o = runIndex(row, step.index);
        const std::vector<std::string>& lines = runLines_;
        EXPECT_EQ(VerdictName(step.verdict), std::string(VerdictName(o.verdict)))
            << row.name << " index " << step.index << " (result " << o.result << ", index after " << o.index
            << ")\n" << tail(lines);
        // Every class ships its validation file.
        EXPECT_FALSE(log().contains("\t...not found. Thus, it will not be used")) << row.name << "\n" << tail(lines);
        // Index 0 is exempt: RunSubTests gets a pointer to the index and may move it on.
        if (step.index != 0) {
            EXPECT_EQ(step.index, o.index) << row.name << ": a single run keeps its index";
        }
        text += log().text();
    }
    // VRK_OBJECT_RUN_LOG names a file that keeps the whole log of the row, for reading a run.
    if (const char* keep = std::getenv("VRK_OBJECT_RUN_LOG")) {
        if (std::FILE* f = std::fopen(keep, "w")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }
    // Found in any one step, an expected line is satisfied; an absent line must be missing from
    // all of them, a failed step's tester dump included.
    for (const std::string& l : row.expectLines) EXPECT_NE(std::string::npos, text.find(l)) << row.name << ": " << l;
    for (const std::string& l : row.absentLines) EXPECT_EQ(std::string::npos, text.find(l)) << row.name << ": " << l;
}

void ObjectRunFixture::TearDown() {
    g_pTestArgs = nullptr;
    args_.reset();
    faults_.clear();
    // The drive is null when connecting failed.
    if (drive_) drive_->setAnswer({});
    operator_.reset();
    g_nOsVersion = 0;
    UtilitiesFixture::TearDown();
}

std::string ObjectRunName(const ::testing::TestParamInfo<ObjectRun>& info) { return info.param.name; }

void PrintTo(const ObjectRun& row, std::ostream* os) { *os << row.name; }

}  // namespace vrktest
