// Every test of the program starts from the TapeAlert table a new process has. The table is the
// process's: each generation-3 MODE SELECT object built adds its seven flags for good, which the
// program relies on (all its MODE SELECT objects are of generation 3), while the generation-2 runs
// and the frame's checks of the table need it as it starts.
#include <gtest/gtest.h>

#include <array>

#include "compliance/tests/native_pages/modesel.h"

namespace {

class FreshTapeAlertTable : public ::testing::EmptyTestEventListener {
public:
    // Taken during static initialisation: the table is constant-initialised, and no test object has
    // been built yet.
    explicit FreshTapeAlertTable(const std::array<ui8, kTapeAlertEntries>& atStart) : atStart_(atStart) {}
    void OnTestStart(const ::testing::TestInfo&) override { g_tapeAlertSupported = atStart_; }

private:
    const std::array<ui8, kTapeAlertEntries> atStart_;
};

// The listeners own what is appended.
[[maybe_unused]] const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshTapeAlertTable(g_tapeAlertSupported));
    return true;
}();

}  // namespace
