// The suites in the limited edition's build: the three suite dialogs are engineering commands and
// stay greyed however they arrive, while the drive test, which every user may run, is enabled.
#include <gtest/gtest.h>

#include "compliance/runners/regression_dialogs.h"
#include "compliance/runners/zedaz_suite.h"
#include "platform/afx/core/afxcontext.h"
#include "shell/edition.h"
#include "shell/resource.h"
#include "tests/shell/shell_fixture.h"

namespace {

class LimitedSuites : public shelltest::ShellFixture {};

TEST_F(LimitedSuites, ThreeSuitesStayGreyAndTheDriveTestIsEnabled) {
    ASSERT_EQ(BuildEdition(), Edition::Limited);
    addDrive("VRK-M2/MORVALE/SATA");
    startApp();
    connect();
    tick(2000);
    const long long started = afx::context().startedThreads();
    drv().clearRecords();  // the connection dialog
    for (UINT id : {ID_TESTING_TQ_COMPLIANCE, ID_TESTING_HVRK_COMPLIANCE, ID_TESTING_HVRK_REGRESSION}) {
        const auto item = drv().menuItem(id);
        ASSERT_TRUE(item.found) << id;
        EXPECT_FALSE(item.enabled) << id;
        // Sent anyway (a stale menu, a message of another window): nothing opens.
        EXPECT_FALSE(drv().command(id)) << id;
        frame()->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    }
    drv().pump();
    EXPECT_TRUE(drv().dialogs().empty());
    EXPECT_EQ(afx::context().startedThreads(), started);
    EXPECT_TRUE(drv().menuItem(ID_TESTING_DRIVE_TEST).enabled);
}

}  // namespace
