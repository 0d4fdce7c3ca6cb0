// The frame of the native command test classes on a test class whose sub-tests record their
// numbers: the run loop with exclusion lines, single indexes, N + 1 and a failed media wait; the
// banner and the exclusion pair; the helper objects; the chained and the guarded frames; the
// parameters of the generic kinds that only later layers use.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/native_test.h"
#include "tests/compliance/framework/object_run_fixture.h"
#include "tests/compliance/framework/scripted_operator.h"
#include "tests/compliance/framework/utilities_fixture.h"

namespace {

using vrktest::ScriptedOperator;

// Four sub-tests in slots 1 to 4; generation 3 rewrites slot 2, adds slot 5 and runs the new one as
// number 3 (so numbers and slots differ).
class RecorderVrk2Morvale : public NativeTest {
public:
    RecorderVrk2Morvale() : NativeTest(0, {Helper::LinkedB, Helper::Watchdog, Helper::LinkedA}) {}
    i16 RunSubTests(ui16* index) override { return RunNative(kOrder, index, false); }
    CString PrintHeader() override { return NativeHeader("recorderVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "recorderVrk2Morvale.val"; }

    virtual i16 First(ui16 n) { return record("2.1", n); }
    virtual i16 Second(ui16 n) { return record("2.2", n); }
    virtual i16 Third(ui16 n) { return record("2.3", n); }
    virtual i16 Fourth(ui16 n) { return record("2.4", n); }

    std::vector<std::string> ran;
    std::set<ui16> failing;

protected:
    i16 record(const std::string& slot, ui16 n) {
        ran.push_back(slot + "#" + std::to_string(n));
        return failing.count(n) ? 1 : 0;
    }
    static constexpr SubTest<RecorderVrk2Morvale> kOrder[] = {&RecorderVrk2Morvale::First, &RecorderVrk2Morvale::Second,
                                                             &RecorderVrk2Morvale::Third, &RecorderVrk2Morvale::Fourth};
};

class RecorderVrk3Morvale : public RecorderVrk2Morvale {
public:
    i16 RunSubTests(ui16* index) override { return RunNative(kOrder3, index, true); }
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Recorder"); }
    CString PrintHeader() override { return NativeHeader("recorderVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "recorderVrk3Morvale.val"; }

    i16 Second(ui16 n) override { return record("3.2", n); }
    virtual i16 Fifth(ui16 n) { return record("3.5", n); }

private:
    static constexpr SubTest<RecorderVrk3Morvale> kOrder3[] = {
        &RecorderVrk3Morvale::First, &RecorderVrk3Morvale::Second, &RecorderVrk3Morvale::Fifth,
        &RecorderVrk3Morvale::Third, &RecorderVrk3Morvale::Fourth};
};

class Frame : public vrktest::UtilitiesFixture {
protected:
    void SetUp() override {
        UtilitiesFixture::SetUp();
        connect("VRK-M2", tweak_);
        op_ = std::make_unique<ScriptedOperator>(drive_);
    }
    void TearDown() override {
        op_.reset();
        UtilitiesFixture::TearDown();
    }
    // An exclusion file in the temporary folder, read by the test as the runners read it.
    void exclude(ComplianceTest& t, const std::string& lines) {
        tmp().write("Vrk3Morvale.exc", lines);
        t.ReadExclusionFile(("C:\\" + std::string(t.GetExclusionFile().fileName)).c_str());
    }
    // True when fn lets the user exception out.
    static bool escapes(const std::function<void()>& fn) {
        try {
            fn();
        } catch (CUserException* e) {
            e->Delete();
            return true;
        }
        return false;
    }
    std::function<void(sim::Profile&)> tweak_;
    std::unique_ptr<ScriptedOperator> op_;
};

using Ran = std::vector<std::string>;

TEST_F(Frame, ExclusionLinesSkipInARunOfAllOfGenerationThreeOnly) {
    RecorderVrk3Morvale t;
    exclude(t, "# skipped\nRecorder:2\nrecorder:4\nTur:3\n");
    ui16 index = 0;
    EXPECT_EQ(0, t.RunSubTests(&index));
    EXPECT_EQ((Ran{"2.1#1", "3.5#3", "2.4#5"}), t.ran);
    EXPECT_EQ(5, index);  // the index moved through the skipped numbers to N

    // A single index runs its sub-test whatever the file says.
    t.ran.clear();
    index = 2;
    EXPECT_EQ(0, t.RunSubTests(&index));
    EXPECT_EQ((Ran{"3.2#2"}), t.ran);
    EXPECT_EQ(2, index);

    // Generation 2 names no exclusion file and never skips, even with entries in its table.
    RecorderVrk2Morvale g2;
    const ExclusionInfo none = g2.GetExclusionFile();
    EXPECT_TRUE(none.fileName.IsEmpty() && none.testKey.IsEmpty());
    g2.SkipEntry(2) = 0xFFFF;
    index = 0;
    EXPECT_EQ(0, g2.RunSubTests(&index));
    EXPECT_EQ((Ran{"2.1#1", "2.2#2", "2.3#3", "2.4#4"}), g2.ran);
    EXPECT_EQ(4, index);
}

TEST_F(Frame, AFailedSubTestEndsARunOfAll) {
    RecorderVrk3Morvale t;
    t.failing = {3};
    ui16 index = 0;
    EXPECT_EQ(1, t.RunSubTests(&index));
    EXPECT_EQ((Ran{"2.1#1", "3.2#2", "3.5#3"}), t.ran);
    EXPECT_EQ(3, index);
}

TEST_F(Frame, AnIndexPastTheLastRunsNothing) {
    RecorderVrk3Morvale t;
    ui16 index = 6;
    EXPECT_EQ(0, t.RunSubTests(&index));
    EXPECT_TRUE(t.ran.empty());
    EXPECT_EQ(6, index);
    EXPECT_FALSE(log().contains("MISSED REPORTING"));
}

// No cartridge and an operator who only clicks OK: the five-minute wait fails, nothing runs.
TEST_F(Frame, AFailedMediaWaitRunsNoSubTest) {
    drive_->removeCartridge();
    op_->setAction(ScriptedOperator::Action::Ignore);
    for (ui16 start : {0, 2}) {
        RecorderVrk3Morvale t;
        ui16 index = start;
        EXPECT_EQ(1, t.RunSubTests(&index));
        EXPECT_TRUE(t.ran.empty());
        EXPECT_EQ(start, index);
    }
    EXPECT_EQ(2, log().count(" - Failed waiting for media access ready state"));
    EXPECT_GE(elapsedSeconds(), 600.0);
}

TEST_F(Frame, TheBannerLogsFiveLinesAndReturnsTheMiddleThree) {
    RecorderVrk3Morvale g3;
    log().clear();
    EXPECT_EQ(CString("Test:   recorderVrk3.exe,     v/1.2\n"
                      "Validation file: recorderVrk3Morvale.val\n"
                      "Configured for:  VRK3 Morvale SA drive personality\n"),
              g3.PrintHeader());
    EXPECT_EQ((std::vector<std::string>{"\n************************************************\n",
                                        "Test:   recorderVrk3.exe,     v/1.2\n",
                                        "Validation file: recorderVrk3Morvale.val\n",
                                        "Configured for:  VRK3 Morvale SA drive personality\n",
                                        "************************************************\n"}),
              log().lines());
    RecorderVrk2Morvale g2;
    EXPECT_NE(-1, g2.PrintHeader().Find("Configured for:  VRK2 Morvale SA drive personality\n"));

    const ExclusionInfo e = g3.GetExclusionFile();
    EXPECT_EQ(CString("Vrk3Morvale.exc"), e.fileName);
    EXPECT_EQ(CString("Recorder"), e.testKey);
    EXPECT_EQ(CString("Recorder"), g3.exclusion.testKey);  // stored, for ReadExclusionFile
}

TEST_F(Frame, TheHelpersAreTheOnesTheClassNames) {
    RecorderVrk2Morvale t;
    EXPECT_NE(nullptr, t.utils);
    EXPECT_NE(nullptr, t.senseCheck);
    EXPECT_NE(nullptr, t.linkedA);
    EXPECT_NE(nullptr, t.linkedB);
    EXPECT_EQ(nullptr, t.linkedC);
    EXPECT_EQ(nullptr, t.linkedD);
    EXPECT_EQ(nullptr, t.linkedE);
    EXPECT_NE(nullptr, t.watchdog);
    EXPECT_EQ(0, t.watchdogExpired);
    const SubTestContext c = t.Context();
    EXPECT_EQ(&t, c.test);
    EXPECT_EQ(t.utils, c.utils);
    EXPECT_EQ(t.linkedB, c.linkedB);
    EXPECT_EQ(t.watchdog, c.watchdog);
    EXPECT_EQ(&t.watchdogExpired, c.watchdogExpired);
    EXPECT_STREQ("DMARW", c.xferMode);
    EXPECT_EQ(t.xferSize, c.xferSize);

    // A family layer replaces the utility object; the context then carries the new one.
    delete t.utils;
    t.utils = new utilities;
    EXPECT_EQ(t.utils, t.Context().utils);
    // A watchdog left running is ended by the destructor.
    t.watchdog->Start(1000000, &t.watchdogExpired);
}

// A helper named twice is made once, and so deleted once (a second object would leak and the
// destructor would delete the first twice).
TEST_F(Frame, AHelperNamedTwiceIsMadeAndDeletedOnce) {
    struct Twice : NativeTest {
        Twice() : NativeTest(0, {Helper::LinkedA, Helper::Watchdog, Helper::LinkedA, Helper::Watchdog}) {}
        i16 RunSubTests(ui16*) override { return 0; }
        CString PrintHeader() override { return CString(); }
        const char* GetValidationFileName() override { return ""; }
    };
    auto t = std::make_unique<Twice>();
    EXPECT_NE(nullptr, t->linkedA);
    EXPECT_NE(nullptr, t->watchdog);
    t.reset();  // a double delete aborts here
}

// The exclusion files as the tests read them: every line readable, the base classes' numbers only in
// the test-only file, and for each key exactly the sub-tests the simulated tester cannot carry out.
TEST_F(Frame, TheExclusionFilesHaveNoUnreadableLines) {
    struct Keyed : RecorderVrk3Morvale {
        explicit Keyed(const char* k) : key(k) {}
        ExclusionInfo GetExclusionFile() override { return Gen3Exclusion(key); }
        const char* key;
    };
    const struct {
        const char* key;
        std::set<int> testOnly;
        // The shipped file's numbers of the objects the runners build (the VRK-M2 layers).
        std::set<int> shipped = {};
    } kKeys[] = {
        {"Tur", {1, 4, 5}},
        {"Readbuf", {1, 4, 12}, {13}},
        {"Readblk", {1, 4}},
        {"Read", {1, 4}},
        {"Persisresout", {3, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
        {"Persisresin", {3, 7, 8, 9}},
        {"Misc", {10, 172, 173, 175, 181, 183}, {183}},
    };
    const std::string testOnly = vrktest::sourceRoot() + "/tests/compliance/tests/Vrk3Morvale.exc";
    const std::string shipped = vrktest::sourceRoot() + "/data/validation/Vrk3Morvale.exc";
    for (const auto& k : kKeys) {
        for (const std::string& path : {testOnly, shipped}) {
            Keyed t(k.key);
            log().clear();
            t.ReadExclusionFile(path.c_str());
            EXPECT_TRUE(log().contains("Using exclusion file...")) << path;
            EXPECT_FALSE(log().contains("is ignored")) << path << "\n" << log().text();
            std::set<int> skipped;
            for (int i = 0; i < ComplianceTest::kSkipEntries; ++i)
                if (t.skipTable[i]) skipped.insert(i);
            EXPECT_EQ(path == testOnly ? k.testOnly : k.shipped, skipped) << k.key << " in " << path;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The two frames around one body.

const SubTestLines kLines{"Validating frame test", " - Passed validation of frame test",
                          " - Failed validation of frame test; value #%d"};

class Frames : public Frame {
protected:
    RecorderVrk3Morvale t_;
    SubTestContext c_ = t_.Context();
};

TEST_F(Frames, APassingBodyLogsBannerTitleAndPassLine) {
    log().clear();
    EXPECT_EQ(0, RunFramed(c_, ::Frame::Chained, 7, kLines, [](Steps& s) { s.pass(test_unit_ready()); }));
    const auto lines = log().lines();
    EXPECT_EQ("\n***************** SUB-TEST (7) *****************\n", lines.front());
    EXPECT_EQ("Validating frame test\n", lines.at(1));
    EXPECT_EQ(" - Passed validation of frame test\n", lines.back());
}

TEST_F(Frames, AFailedStepEndsTheBodyWithTheFailureTailInBothFrames) {
    for (::Frame f : {::Frame::Chained, ::Frame::Guarded}) {
        log().clear();
        bool after = false;
        const i16 r = RunFramed(c_, f, 2, kLines, [&](Steps& s) {
            s.failureValue = 9;
            s.options(kCheckCondition);  // TEST UNIT READY ends GOOD: the step fails
            s.pass(test_unit_ready(), " - The reason");
            after = true;
        });
        EXPECT_EQ(1, r);
        EXPECT_FALSE(after);
        const auto lines = log().lines();
        EXPECT_TRUE(log().contains(" - The reason\n"));
        EXPECT_TRUE(log().contains(" ---------------- Processing Failed Test --------------------\n"));
        EXPECT_EQ(" - Failed validation of frame test; value #9\n", lines.back());
        EXPECT_FALSE(log().contains(" - Passed validation of frame test"));
    }
}

// A sub-test without a failure line ends its failure with the dump of the last command.
TEST_F(Frames, AnEmptyFailureLineLeavesTheDumpLast) {
    const SubTestLines noLine{"Validating frame test", " - Passed validation of frame test", ""};
    for (::Frame f : {::Frame::Chained, ::Frame::Guarded}) {
        log().clear();
        EXPECT_EQ(1, RunFramed(c_, f, 3, noLine, [](Steps& s) {
                      s.options(kCheckCondition);
                      s.pass(test_unit_ready());
                  }));
        EXPECT_TRUE(log().contains(" ---------------- Processing Failed Test --------------------\n"));
        EXPECT_EQ("END:\n", log().lines().back().substr(log().lines().back().size() - 5));
    }
}

// The tester's own exception (an operation the simulated tester lacks) leaves the chained frame,
// and ends in the failure tail of the guarded one.
TEST_F(Frames, TheTestersExceptionLeavesOnlyTheChainedFrame) {
    auto body = [](Steps&) { iid(0, 3); };
    log().clear();
    EXPECT_TRUE(escapes([&] { RunFramed(c_, ::Frame::Chained, 5, kLines, body); }));
    EXPECT_FALSE(log().contains(" - Failed validation of frame test"));

    log().clear();
    EXPECT_EQ(1, RunFramed(c_, ::Frame::Guarded, 5, kLines, body));
    EXPECT_TRUE(log().contains("\"i16 iid(ui8 ha, ui32 newid)\""));
    EXPECT_EQ(" - Failed validation of frame test; value #0\n", log().lines().back());
}

// The hardware compare ends with its scope, also when a step inside it failed.
TEST_F(Frames, TheCompareScopeRestoresTheTestsModeOnFailure) {
    EXPECT_EQ(1, RunFramed(c_, ::Frame::Chained, 1, kLines, [&](Steps& s) {
                  CompareScope compare(s.ctx);
                  EXPECT_TRUE(sim_state().compare_mode);
                  s.fail();
              }));
    EXPECT_FALSE(sim_state().compare_mode);
}

// ---------------------------------------------------------------------------------------------
// Parameters of the generic kinds that the classes of other layers use.

TEST_F(Frames, ATagGoesIntoTitlesAndResultLines) {
    generic::Row row{.cdb = MakeCdb6(0x00, 0, 0, 0, 0, 0), .tag = " (CDB-6)"};
    log().clear();
    EXPECT_EQ(0, generic::UnusedBits(c_, 4, row));
    EXPECT_TRUE(log().contains("Validating unused bits (CDB-6) test\n"));
    EXPECT_EQ(" - Passed validation of unused bits (CDB-6) test\n", log().lines().back());

    // The row's own texts win over the kind's.
    row.lunTexts = {"Validating proper LUN (CDB-6) test", nullptr, " - Failed validation of proper LUN (CDB-6) test"};
    log().clear();
    EXPECT_TRUE(escapes([&] { generic::ProperLun(c_, 1, row); }));
    EXPECT_TRUE(log().contains("Validating proper LUN (CDB-6) test\n"));
    EXPECT_EQ(8, log().count(" should be ignored"));
}

// A drive that ignores the reserved bits of TEST UNIT READY.
class ReservedIgnored : public Frames {
protected:
    ReservedIgnored() { tweak_ = [](sim::Profile& p) { p.reservedBitsIgnored.set(0x00); }; }
};

TEST_F(ReservedIgnored, TheWalkNamesTheByteUnlessTheRowIsTagged) {
    generic::Row row{.cdb = MakeCdb6(0x00, 0, 0, 0, 0, 0), .reserved = {{2, 0x01}}};
    log().clear();
    EXPECT_EQ(1, generic::ReservedFields(c_, 2, row));
    EXPECT_EQ(" - Failed validation of reserved fields test; byte #2\n", log().lines().back());
    row.tag = " (CDB-6)";
    log().clear();
    EXPECT_EQ(1, generic::ReservedFields(c_, 2, row));
    EXPECT_TRUE(log().contains("Validating reserved fields permutation (CDB-6) test\n"));
    EXPECT_EQ(" - Failed validation of reserved fields (CDB-6) test\n", log().lines().back());
}

// The vendor-specific commands refuse a reserved bit without sense-key specific bytes; a drive that
// sets SKSV there fails the walk at that bit.
TEST_F(Frames, TheVendorFormOfTheWalkWantsSksvClear) {
    generic::Row row{.cdb = Cdb{12, {0xCD}}, .noLunBits = true, .reserved = {{1, 0x03}}, .noSksv = true};
    log().clear();
    EXPECT_EQ(0, generic::ReservedFields(c_, 2, row, ::Frame::Guarded)) << log().text();
    EXPECT_EQ(2, log().count(" - Vendor specific commands implies no SKSV bit support"));
    EXPECT_EQ(0u, get_byte("S", 15) & 0x80u);

    drive_->setAnswer(vrktest::PatchedAnswer({0xCD, 0x02}, [](sim::ScsiResult& res) { res.sense[15] |= 0x80; })(*drive_));
    log().clear();
    EXPECT_EQ(1, generic::ReservedFields(c_, 2, row, ::Frame::Guarded));
    EXPECT_TRUE(log().contains(" - The SKSV bit is set, these bytes should not be supported\n"));
    EXPECT_EQ(" - Failed validation of reserved fields test; byte #1\n", log().lines().back());
    drive_->setAnswer({});
}

// The guarded form of a kind (the attribute tests) fails where the chained one ends the run; a
// row without the LUN loop goes straight to the identify message, and the stub a class lacks ends
// the flag & link kind as the stub would.
TEST_F(Frames, GuardedKindsFailInsteadOfEndingTheRun) {
    generic::Row row{.cdb = MakeCdb6(0x00, 0, 0, 0, 0, 0), .lunLoop = false, .linked = {generic::Stub::D, 5}};
    log().clear();
    EXPECT_EQ(1, generic::ProperLun(c_, 1, row, ::Frame::Guarded));
    EXPECT_EQ(0, log().count(" should be ignored"));
    EXPECT_TRUE(log().contains("\"CZedazInterface::changeTheLun( ui8 theLunToSet )\""));
    EXPECT_EQ(" - Failed validation of proper LUN operating test\n", log().lines().back());
    ASSERT_EQ(nullptr, c_.linkedD);
    EXPECT_EQ(1, generic::FlagLink(c_, 4, row, ::Frame::Guarded));
    EXPECT_TRUE(log().contains(" - Issue 1st linked command satisfying flag=0, link=1\n"));
    EXPECT_EQ(" - Failed validation of flag & link bits test\n", log().lines().back());
}

}  // namespace
