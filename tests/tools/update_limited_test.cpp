// The limited edition offers the code-update tools: Firmware..., TQ Create CUP Tape... and Device
// Reporter are no engineering commands.
#include <gtest/gtest.h>

#include "tests/tools/update_fixture.h"

namespace toolstest {
namespace {

class UpdateLimited : public UpdateFixture {};

TEST_F(UpdateLimited, TheCodeUpdateToolsAreOffered) {
    start();
    for (UINT id : {ID_TOOLS_FIRMWARE, ID_TOOLS_CREATE_CUP_TAPE, ID_TOOLS_DEVICE_REPORTER})
        EXPECT_TRUE(drv().menuItem(id).enabled) << id;
    report();
    EXPECT_NE(newLog().find("<TS>All reporting completed SUCCESSFULLY!\n"), std::string::npos) << newLog();
    const auto shown = run(ID_TOOLS_FIRMWARE, IDD_FIRMWARE_UPDATE, [](afx::ui::DialogScript& s) { s.cancel(); });
    EXPECT_EQ(shown.result, IDCANCEL);
}

}  // namespace
}  // namespace toolstest
