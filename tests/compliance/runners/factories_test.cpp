// The factories against the selection tables of the two suites, written out here row by row.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "compliance/runners/test_factories.h"
#include "compliance/tests/m2native/inquiry.h"
#include "compliance/tests/m2native/system.h"
#include "compliance/tests/m2native/writeflmrk.h"
#include "compliance/tests/m2native/erase.h"
#include "shell/log_buffer.h"
#include "shell/os_version.h"
#include "tests/device/device_fixture.h"
#include "tests/support/fixtures.h"

namespace {

using namespace runners;

// The single selections of the value-line dialog, rows 2 to 41.
const char* const kValueLineRows[] = {
    "Erase",    "Glc",      "Lockreel", "Inquiry",  "Internal",   "Load",       "Locate",     "Logsel",
    "Logsense", "Medrmv",   "Misc",     "Modesel",  "Modesense",  "Persisresin", "Persisresout", "Read",
    "Readattrib", "Readblk", "Readbuf", "Readpos",  "Recdiag",    "Release",    "Repdensity", "Repdevid",
    "Repluns",  "Reserve",  "Rewind",   "Senddiag", "Sense",      "Servo",      "Setdevid",   "Space",
    "System",   "Tur",      "Vscc",     "Vscd",     "Write",      "Writeattrib", "Writebuf",  "Writeflmrk",
};
const char* const kIntervention[] = {"Erase", "Glc", "Load", "Medrmv", "Misc", "Readattrib", "Lockreel", "Vscc"};
const char* const kNoIntervention[] = {
    "Inquiry", "Internal", "Locate",  "Logsel",   "Logsense", "Modesel",  "Modesense", "Persisresin",
    "Persisresout", "Read", "Readblk", "Readbuf", "Readpos",  "Recdiag",  "Release",   "Repdensity",
    "Repdevid", "Repluns", "Reserve", "Rewind",   "Senddiag", "Sense",    "Setdevid",  "Space",
    "Tur",     "Vscd",     "Write",   "Writeattrib", "Writebuf", "Writeflmrk", "Servo", "System"};

std::vector<std::string> Names(const std::vector<Stem>& stems) {
    std::vector<std::string> out;
    for (Stem s : stems) out.push_back(kStemNames[s]);
    return out;
}

class FactoryTest : public vrktest::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        g_pLogBuffer = &log_;
        g_nOsVersion = 7;
    }
    void TearDown() override {
        g_pLogBuffer = nullptr;
        PlatformFixture::TearDown();
    }
    void clear() { from_ = log_.GetLineCount(); }
    std::string logged() {
        std::string all;
        for (int i = from_; i < log_.GetLineCount(); ++i) all += (LPCTSTR)log_.GetLine(i);
        all = devicetest::stamps(all);
        for (size_t at; (at = all.find("<TS>")) != std::string::npos;) all.erase(at, 4);
        return all;
    }
    struct List {
        CObArray a;
        ~List() {
            for (INT_PTR i = 0; i < a.GetSize(); ++i) delete a.GetAt(i);
        }
    };
    CLogBuffer log_;
    int from_ = 0;
};

TEST_F(FactoryTest, SingleSelectionsFollowTheDialogRows) {
    for (int row = 2; row <= 41; ++row)
        EXPECT_EQ(Names(ValueLineSelection(row)), std::vector<std::string>{kValueLineRows[row - 2]}) << row;
    // The VRK-P3 rows lack Vscc and Vscd: from row 36 on they are two lower.
    for (int row = 2; row <= 39; ++row) {
        const int valueRow = row >= 36 ? row + 2 : row;
        EXPECT_EQ(Names(P3Selection(row)), std::vector<std::string>{kValueLineRows[valueRow - 2]}) << row;
    }
}

TEST_F(FactoryTest, RunsOfAllListTheInterventionTestsFirstAndServoSystemLast) {
    std::vector<std::string> all(std::begin(kIntervention), std::end(kIntervention));
    all.insert(all.end(), std::begin(kNoIntervention), std::end(kNoIntervention));
    EXPECT_EQ(Names(ValueLineSelection(0)), all);
    EXPECT_EQ(Names(ValueLineSelection(1)), std::vector<std::string>(std::begin(kNoIntervention), std::end(kNoIntervention)));
    std::vector<std::string> p3;
    for (const std::string& s : all)
        if (s != "Vscc" && s != "Vscd") p3.push_back(s);
    EXPECT_EQ(Names(P3Selection(0)), p3);
    EXPECT_EQ(P3Selection(0).size(), 38u);
    EXPECT_EQ(P3Selection(1).size(), 31u);
    EXPECT_EQ(Names(P3Selection(1)).front(), "Inquiry");
    EXPECT_EQ(Names(P3Selection(1)).back(), "System");
}

