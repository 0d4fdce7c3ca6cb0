// The limited edition: Write... and Write Filemarks... come alive, the four Tools write commands stay
// greyed for good, and a greyed command is not carried out however it arrives.
#include <gtest/gtest.h>

#include "tests/tools/tools_fixture.h"

namespace toolstest {
namespace {

class LimitedEdition : public ToolsFixture {};

TEST_F(LimitedEdition, OnlyTheScsiWriteCommandsAreOffered) {
    start();
    EXPECT_TRUE(drv().menuItem(ID_SCSI_WRITE).enabled);
    EXPECT_TRUE(drv().menuItem(ID_SCSI_WRITE_FILEMARKS).enabled);
    for (UINT id : {ID_TOOLS_WRITE_READ_TAPE, ID_TOOLS_WRITE_TAPE, ID_TOOLS_WRITE_A_FILE, ID_TOOLS_WRITE_READ_PATTERN})
        expectGreyedForGood(id);
    run(ID_SCSI_WRITE_FILEMARKS, IDD_WRITE_FILEMARKS,
        [](afx::ui::DialogScript& s) { s.type(IDC_WFM_COUNT, "0").click(IDC_WFM_EXECUTE); });
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].cdb[0], 0x10);
}

}  // namespace
}  // namespace toolstest
