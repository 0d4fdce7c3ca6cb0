// The run lists of the 38 VRK-P3 classes: each number run alone logs the banner with that number
// and the title of the sub-test the list gives it. So that every number ends at once, the drive
// answers every command after the banner with HARDWARE ERROR; the preparation meets the drive as it
// is. The misc groups from 70 on wait for media kinds the VRK-P3 utilities have no prompt for,
// after the preparation has emptied the drive: there the drive answers TEST UNIT READY with GOOD,
// as with the group's cartridge loaded.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/compliance/tests/vrkp3/p3_rows.h"
#include "tests/compliance/tests/vrkp3/run_list_titles.h"

namespace {

using namespace vrktest;
using p3test::P3Class;

std::string banner(unsigned n) { return "***************** SUB-TEST (" + std::to_string(n) + ") *****************"; }

class P3RunLists : public ObjectRunFixture, public ::testing::WithParamInterface<P3Class> {
protected:
    // The line after the number's banner, or "" when the banner was not logged.
    std::string titleOf(unsigned n) {
        const std::vector<std::string> lines = log().lines();
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].find(banner(n)) != std::string::npos) return lines[i + 1].substr(0, lines[i + 1].size() - 1);
        return "";
    }
};

TEST_P(P3RunLists, EachNumberAloneLogsItsTitle) {
    const P3Class& c = GetParam();
    std::map<unsigned, std::string> titles;
    for (const p3test::RunListTitle& t : p3test::kRunListTitles)
        if (std::string(t.key) == c.key) titles[t.number] = t.title;
    ASSERT_EQ(titles.empty(), std::string(c.key) == "Lockreel");
    for (bool vq : {false, true}) {
        for (const auto& [number, title] : titles) {
            SCOPED_TRACE(std::string(c.key) + (vq ? "P3Vq " : "P3Morvale ") + std::to_string(number));
            ObjectRun row{.name = "title", .make = vq ? c.vq : c.native, .steps = {},
                          .profile = vq ? p3test::kVqProfile : p3test::kNativeProfile, .hostInterface = 0,
                          .exclusions = Exclusions::Shipped};
            const bool mediaGroup = std::string(c.key) == "Misc" && number >= 70;
            row.answer = [this, mediaGroup](RecordingDrive&) -> RecordingDrive::Answer {
                return [this, mediaGroup](const sim::ScsiRequest& r, sim::ScsiResult& res) {
                    if (!log().contains("***************** SUB-TEST (")) {
                        if (!mediaGroup || r.cdb[0] != 0x00 ||
                            !log().contains(" - Succeeded waiting for non-media access ready state"))
                            return false;
                        res = sim::ScsiResult{};
                        return true;
                    }
                    res = sim::ScsiResult{};
                    res.status = sim::status::kCheckCondition;
                    res.senseLength = 32;
                    res.sense[0] = 0x70;
                    res.sense[2] = 0x04;
                    res.sense[7] = 0x18;
                    res.sense[12] = 0x44;
                    return true;
                };
            };
            start(row);
            runIndex(row, static_cast<ui16>(number));
            EXPECT_EQ(title, titleOf(number));
            // The number alone runs nothing else.
            EXPECT_EQ(1, log().count("***************** SUB-TEST ("));
            TearDown();
            SetUp();
        }
        // The VQ classes run the same lists; one pass of theirs is enough where the list is long.
        if (titles.size() > 20) break;
    }
}

}  // namespace

namespace p3test {
void PrintTo(const P3Class& c, std::ostream* os) { *os << c.key; }
}  // namespace p3test

namespace {

std::string classNameOf(const ::testing::TestParamInfo<P3Class>& info) { return info.param.key; }

INSTANTIATE_TEST_SUITE_P(Classes, P3RunLists, ::testing::ValuesIn(p3test::kAllClasses), classNameOf);

}  // namespace