TEST_F(FactoryTest, TheSingleSelectionsNameEach476ClassOnce) {
    std::set<std::string> names;
    const Person persons[] = {Person::Morvale, Person::Brix, Person::Vq, Person::Krt, Person::Krtx};
    for (Layer layer : {Layer::M2Scsi, Layer::M2Sata})
        for (Person p : persons)
            for (int row = 2; row <= 41; ++row) names.insert((LPCTSTR)TestClassName(layer, p, ValueLineSelection(row)[0]));
    for (Person p : {Person::Morvale, Person::Vq})
        for (int row = 2; row <= 39; ++row) names.insert((LPCTSTR)TestClassName(Layer::P3, p, P3Selection(row)[0]));
    EXPECT_EQ(names.size(), 476u);
    EXPECT_TRUE(names.count("EraseM2SataKrt"));
    EXPECT_TRUE(names.count("SystemP3Morvale"));
    EXPECT_TRUE(names.count("WriteP3Vq"));
    EXPECT_FALSE(names.count("VsccP3Morvale"));
}

TEST_F(FactoryTest, TheBuiltMorvaleClassesComeOutOncePerSelectionAndInterface) {
    for (int iface : {0, 1}) {
        for (int row = 2; row <= 41; ++row) {
            CTqRunRecord r{};
            r.nSelection = row;
            r.nInterface = iface;
            List list;
            ASSERT_EQ(BuildTqTestList(&r, list.a), 0) << row;
            ASSERT_EQ(list.a.GetSize(), 1);
        }
    }
    CTqRunRecord r{};
    r.nSelection = 41;
    r.nInterface = 0;
    List scsi;
    BuildTqTestList(&r, scsi.a);
    EXPECT_EQ(typeid(*scsi.a[0]), typeid(WriteflmrkM2ScsiMorvale));
    r.nInterface = 1;
    r.nSelection = 5;
    List sata;
    BuildTqTestList(&r, sata.a);
    EXPECT_EQ(typeid(*sata.a[0]), typeid(InquiryM2SataMorvale));
}

TEST_F(FactoryTest, RunOfAllBuildsFortyObjectsInOrder) {
    CTqRunRecord r{};
    r.nSelection = 0;
    r.nInterface = 1;
    List list;
    ASSERT_EQ(BuildTqTestList(&r, list.a), 0);
    ASSERT_EQ(list.a.GetSize(), 40);
    EXPECT_EQ(typeid(*list.a[0]), typeid(EraseM2SataMorvale));
    EXPECT_EQ(typeid(*list.a[39]), typeid(SystemM2SataMorvale));
}

TEST_F(FactoryTest, DriveTestRecordAndAnUnknownPersonalityBuildMorvale) {
    CTqRunRecord r{};
    r.nSelection = 34;
    r.nSubTestIndex = 17;
    r.nInterface = 1;
    for (int person : {0, 7, -1}) {
        r.nPersonality = person;
        List list;
        ASSERT_EQ(BuildTqTestList(&r, list.a), 0);
        ASSERT_EQ(list.a.GetSize(), 1);
        EXPECT_EQ(typeid(*list.a[0]), typeid(SystemM2SataMorvale)) << person;
    }
}

TEST_F(FactoryTest, UnknownSelectionsAreRefusedWithOneLine) {
    struct Case {
        bool p3;
        int selection;
    } cases[] = {{true, 40}, {true, 41}, {true, -1}, {false, 42}, {false, -1}};
    for (const Case& c : cases) {
        clear();
        List list;
        CTqRunRecord tq{};
        CHvrkRunRecord hv{};
        tq.nSelection = hv.nSelection = c.selection;
        const int result = c.p3 ? BuildHvrkTestList(&hv, list.a) : BuildTqTestList(&tq, list.a);
        EXPECT_EQ(result, 1) << c.selection;
        EXPECT_EQ(list.a.GetSize(), 0);
        EXPECT_EQ(logged(), "Unable to determine which test to execute\n");
    }
}

TEST_F(FactoryTest, OperatingSystemCheckGuardsOnlyTheRunsOfAll) {
    struct Case {
        int os;
        bool accepted;
    } cases[] = {{0, false}, {1, false}, {5, false}, {6, false}, {7, true}, {8, true}};
    for (const Case& c : cases) {
        g_nOsVersion = c.os;
        for (int selection : {0, 1}) {
            clear();
            CTqRunRecord r{};
            r.nSelection = selection;
            List list;
            EXPECT_EQ(BuildTqTestList(&r, list.a), c.accepted ? 0 : 1) << c.os;
            if (!c.accepted) {
                EXPECT_EQ(list.a.GetSize(), 0);
                EXPECT_EQ(logged(),
                          "This operating system enforces limitations that are unacceptable.\n"
                          "Therefore you must upgrade your system to Win XP SP2 or later.\n");
            }
        }
        CTqRunRecord single{};
        single.nSelection = 2;
        List list;
        EXPECT_EQ(BuildTqTestList(&single, list.a), 0);
        EXPECT_EQ(list.a.GetSize(), 1);
    }
}

// Personalities and layers whose classes are not in this build refuse, naming the class, and
// make nothing.
TEST_F(FactoryTest, ClassesNotBuiltRefuseTheSelection) {
    CTqRunRecord r{};
    r.nSelection = 5;
    r.nPersonality = 3;
    r.nInterface = 1;
    List list;
    if (FindTestCreator(Layer::M2Sata, Person::Krt, Inquiry)) GTEST_SKIP() << "the KRT classes are built";
    EXPECT_EQ(BuildTqTestList(&r, list.a), 1);
    EXPECT_EQ(list.a.GetSize(), 0);
    EXPECT_EQ(logged(), "The test class InquiryM2SataKrt is not part of this build of the test suite.\n");
}

}  // namespace
