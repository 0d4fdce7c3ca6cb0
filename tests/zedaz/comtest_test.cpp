// The random command mix at a virtual drive on a small cartridge: one pass with a fixed seed, its
// two map files against what is on the tape, the operator's pause and TapeAlert keys, subtest 2 on
// a drive that is no VRK-P3 and on one that is, and a stray filemark the read pass must catch.
#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "compliance/framework/zedaz_interface.h"
#include "platform/crt/crt_conio.h"
#include "platform/crt/rand.h"
#include "sim/vendor.h"
#include "tests/support/small_file_system.h"
#include "tests/zedaz/data_modules_fixture.h"
#include "zedaz/CommonZedaz/TestComTest.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"

namespace vrktest {
namespace {

// Keys that arrive once the module has looked for one `after` times.
struct ScriptedKeys : crt::KeySource {
    ScriptedKeys(std::deque<int> k, int after) : keys(std::move(k)), polls(after) {}
    bool keyPending() override { return !keys.empty() && --polls < 0; }
    int readKey() override {
        if (keys.empty()) return '\r';
        const int k = keys.front();
        keys.pop_front();
        return k;
    }
    std::deque<int> keys;
    int polls;
};

class ComTest : public DataModuleFixture {
protected:
    void SetUp() override {
        DataModuleFixture::SetUp();
        char buf[4096];
        cwd_ = ::getcwd(buf, sizeof buf) ? buf : "";
        // The map files go to the current folder: the test's own.
        ASSERT_EQ(0, ::chdir(tmp().path().c_str()));
    }
    void TearDown() override {
        crt::setKeySource(nullptr);
        if (!cwd_.empty() && ::chdir(cwd_.c_str()) != 0) ADD_FAILURE() << "cannot restore the current folder";
        DataModuleFixture::TearDown();
    }
    void startMix(const std::string& profile, int subtest, const std::string& parameters) {
        Drive d = onDrive(profile, uint64_t(6) << 20);
        d.adapterMaximum = 0x40000;
        // A key met first wins: the test's own parameters before the common ones.
        start(d, module("ComTest", {subtest}, 2) + "[Zedaz ComTest Test Parameters]\r\n" + parameters + Base);
        drive_->setKeepData(false);
    }
    std::vector<std::string> lines(const std::string& name) {
        std::ifstream f(tmp().file(name), std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        std::vector<std::string> out;
        std::string text = ss.str(), line;
        std::istringstream in(text);
        while (std::getline(in, line)) out.push_back(line);
        return out;
    }
    // What partition 0 holds, in the merged map's form: runs of equal block lengths, one line per
    // filemark, the end line.
    std::vector<std::string> tapeAsMergedMap() {
        return drive_->withCore([](sim::DriveCore& core) {
            std::vector<std::string> out;
            const sim::Partition& p = core.cartridge->partition(0);
            char line[40];
            for (size_t i = 0; i < p.size();) {
                if (p.at(i).isFilemark()) {
                    out.push_back("eeeeeeee 1\r");
                    ++i;
                    continue;
                }
                size_t j = i;
                while (j < p.size() && !p.at(j).isFilemark() && p.at(j).length == p.at(i).length) ++j;
                std::snprintf(line, sizeof line, "%x %zx\r", p.at(i).length, j - i);
                out.push_back(line);
                i = j;
            }
            out.push_back("ffffffff 1\r");
            return out;
        });
    }

    static inline const std::string Base =
        "ComTestPassCount=1\r\nComTestTotalBlockCount=300\r\nComTestSeed=7\r\nComTestMinBlockSize=4096\r\n"
        "ComTestMaxBlockSize=65536\r\nComTestChanceWriteFM=0.03\r\nComTestChanceRandomVar=0.02\r\n"
        "ComTestChanceReposition=0.02\r\nComTestFixedWriteMaxSameSize=40\r\nComTestSpaceCount=64\r\n";
    std::string cwd_;
};

TEST_F(ComTest, APassWithAFixedSeedWritesReadsAndSpacesAgainstItsMaps) {
    startMix("HVRK600", 1, "");
    crt::setKeySource(std::make_shared<ScriptedKeys>(std::deque<int>{'p', 't'}, 150));
    TestComTest m(tester);
    EXPECT_TRUE(m.Run()) << standardLog();
    EXPECT_TRUE(logged("  SUBTEST 1: PASS-- KX ComTest 1\r\n"));
    EXPECT_TRUE(logged("    Initial Random Seed: 7\r\n"));
    EXPECT_TRUE(logged("    Chance of WriteFM instead of Write: 0.030000\r\n"));
    for (const char* pass : {"      Variable Block Write Pass\r\n", "      Space Pass\r\n",
                             "      Variable Block Read Pass\r\n", "      Fixed Block Write Pass\r\n",
                             "      Fixed Block Read Pass\r\n", "      End Space Pass: Performed 0x40 Space/Locate commands\r\n"})
        EXPECT_TRUE(logged(pass)) << pass;
    // The keys paused the pass and read the TapeAlert flags; the pass went on.
    EXPECT_TRUE(screenLog().contains("***** Program Execution paused. Hit a key to continue"));
    const auto all = cdbs();
    EXPECT_NE(all.end(), std::find(all.begin(), all.end(), "4D 00 2E 00 00 00 00 FF FF 00"));
    EXPECT_TRUE(m.Events().Entries().size() > 1);

    // The fixed pass's map: the seed, a line per command, a line per filemark, the end line; the
    // merged map is the tape itself.
    const auto map = lines("ctmap.dat");
    ASSERT_GT(map.size(), 3u);
    EXPECT_TRUE(std::regex_match(map[0], std::regex("[0-9a-f]+\r")));
    const std::regex record("([0-9a-f]+) ([0-9a-f]+)\r");
    for (size_t i = 1; i < map.size(); ++i) {
        std::smatch m2;
        ASSERT_TRUE(std::regex_match(map[i], m2, record)) << map[i];
        if (m2[1] == "eeeeeeee") {
            EXPECT_EQ("1", m2[2].str());
        }
    }
    EXPECT_EQ("ffffffff 1\r", map.back());
    const auto merged = lines("ctmap2.dat");
    ASSERT_FALSE(merged.empty());
    EXPECT_EQ(map[0], merged[0]);
    EXPECT_EQ(tapeAsMergedMap(), std::vector<std::string>(merged.begin() + 1, merged.end()));
}

// A map that the disk cannot take (full: not a block is left) fails its write pass: a read pass
// against a map cut short checks the tape against a part of what was written.
TEST_F(ComTest, AMapThatCannotBeWrittenFailsItsWritePass) {
    startMix("HVRK600", 1, "");
    std::filesystem::create_directories(tmp().file("small"));
    SmallFileSystem small(tmp().file("small"), 64 * 1024);
    if (small.root().empty()) GTEST_SKIP() << "no file system of its own can be made here";
    {
        std::ofstream filler(small.root() + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    ASSERT_EQ(0, ::chdir(small.root().c_str()));
    TestComTest m(tester);
    EXPECT_FALSE(m.Run());
    ASSERT_EQ(0, ::chdir(tmp().path().c_str()));
    const std::string log = standardLog();
    EXPECT_NE(std::string::npos, log.find("*** ERROR: VarWritePass(): Unable to write map file\r\n")) << log;
    EXPECT_EQ(std::string::npos, log.find("      Variable Block Read Pass\r\n")) << log;
    EXPECT_TRUE(logged("  SUBTEST 1: FAIL-- KX ComTest 1\r\n"));
}

TEST_F(ComTest, SubtestTwoSkipsADriveThatIsNoVrkP3) {
    startMix("HVRK600", 2, "");
    TestComTest m(tester);
    EXPECT_TRUE(m.Run());
    EXPECT_TRUE(logged("*****Skipping- Not a Orbel drive!\r\n\r\n"));
    EXPECT_TRUE(logged("  SUBTEST 2: PASS-- KX ComTest 2\r\n"));
    EXPECT_EQ(0u, countOpcode("0A"));
}

TEST_F(ComTest, SubtestTwoSwitchesAVrkP3sInjectionOnAndOffAgain) {
    startMix("VRK-P3", 2, "ComTestSpacing=F\r\nComTestFixedBlockWriting=F\r\nComTestFixedBlockReading=F\r\n");
    TestComTest m(tester);
    EXPECT_TRUE(m.Run()) << standardLog();
    EXPECT_TRUE(logged("    HeadClog Enable\r\n"));
    EXPECT_TRUE(logged("    InjectWrHoles=1\r\n"));
    EXPECT_TRUE(logged("    ForcePartialChance=100\r\n"));
    // Off again after the mix.
    EXPECT_TRUE(logged("    HeadClog Disable\r\n"));
    EXPECT_TRUE(logged("    ForcePartialChance=0\r\n"));
    EXPECT_EQ(0, drive_->withCore([](sim::DriveCore& core) { return static_cast<int>(*sim::consoleParam(core, "InjectWrHoles")); }));
}

TEST_F(ComTest, AStrayFilemarkFailsTheVariableReadPassAndDumpsTheRing) {
    startMix("HVRK600", 1, "ComTestSpacing=F\r\nComTestChanceReposition=0\r\nComTestChanceWriteFM=0\r\n");
    auto stray = drive_->faults().failCommand(
        sim::status::kCheckCondition, sim::Sense::fixed(sim::key::kNoSense, sim::AscQ{0x00, 0x01}).filemark(),
        {.opcode = 0x08, .nth = 5});
    TestComTest m(tester);
    EXPECT_FALSE(m.Run());
    const std::string log = standardLog();
    EXPECT_NE(std::string::npos, log.find("*** ERROR: VarReadPass(): Unexpected Filemark encountered\r\n")) << log;
    EXPECT_NE(std::string::npos, log.find("**Entry Times are elapsed since ringbuffer initialization**\r\n"));
    EXPECT_NE(std::string::npos, log.find("0:00:00 First RB Entry\n"));
    EXPECT_NE(std::string::npos, log.find("VarReadPass(): Unexpected Filemark encountered\r\n0:"));
    // The clean-up ran: allow medium removal and release.
    EXPECT_TRUE(logged("  SUBTEST 1: FAIL-- KX ComTest 1\r\n"));
    const auto all = cdbs();
    EXPECT_NE(all.end(), std::find(all.begin(), all.end(), "17 00 00 00 00 00"));
}

TEST_F(ComTest, TheQuitKeyEndsThePassThroughTheErrorReport) {
    startMix("HVRK600", 1, "");
    crt::setKeySource(std::make_shared<ScriptedKeys>(std::deque<int>{'q'}, 20));
    TestComTest m(tester);
    EXPECT_FALSE(m.Run());
    EXPECT_TRUE(logged("*** ERROR: Exiting program through keyboard input\r\n"));
}

// ---- the rings -------------------------------------------------------------------------------------

TEST(ComTestRings, TheMapRingKeepsAHundredRecordsAndWritesFilemarksOneALine) {
    PositionMapRing ring;
    ring.Push({0x1000, 0});  // a record of nothing is not kept
    EXPECT_EQ(0, ring.Count());
    ring.Push({FilemarkKey, 3});
    ring.Push({0x2000, 5});
    EXPECT_EQ(2, ring.Count());
    EXPECT_EQ(0x2000u, ring.Back(0).key);
    EXPECT_EQ(FilemarkKey, ring.Back(1).key);
    FILE* f = std::tmpfile();
    ring.PopToFile(f);
    ring.PopToFile(f);
    std::rewind(f);
    char text[200] = {};
    EXPECT_GT(std::fread(text, 1, sizeof text - 1, f), 0u);
    std::fclose(f);
    EXPECT_STREQ("eeeeeeee 1\neeeeeeee 1\neeeeeeee 1\n2000 5\n", text);
}

TEST(ComTestRings, TheEventRingKeeps501EntriesOf83Characters) {
    EventRing ring;
    ring.Start();
    ring.Add(std::string(100, 'a').c_str());
    EXPECT_EQ(83u, ring.Entries().back().text.GetLength());
    for (int i = 0; i < 600; ++i) ring.Add(std::to_string(i).c_str());
    EXPECT_EQ(501u, ring.Entries().size());
    EXPECT_EQ("599", std::string(ring.Entries().back().text.GetString()));
    EXPECT_EQ("99", std::string(ring.Entries().front().text.GetString()));
}

TEST(ComTestChance, AChanceOfOneAlwaysPassesAndZeroNever) {
    crt::srand(1);
    int passed = 0;
    for (int i = 0; i < 40000; ++i) passed += TestComTest::Chance(1.0) ? 1 : 0;
    EXPECT_EQ(40000, passed);
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(TestComTest::Chance(0.0));
    // The wide number: two draws of the run-time's sequence (41 and 18467 after seed 1).
    crt::srand(1);
    EXPECT_EQ(41u * 32768 + 18467, TestComTest::WideRandom());
}

}  // namespace
}  // namespace vrktest
