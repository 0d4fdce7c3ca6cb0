// The factories against the selection tables of the two suites, written out here row by row.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "compliance/runners/test_factories.h"
#include "log/log_buffer.h"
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
// Order matters in both lists, since they are compared element by element with what the selections
// return. These eight stems and the 32 below make the 40 of the value line's full run.
const char* const kIntervention[] = {"Erase", "Glc", "Load", "Medrmv", "Misc", "Readattrib", "Lockreel", "Vscc"};
// Servo and System stand at the end, out of their alphabetical dialog place, because the runs of
// all take them last.
const char* const kNoIntervention[] = {
    "Inquiry", "Internal", "Locate",  "Logsel",   "Logsense", "Modesel",  "Modesense", "Persisresin",
    "Persisresout", "Read", "Readblk", "Readbuf", "Readpos",  "Recdiag",  "Release",   "Repdensity",
    "Repdevid", "Repluns", "Reserve", "Rewind",   "Senddiag", "Sense",    "Setdevid",  "Space",
    "Tur",     "Vscd",     "Write",   "Writeattrib", "Writebuf", "Writeflmrk", "Servo", "System"};

// Turns stems into their names so that a failed comparison prints readable text; the order of the
// input is kept and so is compared too.
std::vector<std::string> Names(const std::vector<Stem>& stems) {
    std::vector<std::string> out;
    for (Stem s : stems) out.push_back(kStemNames[s]);
    return out;
}

// Gives each test its own log buffer behind the global pointer and an accepted system version.
// Tests call clear() before a build and logged() after it to see just that build's lines.
class FactoryTest : public vrktest::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        g_pLogBuffer = &log_;
        // 7 is the lowest version the system check test below sees accepted; with 6 the selections
        // 0 and 1 would be refused in every test that builds them.
        g_nOsVersion = 7;
    }
    void TearDown() override {
        // log_ dies with the fixture, so the global pointer must not outlive it.
        g_pLogBuffer = nullptr;
        PlatformFixture::TearDown();
    }
    // Only moves the starting mark; the buffer keeps its lines. from_ is an index into the buffer,
    // so it stays right only while no lines are trimmed from the front.
    void clear() { from_ = log_.GetLineCount(); }
    std::string logged() {
        std::string all;
        for (int i = from_; i < log_.GetLineCount(); ++i) all += (LPCTSTR)log_.GetLine(i);
        all = devicetest::stamps(all);
        // Removes the four characters of each mark, so that expected texts can be written without
        // any trace of the time stamp.
        for (size_t at; (at = all.find("<TS>")) != std::string::npos;) all.erase(at, 4);
        return all;
    }
    // Owns the objects a factory puts into the array, as CObArray does not delete what its
    // pointers refer to. The destructor also runs when a failed ASSERT leaves the test early. Pass
    // it by reference: a copy would delete the objects twice.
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
    // Rows 0 and 1 are the runs of all, so row 2 is the table's element 0 and row 41 its element
    // 39.
    for (int row = 2; row <= 41; ++row)
        EXPECT_EQ(Names(ValueLineSelection(row)), std::vector<std::string>{kValueLineRows[row - 2]}) << row;
    // The VRK-P3 rows lack Vscc and Vscd: from row 36 on they are two lower.
    for (int row = 2; row <= 39; ++row) {
        // Row 35 is Tur in both suites. Row 36 here is value-line row 38, element 36, Write; row
        // 39 becomes 41, Writeflmrk.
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
    // 40 stems less Vscc and Vscd.
    EXPECT_EQ(P3Selection(0).size(), 38u);
    // Only Vscd is missing here, 32 - 1, because Vscc belongs to the intervention tests.
    EXPECT_EQ(P3Selection(1).size(), 31u);
    EXPECT_EQ(Names(P3Selection(1)).front(), "Inquiry");
    EXPECT_EQ(Names(P3Selection(1)).back(), "System");
}

