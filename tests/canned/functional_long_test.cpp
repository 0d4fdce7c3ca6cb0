// The DVT forms of functional tests 20, 22 and 38 on a virtual VRK-M2: their counts are fixed and
// large (ten million READs for test 38, over a million records for 20 and 22: minutes each), so they
// run only under `ctest -L long` (./scripts/run-tests -L long). The CI run checks their names and
// counts.
#include <gtest/gtest.h>

#include "canned/pft20.h"
#include "canned/pft22.h"
#include "canned/pft38.h"
#include "tests/canned/functional_fixture.h"

namespace cannedtest {
namespace {

class LongRuns : public FunctionalFixture {
protected:
    void pass(CTestObj& test, uint64_t cartridgeMb, const std::string& closingLine) {
        startWith("VRK-M2", cartridgeMb, 2, false);
        ASSERT_EQ(runObject(test), 1) << lastLog_;
        const std::string name(test.GetName());
        EXPECT_TRUE(Has(lastLog_, "<TS>" + closingLine + "\n<TS>Tester: \n")) << lastLog_;
        EXPECT_TRUE(lastLog_.ends_with("<TS>" + name + " test passed\n<TS>" + std::string(82, '-') + "\n")) << lastLog_;
    }
};

TEST_F(LongRuns, Dvt20) {
    CPFT20TestObj test(1);
    pass(test, 512, "Completed Emulation Tests.");
    // Per set six WRITE FILEMARKS and seven SPACEs; each record written is read back, the labels
    // included.
    EXPECT_EQ(countOf(0x10), 100u * 6);
    EXPECT_EQ(countOf(0x11), 100u * 7);
    EXPECT_EQ(countOf(0x08), countOf(0x0A));
}

TEST_F(LongRuns, Dvt22) {
    CPFT22TestObj test(1);
    pass(test, 512, "Read Test.");
    EXPECT_EQ(countOf(0x0A), 40u * 255);
    EXPECT_EQ(countOf(0x08), 40u * 255);
}

TEST_F(LongRuns, Dvt38) {
    CPFT38TestObj test(1);
    pass(test, 7000, "Test.");
    EXPECT_EQ(countOf(0x0A), 2000u * 101);
    EXPECT_EQ(countOf(0x08), 2000u * 100 * 101 / 2);
}

}  // namespace
}  // namespace cannedtest
