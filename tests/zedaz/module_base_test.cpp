// The module base: ini texts of one module's sections and error-control keys, and the lines and
// results a run of the module gives with scripted subtest results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/crt/crt_conio.h"
#include "tests/zedaz/harness_fixture.h"
#include "zedaz/CommonVal/DriveIdentity.h"
#include "zedaz/CommonHBA/TesterHBA.h"
#include "zedaz/CommonZedaz/TestModule.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"

namespace vrktest {
namespace {

// Three subtests whose results the test scripts; it records what the base asked of it.
class ScriptedModule : public TestModule {
public:
    ScriptedModule(Tester& tester, std::vector<bool> results, bool setupAnswer)
        : results_(std::move(results)), setupAnswer_(setupAnswer) {
        ModuleTester = &tester;
        subtestCount_ = 3;
    }
    bool RunSubtest(int index) override {
        if (!PrepareSubtest()) return false;
        ran.push_back(index + 1);
        return results_[static_cast<size_t>(index)];
    }
    CString GetName() override { return "Sample"; }
    bool Setup() override {
        ++setups;
        return setupAnswer_;
    }

    std::vector<int> ran;
    int setups = 0;

private:
    std::vector<bool> results_;
    bool setupAnswer_;
};

struct Case {
    const char* name;
    std::string ini;            // after the common part
    std::vector<bool> results;  // of subtests 1 to 3
    bool setupAnswer;
    bool runResult;
    std::vector<int> ran;
    std::string lines;  // what the run adds to the standard log
    DWORD testCount;
    DWORD testErrors;
};

const std::string Loops(int n) {
    return "[Zedaz Test Execution Parameters]\r\nSampleTestLoops=" + std::to_string(n) + "\r\n";
}
const std::string Subtests =
    "[Zedaz Sample Subtests]\r\nSampleTitle=Sample Test\r\nSampleSubtest1=T,Sub 1 - Write and read\r\n"
    "SampleSubtest2=T,Sub 2 - Locate\r\nSampleSubtest3=T,Sub 3 - Space\r\n";
const std::string Halt = "[CommonValidator Parameters]\r\nOutputTimestamp=F\r\n";

const Case Cases[] = {
    {"NoLoopsWritesNothing", Loops(0) + Subtests + Halt, {true, true, true}, true, true, {}, "", 0, 0},
    {"AllPass", Loops(1) + Subtests + Halt, {true, true, true}, true, true, {1, 2, 3},
     "Sample Test\r\n  Sub 1 - Write and read\r\n  SUBTEST 1: PASS-- KX Write and read\r\n"
     "  Sub 2 - Locate\r\n  SUBTEST 2: PASS-- KX Locate\r\n  Sub 3 - Space\r\n  SUBTEST 3: PASS-- KX Space\r\n",
     3, 0},
    {"SkipGoesToTheNextLoop", Loops(2) + Subtests + Halt + "MiscErrorControl=skip\r\n", {false, true, true}, true, true,
     {1, 1},
     "Sample Test\r\n  Sub 1 - Write and read\r\n  SUBTEST 1: FAIL-- KX Write and read\r\n"
     "Sample Test\r\n  Sub 1 - Write and read\r\n  SUBTEST 1: FAIL-- KX Write and read\r\n",
     2, 2},
    {"HaltStopsTheModule", Loops(2) + Subtests + Halt, {true, false, true}, true, false, {1, 2},
     "Sample Test\r\n  Sub 1 - Write and read\r\n  SUBTEST 1: PASS-- KX Write and read\r\n"
     "  Sub 2 - Locate\r\n  SUBTEST 2: FAIL-- KX Locate\r\n",
     2, 1},
    {"AnyOtherControlGoesOn", Loops(1) + Subtests + Halt + "MiscErrorControl=continue\r\n", {false, false, true}, true,
     true, {1, 2, 3},
     "Sample Test\r\n  Sub 1 - Write and read\r\n  SUBTEST 1: FAIL-- KX Write and read\r\n"
     "  Sub 2 - Locate\r\n  SUBTEST 2: FAIL-- KX Locate\r\n  Sub 3 - Space\r\n  SUBTEST 3: PASS-- KX Space\r\n",
     3, 2},
    {"NoFailuresLeftStopsBeforeErrorControl",
     Loops(1) + Subtests + Halt + "MiscErrorControl=continue\r\nMiscMaxFailures=0\r\n", {false, true, true}, true,
     false, {1}, "Sample Test\r\n  Sub 1 - Write and read\r\n  SUBTEST 1: FAIL-- KX Write and read\r\n", 1, 1},
    {"AMissingSubtestKeyIsNeverRun",
     Loops(1) + "[Zedaz Sample Subtests]\r\nSampleTitle=Sample Test\r\nSampleSubtest1=T,Sub 1 - Write and read\r\n"
                "SampleSubtest3=T,Sub 3 - Space\r\n" + Halt,
     {true, true, true}, true, true, {1, 3},
     "Sample Test\r\n  Sub 1 - Write and read\r\n  SUBTEST 1: PASS-- KX Write and read\r\n"
     "  Sub 3 - Space\r\n  SUBTEST 3: PASS-- KX Space\r\n",
     2, 0},
    {"DisabledAndOddDescriptions",
     Loops(1) + "[Zedaz Sample Subtests]\r\nSampleTitle=Sample Test\r\nSampleSubtest1=F,Sub 1 - Write\r\n"
                "SampleSubtest2=T,XLocate only\r\nSampleSubtest3=T\r\n" + Halt,
     {true, true, true}, true, true, {2, 3},
     "Sample Test\r\n  XLocate only\r\n  SUBTEST 2: PASS-- KX Locate only\r\n  T\r\n  SUBTEST 3: PASS-- KX \r\n", 2, 0},
    {"ALowerCaseTFailsTheModule",
     Loops(1) + "[Zedaz Sample Subtests]\r\nSampleTitle=Sample Test\r\nSampleSubtest1=t,Sub 1 - Write\r\n" + Halt,
     {true, true, true}, true, false, {}, "", 0, 0},
    {"AMissingTitleDisablesTheModule", Loops(1) + "[Zedaz Sample Subtests]\r\nSampleSubtest1=T,Sub 1 - Write\r\n" + Halt,
     {true, true, true}, true, true, {}, "", 0, 0},
    {"AMissingLoopKeyDisablesTheModule", Subtests + Halt, {true, true, true}, true, true, {}, "", 0, 0},
    {"ARefusedSetupSkipsWithoutAResult", Loops(2) + Subtests + Halt, {false, false, false}, false, true, {},
     "Sample Test\r\n  Sub 1 - Write and read\r\n", 1, 0},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ModuleBase : public HarnessFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(ModuleBase, RunsTheEnabledSubtestsAndWritesTheirResults) {
    const Case& c = GetParam();
    ASSERT_EQ(0, initializeWith(c.ini));
    TesterHBA tester;
    ScriptedModule module(tester, c.results, c.setupAnswer);
    const size_t before = standardLog().size();
    EXPECT_EQ(c.runResult, module.Run());
    EXPECT_EQ(c.ran, module.ran);
    EXPECT_EQ(c.lines, standardLog().substr(before));
    EXPECT_EQ(c.testCount, TestCount);
    EXPECT_EQ(c.testErrors, TestErrorCount);
    EXPECT_EQ(c.ran.empty() && c.lines.empty() ? 0 : 1, module.setups);
    // The result lines reach the screen too.
    if (c.lines.find("SUBTEST 1: PASS") != std::string::npos) {
        EXPECT_TRUE(screenLog().contains("  SUBTEST 1: PASS-- KX Write and read"));
    }
}

INSTANTIATE_TEST_SUITE_P(IniTexts, ModuleBase, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

class ModuleBaseDetails : public HarnessFixture {};

TEST_F(ModuleBaseDetails, ALowerCaseTNamesItsKeyOnTheScreen) {
    ASSERT_EQ(0, initializeWith(Loops(1) + "[Zedaz Sample Subtests]\r\nSampleTitle=Sample Test\r\nSampleSubtest1=T,a\r\n"
                                           "SampleSubtest2=t,Sub 2\r\n"));
    TesterHBA tester;
    ScriptedModule module(tester, {true, true, true}, true);
    EXPECT_FALSE(module.Run());
    EXPECT_TRUE(screenLog().contains("T or F not specified for the subtest SampleSubtest2\r\n"));
    // What was read before the bad key stays readable.
    EXPECT_TRUE(module.IsSubtestEnabled(0));
    EXPECT_EQ("a", std::string(module.GetSubtestDescription(0).GetString()));
}

TEST_F(ModuleBaseDetails, TheFailureLimitCountsTheFailuresOfEveryModuleSoFar) {
    ASSERT_EQ(0, initializeWith(Loops(1) + Subtests + Halt + "MiscErrorControl=continue\r\nMiscMaxFailures=2\r\n"));
    TesterHBA tester;
    ScriptedModule first(tester, {false, true, false}, true);
    EXPECT_TRUE(first.Run());
    EXPECT_EQ(2u, TestErrorCount);
    ScriptedModule second(tester, {false, true, true}, true);
    EXPECT_FALSE(second.Run());
    EXPECT_EQ((std::vector<int>{1}), second.ran);
}

TEST_F(ModuleBaseDetails, AResultLineIsCutTo199Characters) {
    const std::string longText(300, 'x');
    ASSERT_EQ(0, initializeWith(Loops(1) + "[Zedaz Sample Subtests]\r\nSampleTitle=Sample Test\r\nSampleSubtest1=T,Sub 1 - " +
                                longText + "\r\n" + Halt));
    TesterHBA tester;
    ScriptedModule module(tester, {true, true, true}, true);
    const size_t before = standardLog().size();
    EXPECT_TRUE(module.Run());
    const std::string added = standardLog().substr(before);
    const size_t at = added.find("  SUBTEST 1: PASS-- KX ");
    ASSERT_NE(std::string::npos, at);
    // The description is cut to 199 characters first (191 of them after "Sub 1 - "), then the line.
    const std::string line = added.substr(at);
    EXPECT_EQ("  SUBTEST 1: PASS-- KX " + std::string(199 - 23, 'x'), line);
}

TEST_F(ModuleBaseDetails, AFailureOnTheMakersDriveOffersADump) {
    ASSERT_EQ(0, initializeWith(Loops(1) + Subtests + Halt + "AskUserToTakeADump=T\r\nMiscErrorControl=continue\r\n"));
    struct Keys : crt::KeySource {
        bool keyPending() override { return true; }
        int readKey() override { return 'n'; }
    };
    crt::setKeySource(std::make_shared<Keys>());
    TesterHBA tester;
    IsMorvaleDrive = 1;
    ScriptedModule module(tester, {false, true, true}, true);
    EXPECT_TRUE(module.Run());
    IsMorvaleDrive = 0;
    crt::setKeySource(nullptr);
    EXPECT_EQ(1, screenLog().count("    Do you want to take a dump(y or n)?"));
    EXPECT_EQ(0, DumpOnly);
}

}  // namespace
}  // namespace vrktest
