// Whole-tape runs at the real TQ-80 capacity (about 46 GB a pass) on the virtual clock; label "long"
// (run with ctest -L long).
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/tools/tools_fixture.h"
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

}  // namespace
}  // namespace toolstest
