// The frame of the mode and log page test classes: helpers, banners, names and exclusion keys, the
// supported log pages, and the TapeAlert flags the generation-3 MODE SELECT constructors add.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compliance/tests/native_pages/logsel.h"
#include "compliance/tests/native_pages/logsense.h"
#include "compliance/tests/native_pages/modesel.h"
#include "compliance/tests/native_pages/modesense.h"
#include "tests/compliance/framework/utilities_fixture.h"

namespace {

class PagesFrame : public vrktest::UtilitiesFixture {};

struct Expected {
    const char* name;
    std::function<std::unique_ptr<NativeTest>()> make;
    const char* program;
    const char* validation;
    const char* key;  // null: generation 2, no exclusion file
    bool linkedB;
};

template <class T>
std::unique_ptr<NativeTest> make() {
    return std::make_unique<T>();
}

TEST_F(PagesFrame, EachClassNamesItsProgramValidationFileAndKey) {
    const Expected kClasses[] = {
        {"ModesenseVrk2Morvale", make<ModesenseVrk2Morvale>, "modesenseVrk2.exe", "modesenseVrk2Morvale.val", nullptr, true},
        {"ModesenseVrk3Morvale", make<ModesenseVrk3Morvale>, "modesenseVrk3.exe", "modesenseVrk3Morvale.val",
         "Modesense", true},
        {"ModeselVrk2Morvale", make<ModeselVrk2Morvale>, "modeselVrk2.exe", "modeselVrk2Morvale.val", nullptr, true},
        {"ModeselVrk3Morvale", make<ModeselVrk3Morvale>, "modeselVrk3.exe", "modeselVrk3Morvale.val", "Modesel", true},
        {"LogsenseVrk2Morvale", make<LogsenseVrk2Morvale>, "logsenseVrk2.exe", "logsenseVrk2Morvale.val", nullptr, false},
        {"LogsenseVrk3Morvale", make<LogsenseVrk3Morvale>, "logsenseVrk3.exe", "logsenseVrk3Morvale.val", "Logsense",
         false},
        {"LogselVrk2Morvale", make<LogselVrk2Morvale>, "logselVrk2.exe", "logselVrk2Morvale.val", nullptr, false},
        {"LogselVrk3Morvale", make<LogselVrk3Morvale>, "logselVrk3.exe", "logselVrk3Morvale.val", "Logsel", false},
    };
    for (const Expected& e : kClasses) {
        SCOPED_TRACE(e.name);
        std::unique_ptr<NativeTest> t = e.make();
        const std::string gen = e.key ? "VRK3" : "VRK2";
        EXPECT_EQ(CString(("Test:   " + std::string(e.program) + ",     v/1.2\n" + "Validation file: " + e.validation +
                           "\nConfigured for:  " + gen + " Morvale SA drive personality\n")
                              .c_str()),
                  t->PrintHeader());
        EXPECT_STREQ(e.validation, t->GetValidationFileName());
        const ExclusionInfo x = t->GetExclusionFile();
        EXPECT_EQ(CString(e.key ? "Vrk3Morvale.exc" : ""), x.fileName);
        EXPECT_EQ(CString(e.key ? e.key : ""), x.testKey);
        // Every class ships its validation file.
        EXPECT_TRUE(std::filesystem::exists(vrktest::sourceRoot() + "/data/validation/" + e.validation)) << e.validation;
        EXPECT_EQ(e.linkedB, t->linkedB != nullptr);
        EXPECT_NE(nullptr, t->linkedC);
        EXPECT_NE(nullptr, t->linkedA);
        EXPECT_EQ(nullptr, t->watchdog);
    }
}

TEST_F(PagesFrame, LogSenseHoldsItsEightPagesAndTakesAnotherList) {
    LogsenseVrk3Morvale t;
    const std::vector<ui8> pages(t.supportedLogPages.get(), t.supportedLogPages.get() + LogsenseVrk2Morvale::kWalkedLogPages);
    EXPECT_EQ((std::vector<ui8>{0x00, 0x02, 0x03, 0x07, 0x2E, 0x32, 0x33, 0x3E}), pages);
    // A personality with nine pages installs its own list; the old one is freed.
    auto nine = std::make_unique<ui8[]>(9);
    nine[8] = 0x30;
    t.supportedLogPages = std::move(nine);
    EXPECT_EQ(0x30, t.supportedLogPages[8]);
}

// Entry 0 and the 19 flags of generation 2 from the start; each generation-3 MODE SELECT object adds
// its seven, which stay for every later object.
TEST_F(PagesFrame, TheGenerationThreeModeSelectObjectsAddTheirTapeAlertFlags) {
    const std::vector<int> gen2 = {0, 3, 4, 5, 6, 9, 11, 12, 17, 18, 20, 21, 30, 31, 32, 33, 34, 40, 42, 43};
    const std::vector<int> gen3 = {7, 19, 22, 38, 50, 59, 60};
    auto supported = [] {
        std::vector<int> v;
        for (int i = 0; i < kTapeAlertEntries; ++i)
            if (g_tapeAlertSupported[i] == 1) v.push_back(i);
        return v;
    };
    const std::vector<int> before = supported();
    EXPECT_EQ(20u, before.size()) << "19 flags and entry 0";
    for (int f : gen2) EXPECT_EQ(1, g_tapeAlertSupported[f]) << f;
    { ModeselVrk2Morvale g2; }
    EXPECT_EQ(before, supported());

    { ModeselVrk3Morvale g3(0x20); }
    std::vector<int> all = gen2;
    all.insert(all.end(), gen3.begin(), gen3.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, supported());
    EXPECT_EQ(27u, supported().size()) << "26 flags and entry 0";
    { ModeselVrk3Morvale again; }
    EXPECT_EQ(all, supported());
}

}  // namespace
