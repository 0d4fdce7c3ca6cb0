// The class table of the OEM layers: every one of the 120 classes' validation file, banner,
// exclusion pair and number of sub-tests; the KRT run wrapper (the repair code removed before every
// run, a refused removal ending the run at once) and the personalities that have none; a derived
// class's banner; the shared exclusion key; the numbers whose position differs; the page lists.
#include <cstdio>
#include <fstream>

#include "tests/compliance/tests/native_a/drive_answers.h"
#include "tests/compliance/tests/oem/oem_classes.h"

namespace {

using namespace vrktest;

class OemClassTable : public ObjectRunFixture {
protected:
    // The log of the last run, as one text.
    std::string logText() {
        std::string t;
        for (const std::string& l : log().lines()) t += l;
        return t;
    }
    bool logged(const std::string& line) { return logText().find(line) != std::string::npos; }
};

const char* const kConfigured[kPersonalities] = {"KRT", "VQ", "Brix"};

TEST_F(OemClassTable, FilesBannersAndKeys) {
    for (const OemCommand& c : OemCommands()) {
        for (int p = 0; p < kPersonalities; ++p) {
            SCOPED_TRACE(std::string(c.key) + kSuffixes[p]);
            std::unique_ptr<ComplianceTest> t(c.make[p]());
            const std::string file = std::string(c.names.stem) + (p == 0 ? "Vrk3KRT.val" : p == 1 ? "Vrk3Vq.val" : "Vrk3Brix.val");
            EXPECT_EQ(file, t->GetValidationFileName());
            const ExclusionInfo e = t->GetExclusionFile();
            EXPECT_EQ("Vrk3Morvale.exc", std::string(e.fileName));
            EXPECT_EQ(c.key, std::string(e.testKey));
            const bool vrk2 = c.names.vrk2;
            // The VQ classes of the attribute commands carry the version 1.0 as fixed text.
            const std::string test = std::string("Test:   ") + c.names.stem + "Vrk3.exe,     v/" + (vrk2 && p == 1 ? "1.0" : "1.2");
            const std::string config = std::string("Configured for:  VRK") + (vrk2 ? "2 " : "3 ") + kConfigured[p] +
                                       " SA drive personality";
            log().clear();
            EXPECT_EQ(test + "\nValidation file: " + file + "\n" + config + "\n", std::string(t->PrintHeader()));
            const std::string stars(48, '*');
            const std::vector<std::string> expected = {"\n" + stars + "\n", test + "\n", "Validation file: " + file + "\n",
                                                       config + "\n", stars + "\n"};
            EXPECT_EQ(expected, log().lines());
        }
    }
}

// Every number excluded: a run of all runs no sub-test and leaves the index at the class's last
// number (0 for Lockreel, which has none). Misc is left out: its groups wait for their media
// between them, and with its sub-tests skipped the cleaning cartridge of group 51 is still
// cleaning when the next group wants the drive empty (its runs of all and of 181 to 183 number it).
class OemCounts : public OemClassTable, public ::testing::WithParamInterface<int> {};

TEST_P(OemCounts, SubTestCounts) {
    const int p = GetParam();
    start(OemRun("counts", nullptr, p));
    for (const OemCommand& c : OemCommands()) {
        if (std::string(c.key) == "Misc") continue;
        SCOPED_TRACE(std::string(c.key) + kSuffixes[p]);
        std::unique_ptr<ComplianceTest> t(c.make[p]());
        t->ResetTester("HDW", "SMART", "DMARW", 0xFFFF, 1, 0);
        for (int n = 1; n < ComplianceTest::kSkipEntries; ++n) t->SkipEntry(n) = 0xFFFF;
        log().clear();
        ui16 index = 0;
        EXPECT_EQ(0, t->RunSubTests(&index));
        EXPECT_EQ(c.subTests, index);
        EXPECT_FALSE(logged("***************** SUB-TEST")) << "nothing runs";
    }
}

INSTANTIATE_TEST_SUITE_P(Personalities, OemCounts, ::testing::Range(0, kPersonalities));

// A derived class names its own file: the banner calls GetValidationFileName through the class.
class DerivedSense : public SenseVrk3Krt {
public:
    const char* GetValidationFileName() override { return "senseDerivedKRT.val"; }
};

TEST_F(OemClassTable, ADerivedClassNamesItsOwnFile) {
    DerivedSense t;
    EXPECT_EQ("Test:   senseVrk3.exe,     v/1.2\nValidation file: senseDerivedKRT.val\n"
              "Configured for:  VRK3 KRT SA drive personality\n",
              std::string(t.PrintHeader()));
}

// ---- the KRT run wrapper ----------------------------------------------------------------------------

// The removal's SEND DIAGNOSTIC of page 0x99 with function 8.
bool isRemoval(const devicetest::Received& r) {
    return r.cdb.size() == 6 && r.cdb[0] == 0x1D && r.cdb[1] == 0x10 && r.cdb[4] == 22 && r.dataOut.size() >= 5 &&
           r.dataOut[0] == 0x99 && r.dataOut[4] == 0x08;
}

// Before every run of a KRT class, of one sub-test, of all, and of Lockreel (which runs no
// sub-test): the removal, then its self test, then the run's own media wait.
struct KrtRun {
    const char* name;
    ComplianceTest* (*make)();
    ui16 index;
};
void PrintTo(const KrtRun& r, std::ostream* os) { *os << r.name; }
const KrtRun kKrtRuns[] = {{"TurVrk3Krt_3", Make<TurVrk3Krt>, 3},
                           {"ReadblkVrk3Krt_all", Make<ReadblkVrk3Krt>, 0},
                           {"LockreelVrk3Krt_all", Make<LockreelVrk3Krt>, 0}};

class OemKrtWrapper : public OemClassTable, public ::testing::WithParamInterface<KrtRun> {};

TEST_P(OemKrtWrapper, AKrtRunRemovesTheRepairCodeFirst) {
    ObjectRun row = OemRun("removal", GetParam().make, 0);
    row.keepData = true;
    start(row);
    const RunOutcome o = runIndex(row, GetParam().index);
    EXPECT_EQ(Verdict::Pass, o.verdict);
    const std::vector<devicetest::Received> got = drive()->received();
    ASSERT_GE(got.size(), 2u);
    EXPECT_TRUE(isRemoval(got[0]));
    EXPECT_EQ((std::vector<uint8_t>{0x1D, 0x04, 0, 0, 0, 0}), got[1].cdb) << "the self test";
    const std::string text = logText();
    EXPECT_LT(text.find(" - Remove Repair code via Send Diag. command"), text.find("Waiting for media access ready state"));
}

// The removal refused: its line, 1, no wait and no sub-test, the index as it was.
TEST_P(OemKrtWrapper, ARefusedRemovalEndsTheRunAtOnce) {
    ObjectRun row = OemRun("refused", GetParam().make, 0);
    row.faults = [](RecordingDrive& d) {
        std::vector<sim::FaultScope> v;
        v.push_back(d.faults().failCommand(sim::status::kCheckCondition,
                                           sim::Sense::fixed(sim::key::kHardwareError, sim::asc::kDiagnosticFailure),
                                           {.opcode = 0x1D}));
        return v;
    };
    start(row);
    const RunOutcome o = runIndex(row, GetParam().index);
    EXPECT_EQ(Verdict::Fail, o.verdict);
    EXPECT_EQ(GetParam().index, o.index);
    EXPECT_TRUE(logged(" - Repair code cannot be removed\n"));
    EXPECT_FALSE(logged("***************** SUB-TEST"));
    EXPECT_FALSE(logged("Waiting for media access ready state"));
}

INSTANTIATE_TEST_SUITE_P(Runs, OemKrtWrapper, ::testing::ValuesIn(kKrtRuns),
                         [](const ::testing::TestParamInfo<KrtRun>& i) { return std::string(i.param.name); });

// VQ and Brix enter the base's run loop at once: no page 0x99 goes first.
class OemNoWrapper : public OemClassTable, public ::testing::WithParamInterface<int> {};

TEST_P(OemNoWrapper, VqAndBrixRunsRemoveNoRepairCode) {
    const int p = GetParam();
    ObjectRun row = OemRun("noRemoval", p == 1 ? Make<TurVrk3Vq> : Make<TurVrk3Brix>, p);
    row.keepData = true;
    start(row);
    EXPECT_EQ(Verdict::Pass, runIndex(row, 3).verdict);
    EXPECT_FALSE(drive()->received().empty());
    for (const devicetest::Received& r : drive()->received()) EXPECT_FALSE(isRemoval(r));
    EXPECT_FALSE(logged(" - Remove Repair code via Send Diag. command"));
}

INSTANTIATE_TEST_SUITE_P(Personalities, OemNoWrapper, ::testing::Values(1, 2));

// ---- numbers and positions ----------------------------------------------------------------------------

// One exclusion line skips a sub-test in every personality's class: the Brix page 0xDC test
// (number 21) in a run of all.
TEST_F(OemClassTable, AnInquiryExclusionSkipsThePage0xDCTest) {
    const std::string path = std::string(::testing::TempDir()) + "oem_inquiry.exc";
    std::ofstream(path) << "# test\nInquiry:2\nInquiry:7\nInquiry:21\n";
    ObjectRun row = OemRun("exclusion", Make<InquiryVrk3Brix>, 2);
    start(row);
    std::unique_ptr<ComplianceTest> t(row.make());
    t->ResetTester("HDW", "SMART", "DMARW", 0xFFFF, 1, 0);
    t->ReadValidationFile((validationFolder() + "\\" + t->GetValidationFileName()).c_str());
    t->ReadExclusionFile(path.c_str());
    log().clear();
    ui16 index = 0;
    EXPECT_EQ(0, t->RunSubTests(&index));
    EXPECT_EQ(25, index);
    EXPECT_TRUE(logged("***************** SUB-TEST (20) *****************"));
    EXPECT_FALSE(logged("***************** SUB-TEST (21) *****************"));
    EXPECT_FALSE(logged("Validating page code 0xDC test"));
    std::remove(path.c_str());
}

// Number 12 of the KRT inquiry class is the page 0x03 test at position 22.
const ObjectRun kNumberRuns[] = {
    [] {
        ObjectRun r = OemRun("InquiryVrk3Krt_12", Make<InquiryVrk3Krt>, 0);
        r.steps = {{12, Verdict::Pass}};
        r.expectLines = {"***************** SUB-TEST (12) *****************\nValidating page code 0x03 test",
                         " - Passed validation of page code 0x03 test"};
        return r;
    }(),
    // The KRT sense numbers 8 to 11: ILI bit, flush, tape remaining, EOM bit.
    [] {
        ObjectRun r = OemRun("SenseVrk3Krt_8to11", Make<SenseVrk3Krt>, 0);
        r.steps = {{8, Verdict::Pass}, {9, Verdict::Pass}, {10, Verdict::Pass}, {11, Verdict::Pass}};
        r.expectLines = {"***************** SUB-TEST (8) *****************\nValidating ILI bit test",
                         "***************** SUB-TEST (9) *****************\nValidating flush data to tape test",
                         "***************** SUB-TEST (10) *****************\nValidating tape remaining test",
                         "***************** SUB-TEST (11) *****************\nValidating EOM bit test"};
        return r;
    }(),
    // The VQ log select numbers: 9 the hard reset test (the last position), 10 the list length.
    [] {
        ObjectRun r = OemRun("LogselVrk3Vq_9and10", Make<LogselVrk3Vq>, 1);
        r.steps = {{9, Verdict::Fail}, {10, Verdict::Pass}};
        r.expectLines = {"***************** SUB-TEST (9) *****************\nValidating hard reset test",
                         " - Failed validation of hard reset test",
                         "***************** SUB-TEST (10) *****************\nValidating parameter list length test",
                         " - Passed validation of parameter list length test"};
        return r;
    }(),
};

VRK_OBJECT_RUNS(OemNumbers, kNumberRuns);

// The KRT class walks nine log pages, 0x3C eighth; VQ and Brix keep the native eight.
TEST(OemPages, TheKrtLogSenseClassHoldsNinePages) {
    LogsenseVrk3Krt krt;
    const std::vector<ui8> nine(krt.supportedLogPages.get(), krt.supportedLogPages.get() + 9);
    EXPECT_EQ((std::vector<ui8>{0x00, 0x02, 0x03, 0x07, 0x2E, 0x32, 0x33, 0x3C, 0x3E}), nine);
    LogsenseVrk3Vq vq;
    LogsenseVrk3Brix brix;
    for (LogsenseVrk2Morvale* t : {static_cast<LogsenseVrk2Morvale*>(&vq), static_cast<LogsenseVrk2Morvale*>(&brix)}) {
        const std::vector<ui8> eight(t->supportedLogPages.get(), t->supportedLogPages.get() + 8);
        EXPECT_EQ((std::vector<ui8>{0x00, 0x02, 0x03, 0x07, 0x2E, 0x32, 0x33, 0x3E}), eight);
    }
}

}  // namespace