// The personality parts by the record's personality number.
const char* const kValueLinePersons[] = {"Morvale", "Brix", "Vq", "Krt", "Krtx"};
// The numbers are counted per suite: 1 means Vq here but Brix on the value line.
const char* const kP3Persons[] = {"Morvale", "Vq"};

// The class an object was made of, by name: a global class's mangled name is its length and name.
std::string MadeName(CObject* object) {
    // The cast is unchecked, so the object must be a ComplianceTest. For example,
    // "17InquiryM2ScsiBrix" gives "InquiryM2ScsiBrix".
    const std::string mangled = MadeClassOf(*static_cast<ComplianceTest*>(object)).name();
    // A class name cannot begin with a digit, so the first character that is not one starts the
    // name.
    size_t digits = 0;
    while (digits < mangled.size() && std::isdigit(static_cast<unsigned char>(mangled[digits]))) ++digits;
    return mangled.substr(digits);
}

// Every single selection of both suites, for every personality and interface: the class of the
// transcribed table comes out alone, and nothing is logged. Together they are the 476 classes,
// each once.
TEST_F(FactoryTest, TheSingleSelectionsNameEach476ClassOnce) {
    // names collects the expected names and shows up duplicates; built collects those whose build
    // gave exactly one object.
    std::set<std::string> names, built;
    auto check = [&](int result, List& list, const std::string& name) {
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(result, 0) << name;
        EXPECT_EQ(logged(), "") << name;
        // Guards the indexing below. Inside the lambda a failed ASSERT leaves only the lambda, so
        // the loops go on and the name is missing from built.
        ASSERT_EQ(list.a.GetSize(), 1) << name;
        EXPECT_EQ(MadeName(list.a[0]), name);
        built.insert(name);
    };
    for (int iface : {0, 1}) {
        for (int person = 0; person < 5; ++person) {
            for (int row = 2; row <= 41; ++row) {
                clear();
                CTqRunRecord r{};
                r.nSelection = row;
                r.nPersonality = person;
                r.nInterface = iface;
                List list;
                const int result = BuildTqTestList(&r, list.a);
                check(result, list,
                      std::string(kValueLineRows[row - 2]) + (iface ? "M2Sata" : "M2Scsi") + kValueLinePersons[person]);
            }
        }
    }
    for (int person = 0; person < 2; ++person) {
        for (int row = 2; row <= 39; ++row) {
            clear();
            CHvrkRunRecord r{};
            r.nSelection = row;
            r.nPersonality = person;
            r.nInterface = 2;  // the VRK-P3 factory reads no interface
            List list;
            const int result = BuildHvrkTestList(&r, list.a);
            check(result, list, std::string(kValueLineRows[(row >= 36 ? row + 2 : row) - 2]) + "P3" + kP3Persons[person]);
        }
    }
    // Two interfaces, five personalities and 40 rows give 400; two personalities and 38 rows of
    // the VRK-P3 give 76.
    EXPECT_EQ(names.size(), 476u);
    EXPECT_FALSE(names.count("VsccP3Morvale"));
    EXPECT_TRUE(names.count("WriteP3Vq"));
    // Every class of both suites is built.
    EXPECT_EQ(built.size(), 476u);
}

