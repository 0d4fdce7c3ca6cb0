// The PFT and DVT suites: the seventeen tests of each form in their order, the run over them
// (progress, the composed name, the closing lines, the first failure or Stop Test ending it), the
// silent refusal without a buffer, and the deep copy. Test objects of the test's own stand in for
// the suite's tests where the suite's own behaviour is what is checked; the compression test runs
// for real on a virtual VRK-M2.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "canned/compression.h"
#include "canned/suites.h"
#include "device/device.h"
#include "tests/canned/functional_fixture.h"

namespace cannedtest {
namespace {

const std::string kSeparator(82, '-');

// A suite test that says what it saw: its name, the suite's name and progress when it ran, and
// whether any of its copies are still alive.
struct Seen {
    std::vector<std::string> ran;
    std::vector<std::string> suiteNames;
    std::vector<int> progress;
    int alive = 0;
};

class Probe : public CTestObj {
public:
    Probe(const std::string& name, int verdict, bool pressStop, Seen* seen, const CTestObj** suite)
        : m_verdict(verdict), m_pressStop(pressStop), m_seen(seen), m_suite(suite) {
        m_strName = name.c_str();
        ++m_seen->alive;
    }
    Probe(const Probe& o) : CTestObj(o), m_verdict(o.m_verdict), m_pressStop(o.m_pressStop), m_seen(o.m_seen), m_suite(o.m_suite) {
        ++m_seen->alive;
    }
    ~Probe() override { --m_seen->alive; }
    CTestObj* Clone() const override { return new Probe(*this); }
    int Run(CTestContext&) override {
        m_seen->ran.push_back(std::string(m_strName));
        m_seen->suiteNames.push_back(std::string((*m_suite)->GetName()));
        m_seen->progress.push_back((*m_suite)->GetProgress());
        if (m_pressStop) g_bUserAbort = 1;
        return m_verdict;
    }

private:
    int m_verdict;
    bool m_pressStop;
    Seen* m_seen;
    const CTestObj** m_suite;
};

// A suite whose tests the test may replace.
template <class Suite>
class OpenSuite : public Suite {
public:
    void Replace(int i, CTestObj* test) {
        delete this->m_Tests[i];
        this->m_Tests[i] = test;
    }
};

const char* const kTitles[CTestSuite::kTestCount] = {
    "02 - Basic SCSI Commands",
    "04 - Basic Positioning",
    "06 - More Positioning",
    "08 - Writing variable size records to 65534",
    "10 Test - Write/Read Variable (different block sizes)",
    "12 - Write/Read Incrementing Records, Fixed Mode.",
    "14 - Write Random size Records and Locates.",
    "16 - Write/Read/Append Records.",
    "18 - Write/Read/Locate, Fixed Mode.",
    "20 - Emulate backup applications.",
    "22 - Write/Read Number incrementing, Length decrementing.",
    "24 - Write Read Space.",
    "26 - Write Stop Writes and Read.",
    "28 - Write, Read, Locate to EOM.",
    "32 - Appends",
    "38 - WriteReadAllRepeatTest.",
    nullptr,  // the compression test, the same in both
};

std::string NameAt(const char* form, int i) {
    return kTitles[i] ? std::string(form) + kTitles[i] : std::string("Compression Test");
}

TEST(Suites, HoldTheSeventeenTestsOfTheirFormInOrder) {
    CPFTTestSuite pft;
    CDVTTestSuite dvt;
    EXPECT_EQ(std::string(pft.GetName()), "PFT Test Suite");
    EXPECT_EQ(std::string(dvt.GetName()), "DVT Test Suite");
    ASSERT_EQ(pft.GetTestCount(), 17);
    ASSERT_EQ(dvt.GetTestCount(), 17);
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(std::string(pft.GetTest(i)->GetName()), NameAt("PFT", i)) << i;
        EXPECT_EQ(std::string(dvt.GetTest(i)->GetName()), NameAt("DVT", i)) << i;
    }
    EXPECT_NE(dynamic_cast<const CSysPerfTest*>(pft.GetTest(16)), nullptr);
    EXPECT_NE(dynamic_cast<const CSysPerfTest*>(dvt.GetTest(16)), nullptr);
    EXPECT_EQ(pft.GetStartIndex(), 0);
}

class SuiteRun : public FunctionalFixture {
protected:
    // A suite of probes: all pass, except `failing` (returns 0) and `stopping` (presses Stop Test
    // and passes).
    template <class Suite>
    std::unique_ptr<OpenSuite<Suite>> probes(int failing = -1, int stopping = -1) {
        auto suite = std::make_unique<OpenSuite<Suite>>();
        suite_ = suite.get();
        for (int i = 0; i < 17; ++i)
            suite->Replace(i, new Probe("T" + std::to_string(i), i == failing ? 0 : 1, i == stopping, &seen_, &suite_));
        return suite;
    }
    std::vector<std::string> names(int from, int to) const {
        std::vector<std::string> v;
        for (int i = from; i <= to; ++i) v.push_back("T" + std::to_string(i));
        return v;
    }
    void TearDown() override {
        g_bUserAbort = 0;
        FunctionalFixture::TearDown();
    }

