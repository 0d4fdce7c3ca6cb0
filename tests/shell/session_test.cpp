// Kestrelix as people use it, on the scripted driver against virtual drives: sessions that cross
// the shell, the command dialogs, their workers and the close of the program.
#include <gtest/gtest.h>

#include "platform/afx/core/afxcontext.h"
#include "shell/SettingsStore.h"
#include "shell/dialogs_b/resource_b.h"
#include "shell/log_buffer.h"
#include "shell/main_window.h"
#include "shell/resource.h"
#include "sim/drive.h"
#include "tests/shell/shell_fixture.h"

namespace shelltest {
namespace {

class Session : public ShellFixture {
protected:
    void startConnected(const std::string& profile = "VRK-M2") {
        addDrive(profile);
        startApp();
        tick(2000);  // the splash screen goes
        connect();
    }
};

TEST_F(Session, ClosingWhileAWorkerIsInsideALongCommandLeavesItTheDeviceAndTheLog) {
    startConnected();
    // A long erase that the drive never finishes: the command ends at its time-out of 18000 s,
    // long after the close has stopped waiting for the worker.
    auto hang = drive_->faults().transport(sim::Transport::TimedOut, {.opcode = 0x19});
    drv().onDialog(IDD_ERASE).click(IDC_ERASE_EXECUTE);
    ASSERT_TRUE(drv().command(ID_SCSI_ERASE));
    tick(5000);
    ASSERT_EQ(g_bBusy, 1);

    closeApp();
    EXPECT_EQ(afx::context().runningThreads(), 1);
    CScsiDevice* device = g_pCurrentDevice;
    ASSERT_NE(device, nullptr);
    ASSERT_NE(g_pLogBuffer, nullptr);

    // The command times out; the worker reports it through the device and its log and ends.
    ASSERT_TRUE(afx::context().waitForThreads(19000 * 1000));
    EXPECT_EQ(g_pCurrentDevice, device);
    const std::string log = logText();
    EXPECT_NE(log.find("CDB: 19 01 00 00 00 00\n"), std::string::npos);
    EXPECT_NE(log.find("ERROR (Microsoft O.S.): 1117 (0x045D)"), std::string::npos);
    const std::string stop = "-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n";
    ASSERT_GT(log.size(), stop.size());
    EXPECT_EQ(log.substr(log.size() - stop.size()), stop);
}

}  // namespace
}  // namespace shelltest