// The runs of all make their objects in the table's order, for every personality and interface.
TEST_F(FactoryTest, RunsOfAllBuildEveryObjectInOrder) {
    std::vector<std::string> all(std::begin(kIntervention), std::end(kIntervention));
    all.insert(all.end(), std::begin(kNoIntervention), std::end(kNoIntervention));
    const std::vector<std::string> most(std::begin(kNoIntervention), std::end(kNoIntervention));
    int runs = 0;
    for (int iface : {0, 1}) {
        for (int person = 0; person < 5; ++person) {
            const std::string suffix = std::string(iface ? "M2Sata" : "M2Scsi") + kValueLinePersons[person];
            for (int selection : {0, 1}) {
                CTqRunRecord r{};
                r.nSelection = selection;
                r.nPersonality = person;
                r.nInterface = iface;
                List list;
                clear();
                const std::vector<std::string>& stems = selection == 0 ? all : most;
                ASSERT_EQ(BuildTqTestList(&r, list.a), 0) << suffix << " " << selection;
                EXPECT_EQ(logged(), "") << suffix;
                ++runs;
                // The sizes must agree before the loop, which indexes the list by the positions of
                // the expected stems.
                ASSERT_EQ(list.a.GetSize(), static_cast<INT_PTR>(stems.size())) << suffix;
                for (size_t i = 0; i < stems.size(); ++i)
                    EXPECT_EQ(MadeName(list.a[static_cast<INT_PTR>(i)]), stems[i] + suffix) << i;
            }
        }
    }
    EXPECT_EQ(runs, 20);  // five personalities, both interfaces, both selections
    // The KRTX SATA run of the no-intervention tests: ... Tur, Vscd, Write ... System.
    CTqRunRecord r{};
    r.nSelection = 1;
    r.nPersonality = 4;
    r.nInterface = 1;
    List list;
    ASSERT_EQ(BuildTqTestList(&r, list.a), 0);
    ASSERT_EQ(list.a.GetSize(), 32);
    EXPECT_EQ(MadeName(list.a[0]), "InquiryM2SataKrtx");
    // Three rows of eight stems come before Tur in the no-intervention table, hence index 24.
    EXPECT_EQ(MadeName(list.a[24]), "TurM2SataKrtx");
    EXPECT_EQ(MadeName(list.a[25]), "VscdM2SataKrtx");
    EXPECT_EQ(MadeName(list.a[26]), "WriteM2SataKrtx");
    EXPECT_EQ(MadeName(list.a[31]), "SystemM2SataKrtx");
}

// Every object a factory makes is counted while it lives; the list's owner deletes them all.
TEST_F(FactoryTest, TheObjectsLiveUntilTheirOwnerDeletesThem) {
    // Compared as a difference, so objects alive before this test do not matter.
    const int before = LiveTestObjects();
    {
        // The inner block ends the list's life, and with it the objects', before the last count.
        CTqRunRecord r{};
        r.nSelection = 0;
        r.nPersonality = 4;
        List list;
        ASSERT_EQ(BuildTqTestList(&r, list.a), 0);
        EXPECT_EQ(LiveTestObjects(), before + 40);
    }
    EXPECT_EQ(LiveTestObjects(), before);
}

TEST_F(FactoryTest, DriveTestRecordAndAnUnknownPersonalityBuildMorvale) {
    CTqRunRecord r{};
    r.nSelection = 34;
    r.nSubTestIndex = 17;
    r.nInterface = 1;
    // 0 is Morvale's own number; 7 and -1 lie outside 0 to 4 and must give the same class. Row 34
    // is System.
    for (int person : {0, 7, -1}) {
        r.nPersonality = person;
        List list;
        ASSERT_EQ(BuildTqTestList(&r, list.a), 0);
        ASSERT_EQ(list.a.GetSize(), 1);
        EXPECT_EQ(MadeName(list.a[0]), "SystemM2SataMorvale") << person;
    }
}

TEST_F(FactoryTest, UnknownSelectionsAreRefusedWithOneLine) {
    struct Case {
        bool p3;
        // The last valid rows are 39 and 41, so 40 and 41 are refused for the VRK-P3 only.
        int selection;
    } cases[] = {{true, 40}, {true, 41}, {true, -1}, {false, 42}, {false, -1}};
    for (const Case& c : cases) {
        clear();
        List list;
        CTqRunRecord tq{};
        CHvrkRunRecord hv{};
        // Both records get the selection, but only the one of the suite under test is passed on.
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
            // Marks the log anew for each selection; otherwise the second refusal would be
            // compared together with the first one's text.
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
        // Uses the same system version as the runs above, so a single test is built even where
        // those were refused, as with version 0.
        CTqRunRecord single{};
        single.nSelection = 2;
        List list;
        EXPECT_EQ(BuildTqTestList(&single, list.a), 0);
        EXPECT_EQ(list.a.GetSize(), 1);
    }
}

}  // namespace