    Seen seen_;
    const CTestObj* suite_ = nullptr;
};

TEST_F(SuiteRun, RunsEveryTestUnderTheComposedNameWithItsProgressAndClosesWithItsLine) {
    startWith("VRK-M2", 64);
    struct Case {
        bool pft;
        const char* name;
        const char* closing;
    } cases[] = {{true, "PFT Test Suite", "PFT Test Suitepassed"}, {false, "DVT Test Suite", "DVT Test Suite passed "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen_ = Seen{};
        std::unique_ptr<CTestSuite> suite;
        if (c.pft) suite = probes<CPFTTestSuite>();
        else suite = probes<CDVTTestSuite>();
        seen_.alive = 17;
        EXPECT_EQ(runObject(*suite), 1);
        EXPECT_EQ(seen_.ran, names(0, 16));
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(seen_.suiteNames[static_cast<size_t>(i)], std::string(c.name) + "::T" + std::to_string(i));
        // (i + 1) x 95 / 17 + 5 in floating point, truncated.
        EXPECT_EQ(seen_.progress,
                  (std::vector<int>{10, 16, 21, 27, 32, 38, 44, 49, 55, 60, 66, 72, 77, 83, 88, 94, 100}));
        EXPECT_EQ(std::string(suite->GetName()), c.name);
        EXPECT_EQ(lastLog_, "<TS>" + kSeparator + "\n<TS>Starting " + c.name + "  v/1.0\n<TS>" + kSeparator + "\n<TS>" +
                                kSeparator + "\n<TS>" + c.closing + "\n<TS>" + kSeparator + "\n");
        // The suite sends nothing of its own and keeps no result.
        EXPECT_EQ(sent().size(), 0u);
        EXPECT_EQ(suite->GetResult(), 0);
    }
}

TEST_F(SuiteRun, TheFirstFailureOrStopTestEndsTheRunAtItsPosition) {
    startWith("VRK-M2", 64);
    struct Case {
        const char* label;
        int failing, stopping;
        bool stopBefore;
        int position;     // the Step logged
        int lastRun;      // -1: none ran
    } cases[] = {
        {"third test fails", 2, -1, false, 2, 2},
        {"last test fails", 16, -1, false, 16, 16},
        {"Stop Test during a test that passes", -1, 5, false, 5, 5},
        {"Stop Test during the last test", -1, 16, false, 16, 16},
        {"Stop Test before the run", -1, -1, true, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        seen_ = Seen{};
        auto suite = probes<CPFTTestSuite>(c.failing, c.stopping);
        if (c.stopBefore) g_bUserAbort = 1;
        EXPECT_EQ(runObject(*suite), 0);
        g_bUserAbort = 0;
        EXPECT_EQ(seen_.ran, c.lastRun < 0 ? std::vector<std::string>{} : names(0, c.lastRun));
        EXPECT_TRUE(lastLog_.ends_with("<TS>" + kSeparator + "\n<TS>PFT Test Suite failed at Step " +
                                       std::to_string(c.position) + "\n<TS>" + kSeparator + "\n"))
            << lastLog_;
        EXPECT_FALSE(Has(lastLog_, "passed"));
        EXPECT_EQ(std::string(suite->GetName()), "PFT Test Suite");
        // The progress field keeps the value set for the position where the run ended.
        EXPECT_EQ(suite->GetProgress(), static_cast<int>((c.position + 1) * 95.0 / 17 + 5));
    }
}

TEST_F(SuiteRun, StopTestDuringTheCompressionTestEndsTheSuiteAtStep16) {
    startWith("VRK-M2", 256);
    auto suite = probes<CPFTTestSuite>();
    suite->Replace(16, new CSysPerfTest);
    // Pressed while the drive rewinds after the first read pass: the compression test sees it
    // before the next ratio and ends, passing; the suite sees it after the test.
    editAnswers([](const sim::ScsiRequest& r, sim::ScsiResult&, int nth) {
        if (r.cdb[0] == 0x01 && nth == 3) g_bUserAbort = 1;
    });
    EXPECT_EQ(runObject(*suite), 0);
    g_bUserAbort = 0;
    EXPECT_EQ(seen_.ran, names(0, 15));
    EXPECT_TRUE(Has(lastLog_, "<TS>Completed Write Tests.\n")) << lastLog_;
    EXPECT_TRUE(Has(lastLog_, "<TS>Compression Test test passed\n"));
    EXPECT_TRUE(lastLog_.ends_with("<TS>PFT Test Suite failed at Step 16\n<TS>" + kSeparator + "\n")) << lastLog_;
    // One ratio written and read: 1000 records each way.
    EXPECT_EQ(countOf(0x0A), 1000u);
    EXPECT_EQ(countOf(0x08), 1000u);
}

TEST_F(SuiteRun, WithoutBufferOrLogItFailsSilently) {
    startWith("VRK-M2", 64);
    CPFTTestSuite suite;
    CTestLog log;
    for (bool withLog : {false, true}) {
        CTestContext context;
        context.m_pLog = withLog ? &log : nullptr;
        context.m_pBuffer = withLog ? nullptr : &buffer_;
        const int from = mark();
        EXPECT_EQ(suite.Run(context), 0);
        EXPECT_EQ(logSince(from), "");
    }
    EXPECT_TRUE(sent().empty());
}

TEST_F(SuiteRun, ACloneOwnsCopiesOfEveryTest) {
    startWith("VRK-M2", 64);
    auto suite = probes<CDVTTestSuite>();
    seen_.alive = 17;
    ASSERT_EQ(runObject(*suite), 1);
    {
        std::unique_ptr<CTestObj> copy(suite->Clone());
        auto* clone = dynamic_cast<CDVTTestSuite*>(copy.get());
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(seen_.alive, 34);
        EXPECT_EQ(std::string(clone->GetName()), "DVT Test Suite");
        EXPECT_EQ(clone->GetProgress(), 0);  // a fresh base
        ASSERT_EQ(clone->GetTestCount(), 17);
        for (int i = 0; i < 17; ++i) {
            EXPECT_NE(clone->GetTest(i), suite->GetTest(i));
            EXPECT_EQ(std::string(clone->GetTest(i)->GetName()), std::string(suite->GetTest(i)->GetName()));
        }
    }
    // Deleting the clone deleted its own tests only: the source still runs all of them.
    EXPECT_EQ(seen_.alive, 17);
    seen_.ran.clear();
    EXPECT_EQ(runObject(*suite), 1);
    EXPECT_EQ(seen_.ran, names(0, 16));

    // The real suites copy their real tests.
    CPFTTestSuite pft;
    std::unique_ptr<CTestObj> copy(pft.Clone());
    auto* clone = dynamic_cast<CPFTTestSuite*>(copy.get());
    ASSERT_NE(clone, nullptr);
    for (int i = 0; i < 17; ++i) {
        EXPECT_NE(clone->GetTest(i), pft.GetTest(i));
        const CTestObj& copied = *clone->GetTest(i);
        const CTestObj& original = *pft.GetTest(i);
        EXPECT_EQ(typeid(copied), typeid(original));
        EXPECT_EQ(std::string(clone->GetTest(i)->GetName()), NameAt("PFT", i));
    }
}

}  // namespace
}  // namespace cannedtest
