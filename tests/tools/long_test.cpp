// Runs whose counts move tens of GB whatever the tape: whole-tape runs at the real TQ-80 capacity
// (about 46 GB a pass) and a second Constant Interchange Append, on the virtual clock; label "long"
// (run with ctest -L long).
#include <gtest/gtest.h>

#include <algorithm>

#include "sim/drive.h"
#include "tests/tools/tools_fixture.h"
#include "tools/canned_testing.h"
#include "tools/tape_steps.h"

namespace toolstest {
namespace {

class LongRuns : public ToolsFixture {};

TEST_F(LongRuns, WriteReadTapeTwiceOverAFullTq80Cartridge) {
    const uint64_t blocks = TapeCapacityBlocks(TapeFormat::Tq80);
    start({.capacity = blocks * 65536 + (uint64_t(64) << 20), .earlyWarning = uint64_t(64) << 20});
    drive_->setRecording(false);
    run(ID_TOOLS_WRITE_READ_TAPE, IDD_WRITE_READ_TAPE, [](afx::ui::DialogScript& s) {
        s.click(IDC_WRT_TQ80).type(IDC_WRT_ITERATIONS, "2").click(IDC_WRT_ENTIRE_TAPE).click(IDC_WRT_EXECUTE);
    });
    const std::string log = newLog();
    ASSERT_NE(log.find("<TS>Writing and reading the whole tape was successful\n"), std::string::npos);
    // The cumulative counts after each pass; the second pass's blocks are what the tape holds.
    auto counts = [&log](const std::string& line) {
        std::vector<uint64_t> v;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            v.push_back(std::stoull(log.substr(at + line.size())));
        return v;
    };
    const auto written = counts("<TS>Cumulative number of 64Kb blocks written to tape = ");
    const auto read = counts("<TS>Cumulative number of 64Kb blocks read from tape = ");
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(read, written);
    EXPECT_GE(written[0], blocks);
    EXPECT_EQ(written[1] - written[0], tapeObjects());
    // The second pass's progress comes from the cumulative counts: above 100, posted as it is.
    EXPECT_GE(*std::max_element(progress().begin(), progress().end()), WPARAM(199));
}

// Constant Interchange Append twice on one cartridge, as runs after runs use a tape: the second
// run finds session 1, steps back 1 GiB from the end of data, appends session 2 and reads
// 98,304 - 16,384 + 98,304 blocks (about 23 GB moved in all).
TEST_F(LongRuns, ConstantInterchangeAppendTwiceOnOneCartridge) {
    start({.capacity = uint64_t(12) << 30, .earlyWarning = uint64_t(64) << 20});
    drive_->setKeepData(false);
    int index = -1;
    for (int i = 0; i < kCannedTestNameCount; ++i)
        if (g_CannedTestNames[i] == "Constant Interchange Append") index = i;
    ASSERT_GE(index, 0);
    const Script interchange = [index](afx::ui::DialogScript& s) {
        s.select(IDC_CANNED_AVAILABLE, index).click(IDC_CANNED_ADD).click(IDC_CANNED_EXECUTE);
    };
    run(ID_TESTING_CANNED, IDD_CANNED_TESTING, interchange);
    ASSERT_NE(newLog().find("<TS>Test was successful\n"), std::string::npos) << newLog();
    EXPECT_EQ(tapeObjects(), 98304u);

    run(ID_TESTING_CANNED, IDD_CANNED_TESTING, interchange);
    const std::string log = newLog();
    EXPECT_NE(log.find("<TS>Starting the 1st Read Phase of the test\n<TS>Session number: 1\n"
                       "<TS>1st Read Phase of the test Successful\n<TS>Number of MB read initially: 6442.5\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("<TS>Starting to space back 1 GB on the tape \n<TS>Finished spacing back 1 GB on the tape \n"
                       "<TS>Starting to Write 6 GB on the tape \n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("<TS>Number of MB read at the end of the test: 11811.2\n"), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with("<TS>Test was successful\n<TS>All execution completed SUCCESSFULLY!\n")) << log;
    const auto spaces = sentOf(0x11);
    ASSERT_EQ(spaces.size(), 1u);
    EXPECT_EQ(devicetest::bytesHex(spaces[0].cdb), "11 00 FF C0 00 00");
    EXPECT_EQ(spaces[0].timeout, 1200u);
    EXPECT_EQ(sentOf(0x08).size(), 98305u + 180225u);
    EXPECT_EQ(tapeObjects(), 180224u);
    // Session 1's last block before the step back, then session 2 from there on.
    auto sessionOf = [this](size_t position) {
        return drive_->withCore([position](sim::DriveCore& core) {
            BYTE b = 0;
            EXPECT_TRUE(core.part()->readBlock(position, &b, 1, *core.store));
            return b;
        });
    };
    EXPECT_EQ(sessionOf(98304 - 16384 - 1), 1);
    EXPECT_EQ(sessionOf(98304 - 16384), 2);
    EXPECT_EQ(sessionOf(180223), 2);
}

}  // namespace
}  // namespace toolstest
