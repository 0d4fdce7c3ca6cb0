// The class table of the VRK-M2 KRT layers, both layers' rows as the layers' tables give them: per
// command the number of sub-tests, the sub-tests the layer overrides and, of those, the ones that
// only say they do not map onto the simulated tester. Checked against the classes: the SCSI
// classes' banner, validation file and exclusion key (the SATA banners have their own test), both
// layers' counts of sub-tests and not-mapped numbers (run alone, each logs the note and passes),
// the helpers the constructor swaps in and the KRT run wrapper.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "compliance/framework/utilities_family.h"
#include "tests/compliance/tests/krt_m2/sata_classes.h"
#include "tests/compliance/tests/krt_m2/scsi_classes.h"
#include "tests/compliance/tests/krt_m2/scsi_rows.h"

namespace {

using namespace vrktest;

// One command's row of a layer's table: the sub-tests the layer overrides, those of them not mapped.
struct LayerRow {
    std::vector<int> own;
    std::vector<int> notMapped;
};

struct CommandRow {
    const char* stem;
    const char* key;
    bool vrk2;  // the attribute commands keep the generation-2 configuration line
    int subTests;
    ComplianceTest* (*scsi)();
    ComplianceTest* (*sata)();
    LayerRow scsiLayer;
    LayerRow sataLayer;
};

// The numbers of `v`, then from to to.
std::vector<int> With(std::vector<int> v, int from, int to) {
    for (int n = from; n <= to; ++n) v.push_back(n);
    return v;
}

#define VRK_KRT(Stem) Make<Stem##M2ScsiKrt>, Make<Stem##M2SataKrt>

const std::vector<CommandRow>& Commands() {
    static const std::vector<CommandRow> kRows = {
        {"system", "System", false, 17, VRK_KRT(System), {{8, 9, 10, 11, 12, 13}, {8}}, {{15, 16}, {}}},
        {"servo", "Servo", false, 2, VRK_KRT(Servo), {{1}, {}}, {{}, {}}},
        {"writeflmrk", "Writeflmrk", false, 9, VRK_KRT(Writeflmrk), {{1, 4, 7}, {4, 7}}, {{2, 4}, {}}},
        {"writebuf", "Writebuf", false, 12, VRK_KRT(Writebuf), {{1, 4, 11}, {4}}, {{2, 4}, {}}},
        {"writeattrib", "Writeattrib", true, 11, VRK_KRT(Writeattrib), {{1, 4, 8}, {4}}, {{2, 4, 6, 7, 8, 10, 11}, {}}},
        {"write", "Write", false, 8, VRK_KRT(Write), {{1, 4, 6, 7, 8}, {4, 6}}, {{2, 4}, {}}},
        {"vscd", "Vscd", true, 11, VRK_KRT(Vscd), {{1, 4, 8}, {4}}, {{2, 4, 8, 11}, {}}},
        {"tur", "Tur", false, 6, VRK_KRT(Tur), {{1, 4, 5}, {4}}, {{2, 4}, {}}},
        {"space", "Space", false, 11, VRK_KRT(Space), {{1, 4, 6}, {4, 6}}, {{2, 4}, {}}},
        {"setdevid", "Setdevid", false, 6, VRK_KRT(Setdevid), {{3, 5}, {3}}, {{1, 3, 5}, {}}},
        {"sense", "Sense", false, 14, VRK_KRT(Sense), {{1, 3, 5}, {5}}, {{2, 3, 5}, {}}},
        {"senddiag", "Senddiag", false, 8, VRK_KRT(Senddiag), {{1, 4, 5}, {4}}, {{2, 4}, {}}},
        {"rewind", "Rewind", false, 7, VRK_KRT(Rewind), {{1, 4, 7}, {4, 7}}, {{2, 4, 6}, {}}},
        {"reserve", "Reserve", false, 14, VRK_KRT(Reserve), {{1, 6, 7, 10, 11, 12, 13, 14}, {6, 7, 12, 13}},
         {{2, 3, 6, 7, 12, 13}, {}}},
        {"repluns", "Repluns", false, 6, VRK_KRT(Repluns), {{3, 5}, {3}}, {{1, 3, 5}, {}}},
        {"repdevid", "Repdevid", false, 6, VRK_KRT(Repdevid), {{3, 5}, {3}}, {{1, 3, 5}, {}}},
        {"repdensity", "Repdensity", false, 6, VRK_KRT(Repdensity), {{3}, {3}}, {{1, 3, 5}, {}}},
        {"release", "Release", false, 13, VRK_KRT(Release), {{1, 6, 7, 10, 12, 13}, {6, 7, 12, 13}}, {{2, 3, 6, 7, 12}, {}}},
        {"recdiag", "Recdiag", false, 8, VRK_KRT(Recdiag), {{1, 4, 5, 6}, {4}}, {{2, 4, 5}, {}}},
        {"readpos", "Readpos", false, 17, VRK_KRT(Readpos), {{1, 4}, {4}}, {{2, 4}, {}}},
        {"readbuf", "Readbuf", false, 14, VRK_KRT(Readbuf), {{1, 4, 8, 12, 13}, {4}}, {{2, 4, 7, 8, 12}, {}}},
        {"readblk", "Readblk", false, 6, VRK_KRT(Readblk), {{1, 4}, {4}}, {{2, 4}, {}}},
        {"read", "Read", false, 10, VRK_KRT(Read), {{1, 4, 6, 7, 9}, {4, 6, 7, 9}}, {{2, 4, 5}, {}}},
        {"persisresout", "Persisresout", false, 23, VRK_KRT(Persisresout), {With({3, 5}, 12, 23), With({3}, 12, 23)},
         {{}, {}}},
        {"persisresin", "Persisresin", false, 9, VRK_KRT(Persisresin), {{3, 7, 8, 9}, {3}}, {{}, {}}},
        {"modesense", "Modesense", false, 30, VRK_KRT(Modesense), {{1, 2, 7, 8, 10, 11}, {7, 8}},
         {{3, 4, 7, 8, 14, 15}, {}}},
        {"modesel", "Modesel", false, 34, VRK_KRT(Modesel), {{1, 2, 7, 8, 12, 13, 22, 23}, {7, 8}}, {{3, 4, 7, 8}, {}}},
        {"logsense", "Logsense", false, 22, VRK_KRT(Logsense), {{1, 4, 11, 16, 18}, {4}}, {{2, 4, 11, 12, 15}, {}}},
        {"logsel", "Logsel", false, 18, VRK_KRT(Logsel), {{1, 4, 6, 7, 8, 9, 18}, {4}}, {{2, 4}, {}}},
        {"locate", "Locate", false, 11, VRK_KRT(Locate), {{1, 4, 7}, {4, 7}}, {{2, 4, 6, 8}, {}}},
        {"internal", "Internal", false, 9, VRK_KRT(Internal), {{3}, {}}, {{}, {}}},
        {"inquiry", "Inquiry", false, 25, VRK_KRT(Inquiry), {{2, 5, 7}, {7}}, {{3, 5, 7, 10, 11, 21}, {}}},
        {"vscc", "Vscc", true, 16, VRK_KRT(Vscc), {{1, 4}, {4}}, {{2, 4, 12, 13}, {}}},
        {"lockreel", "Lockreel", false, 0, VRK_KRT(Lockreel), {{}, {}}, {{}, {}}},
        {"readattrib", "Readattrib", true, 16, VRK_KRT(Readattrib), {{1, 4}, {4}}, {{2, 4, 6, 7, 8, 10, 12, 13, 14}, {}}},
        {"misc", "Misc", false, 39, VRK_KRT(Misc), {{1, 14, 20, 22, 23, 36}, {14, 20, 22, 23}}, {{1, 13, 15, 34, 35, 37}, {15}}},
        {"medrmv", "Medrmv", false, 7, VRK_KRT(Medrmv), {{1, 4, 6, 7}, {4}}, {{2, 4}, {}}},
        {"load", "Load", false, 10, VRK_KRT(Load), {{1, 4, 7}, {4, 7}}, {{2, 4, 6}, {}}},
        {"glc", "Glc", false, 5, VRK_KRT(Glc), {{}, {}}, {With({}, 1, 5), {}}},
        {"erase", "Erase", false, 9, VRK_KRT(Erase), {{1, 4, 6, 7}, {4, 6, 7}}, {{2, 4}, {}}},
    };
    return kRows;
}

#undef VRK_KRT

bool Has(const std::vector<int>& v, int n) { return std::find(v.begin(), v.end(), n) != v.end(); }

// The persistent reservation classes of the SATA layer run no sub-test.
bool RunsNothingOverSata(const std::string& key) { return key == "Persisresout" || key == "Persisresin"; }

// The run number of a sub-test where the inherited run loop numbers it otherwise than its slot.
ui16 RunNumber(const std::string& key, int slot) {
    if (key == "System" && slot == 8) return 10;  // run order 1, 2, 15, 16, 3 ... 14, 17
    // The hard reset test runs as number 6, before the slot-6 test.
    if ((key == "Writeflmrk" || key == "Locate" || key == "Load") && slot == 7) return 6;
    if (key == "Erase" && slot == 6) return 8;  // the immediate bit test runs after the hard reset
    if (key == "Reserve" && (slot == 12 || slot == 13)) return static_cast<ui16>(25 - slot);
    if (key == "Misc") {
        switch (slot) {
            case 15: return 171;
            case 14: return 173;
            case 20: return 172;
            case 22: return 175;
            case 23: return 10;
        }
    }
    return static_cast<ui16>(slot);
}

class KrtClassTable : public ObjectRunFixture {
protected:
    std::string logText() {
        std::string t;
        for (const std::string& l : log().lines()) t += l;
        return t;
    }
    bool logged(const std::string& line) { return logText().find(line) != std::string::npos; }
};

// The tables' totals: the SCSI layer overrides 150 sub-tests, 70 of them not mapped; the SATA layer
// 127, one not mapped (misc 15). Every number lies within its command's sub-tests.
TEST_F(KrtClassTable, TheTablesTotals) {
    std::size_t scsi = 0, scsiNotMapped = 0, sata = 0, sataNotMapped = 0;
    for (const CommandRow& c : Commands()) {
        SCOPED_TRACE(c.key);
        for (const LayerRow* l : {&c.scsiLayer, &c.sataLayer}) {
            for (int n : l->own) EXPECT_TRUE(n >= 1 && n <= c.subTests) << n;
            for (int n : l->notMapped) EXPECT_NE(l->own.end(), std::find(l->own.begin(), l->own.end(), n)) << n;
        }
        scsi += c.scsiLayer.own.size();
        scsiNotMapped += c.scsiLayer.notMapped.size();
        sata += c.sataLayer.own.size();
        sataNotMapped += c.sataLayer.notMapped.size();
    }
    EXPECT_EQ(40u, Commands().size());
    EXPECT_EQ(150u, scsi);
    EXPECT_EQ(70u, scsiNotMapped);
    EXPECT_EQ(127u, sata);
    EXPECT_EQ(1u, sataNotMapped);
}

// Every SCSI class: the five banner lines (the middle three returned) with the KRT configuration
// line ("VRK2" for the attribute commands, "VRK-M2.exe" in the persistent reserve out test line),
// the KRT validation file, which ships, and the native exclusion file with the command's key.
TEST_F(KrtClassTable, ScsiBannersFilesAndKeys) {
    for (const CommandRow& c : Commands()) {
        SCOPED_TRACE(c.key);
        std::unique_ptr<ComplianceTest> t(c.scsi());
        const std::string file = std::string(c.stem) + "Vrk3KRT.val";
        EXPECT_EQ(file, t->GetValidationFileName());
        EXPECT_TRUE(std::ifstream(validationFolder() + "/" + file).good());
        const ExclusionInfo e = t->GetExclusionFile();
        EXPECT_EQ("Vrk3Morvale.exc", std::string(e.fileName));
        EXPECT_EQ(c.key, std::string(e.testKey));
        const std::string program = std::string(c.key) == "Persisresout" ? "VRK-M2.exe" : "VRK-M2";
        const std::string test = "Test:   Kestrelix.exe / SCSI / " + program + ",     v/1.2";
        const std::string config =
            std::string("Configured for:  VRK") + (c.vrk2 ? "2" : "3") + " KRT SA drive personality";
        log().clear();
        EXPECT_EQ(test + "\nValidation file: " + file + "\n" + config + "\n", std::string(t->PrintHeader()));
        const std::string stars(48, '*');
        const std::vector<std::string> expected = {"\n" + stars + "\n", test + "\n", "Validation file: " + file + "\n",
                                                   config + "\n", stars + "\n"};
        EXPECT_EQ(expected, log().lines());
    }
}

// Every number excluded: a run of all runs no sub-test and leaves the index at the class's count
// (Misc is left out: its groups wait for their own media between them; the SATA persistent
// reservation classes run nothing and leave the index as it was).
class KrtCounts : public KrtClassTable, public ::testing::WithParamInterface<bool> {};

TEST_P(KrtCounts, SubTestCounts) {
    const bool sata = GetParam();
    ObjectRun row{.name = "counts", .make = nullptr, .steps = {}, .profile = sata ? kKrtSata : kKrtScsi,
                  .args = {kKrtPerson}};
    start(row);
    for (const CommandRow& c : Commands()) {
        if (std::string(c.key) == "Misc") continue;
        SCOPED_TRACE(c.key);
        std::unique_ptr<ComplianceTest> t(sata ? c.sata() : c.scsi());
        t->ResetTester("HDW", "SMART", "DMARW", 0xFFFF, 1, sata ? 1 : 0);
        for (int n = 1; n < ComplianceTest::kSkipEntries; ++n) t->SkipEntry(n) = 0xFFFF;
        log().clear();
        ui16 index = 0;
        EXPECT_EQ(0, t->RunSubTests(&index));
        EXPECT_EQ(sata && RunsNothingOverSata(c.key) ? 0 : c.subTests, index);
        EXPECT_FALSE(logged("***************** SUB-TEST")) << "nothing runs";
    }
}

INSTANTIATE_TEST_SUITE_P(Layers, KrtCounts, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Sata" : "Scsi"; });

// The not-mapped numbers of a layer: the SCSI layer's own; over SATA those of the SCSI layer that the
// SATA layer does not override, and its own (misc 15).
std::vector<int> NotMappedOf(const CommandRow& c, bool sata) {
    if (!sata) return c.scsiLayer.notMapped;
    std::vector<int> v = c.sataLayer.notMapped;
    for (int n : c.scsiLayer.notMapped)
        if (!Has(c.sataLayer.own, n)) v.push_back(n);
    std::sort(v.begin(), v.end());
    return v;
}

// Every not-mapped number of a layer, run alone on its drive: the banner with its run number, the
// title, the two notes, the pass line.
class KrtNotMapped : public KrtClassTable, public ::testing::WithParamInterface<bool> {};

TEST_P(KrtNotMapped, NotMappedNumbersOnlyLogTheNote) {
    const bool sata = GetParam();
    ObjectRun row{.name = "not_mapped", .make = nullptr, .steps = {}, .profile = sata ? kKrtSata : kKrtScsi,
                  .args = {kKrtPerson}, .exclusions = Exclusions::Shipped};
    start(row);
    std::vector<std::string> ran;
    for (const CommandRow& c : Commands()) {
        if (sata && RunsNothingOverSata(c.key)) continue;
        for (int slot : NotMappedOf(c, sata)) {
            const ui16 number = RunNumber(c.key, slot);
            SCOPED_TRACE(std::string(c.key) + " " + std::to_string(slot));
            ObjectRun one = row;
            one.make = sata ? c.sata : c.scsi;
            log().clear();
            EXPECT_EQ(Verdict::Pass, runIndex(one, number).verdict);
            // The banner, the title, then the two notes.
            const std::vector<std::string>& lines = log().lines();
            const auto banner = std::find(lines.begin(), lines.end(),
                                          "\n***************** SUB-TEST (" + std::to_string(number) + ") *****************\n");
            ASSERT_GE(lines.end() - banner, 4);
            EXPECT_EQ(" - This ZEDAZ test does not map into the simulated ZEDAZ interface\n", *(banner + 2));
            EXPECT_EQ(" - This sub-test will therefore be overridden and not used.\n", *(banner + 3));
            ran.push_back(std::string(c.key) + " " + std::to_string(slot));
        }
    }
    if (!sata) {
        EXPECT_EQ(70u, ran.size());
        return;
    }
    // The SATA layer's: its own misc 15 and those it inherits (the persistent reservation classes'
    // aside, which run nothing over SATA).
    const std::vector<std::string> inherited = {"System 8",  "Writeflmrk 7", "Write 6",  "Space 6",  "Rewind 7",
                                                "Release 13", "Read 6",      "Read 7",   "Read 9",   "Locate 7",
                                                "Misc 14",   "Misc 15",      "Misc 20",  "Misc 22",  "Misc 23",
                                                "Load 7",    "Erase 6",      "Erase 7"};
    EXPECT_EQ(inherited, ran);
}

INSTANTIATE_TEST_SUITE_P(Layers, KrtNotMapped, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Sata" : "Scsi"; });

// The constructor leaves the family's helpers in both members, each deleted once with the object.
TEST_F(KrtClassTable, TheFamilysHelpersAreInstalled) {
    for (const CommandRow& c : Commands()) {
        SCOPED_TRACE(c.key);
        std::unique_ptr<ComplianceTest> t(c.scsi());
        auto* n = dynamic_cast<NativeTest*>(t.get());
        ASSERT_NE(nullptr, n);
        EXPECT_NE(nullptr, dynamic_cast<utilitiesM2*>(n->utils));
        EXPECT_NE(nullptr, dynamic_cast<reqSenseCheckM2*>(n->senseCheck));
    }
}

// A helper missing after the swap raises the out-of-memory exception, not a run on an empty member.
TEST_F(KrtClassTable, AnEmptyHelperRaisesOutOfMemory) {
    TurM2ScsiKrt t;
    utilities* keep = t.utils;
    t.utils = nullptr;
    bool raised = false;
    try {
        krt::RequireHelpers(t);
    } catch (CMemoryException* e) {
        raised = true;
        e->Delete();
    }
    t.utils = keep;
    EXPECT_TRUE(raised);
    EXPECT_NO_THROW(krt::RequireHelpers(t));
}

// The KRT run wrapper: the repair code removed first (page 0x99 with function 8, then the self
// test) before the run's own wait; refused, the run ends with its line and 1, no banner, no wait.
TEST_F(KrtClassTable, TheRepairCodeIsRemovedBeforeEveryRun) {
    ObjectRun row{.name = "removal", .make = Make<TurM2ScsiKrt>, .steps = {}, .profile = kKrtScsi,
                  .args = {kKrtPerson}, .exclusions = Exclusions::Shipped, .keepData = true};
    start(row);
    EXPECT_EQ(Verdict::Pass, runIndex(row, 2).verdict);
    const std::vector<devicetest::Received> got = drive()->received();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ((std::vector<uint8_t>{0x1D, 0x10, 0, 0, 22, 0}), got[0].cdb);
    ASSERT_GE(got[0].dataOut.size(), 5u);
    EXPECT_EQ((std::vector<uint8_t>{0x99, 0x00, 0x00, 0x12, 0x08}),
              std::vector<uint8_t>(got[0].dataOut.begin(), got[0].dataOut.begin() + 5));
    EXPECT_EQ((std::vector<uint8_t>{0x1D, 0x04, 0, 0, 0, 0}), got[1].cdb);
    const std::string text = logText();
    EXPECT_LT(text.find(" - Remove Repair code via Send Diag. command"), text.find("Waiting for media access ready state"));
}

}  // namespace
