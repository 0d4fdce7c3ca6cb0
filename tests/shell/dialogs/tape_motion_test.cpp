// Erase, Locate and Rewind: the tick and numbers typed become one command sent by a worker, with
// its time-out, logged in full by the device; the record keeps what was used.
#include <gtest/gtest.h>

#include "sim/medium.h"

#include "shell/settings/shell_dialogs.h"
#include "sim/drive.h"
#include "tests/shell/dialogs/scripted_dialog_fixture.h"

namespace shelltest {
namespace {

using devicetest::bytesHex;

class MotionDialogs : public ScriptedDialogFixture {};

struct MotionCase {
    const char* name;
    UINT command;
    UINT templateId;
    Script script;
    const char* cdb;
    uint32_t timeout;
    std::function<void()> checkRecord;
};

TEST_F(MotionDialogs, ControlsBecomeOneCommandWithItsTimeoutAndTheRecordKeepsThem) {
    const MotionCase cases[] = {
        {"erase", ID_SCSI_ERASE, IDD_ERASE, [](auto& s) { s.click(IDC_ERASE_EXECUTE); }, "19 01 00 00 00 00", 18000,
         [] { EXPECT_EQ(g_Settings.m_pEraseSettings->m_nImmediate, 0); }},
        {"erase immediate", ID_SCSI_ERASE, IDD_ERASE, [](auto& s) { s.check(IDC_ERASE_IMMEDIATE).click(IDC_ERASE_EXECUTE); },
         "19 03 00 00 00 00", 30, [] { EXPECT_EQ(g_Settings.m_pEraseSettings->m_nImmediate, IDC_ERASE_IMMEDIATE); }},
        {"rewind immediate", ID_SCSI_REWIND, IDD_REWIND,
         [](auto& s) { s.check(IDC_REWIND_IMMEDIATE).click(IDC_REWIND_EXECUTE); }, "01 01 00 00 00 00", 1200,
         [] { EXPECT_EQ(g_Settings.m_pRewindSettings->m_nImmediate, IDC_REWIND_IMMEDIATE); }},
        {"rewind", ID_SCSI_REWIND, IDD_REWIND,
         [](auto& s) { s.check(IDC_REWIND_IMMEDIATE, BST_UNCHECKED).click(IDC_REWIND_EXECUTE); }, "01 00 00 00 00 00",
         1200, [] { EXPECT_EQ(g_Settings.m_pRewindSettings->m_nImmediate, 0); }},
        {"locate", ID_SCSI_LOCATE, IDD_LOCATE,
         [](auto& s) { s.type(IDC_LOCATE_BLOCK_ADDRESS, "0").type(IDC_LOCATE_PARTITION, "0").click(IDC_LOCATE_EXECUTE); },
         "2B 00 00 00 00 00 00 00 00 00", 1200,
         [] {
             EXPECT_EQ(g_Settings.m_pLocateSettings->m_nBlockAddress, 0u);
             EXPECT_EQ(g_Settings.m_pLocateSettings->m_byPartition, 0);
         }},
        {"locate immediate", ID_SCSI_LOCATE, IDD_LOCATE,
         [](auto& s) {
             s.check(IDC_LOCATE_IMMEDIATE).type(IDC_LOCATE_BLOCK_ADDRESS, "16909060").click(IDC_LOCATE_EXECUTE);
         },
         "2B 01 00 01 02 03 04 00 00 00", 1200,
         [] {
             EXPECT_EQ(g_Settings.m_pLocateSettings->m_nBlockAddress, 16909060u);
             EXPECT_EQ(g_Settings.m_pLocateSettings->m_nImmediate, IDC_LOCATE_IMMEDIATE);
         }},
    };
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = run(c.command, c.templateId, c.script);
        EXPECT_EQ(dialog.result, IDOK);
        auto got = sent();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(bytesHex(got[0].cdb), c.cdb);
        EXPECT_EQ(got[0].timeout, c.timeout);
        c.checkRecord();
        // The worker writes nothing of its own: the log starts with the device's request block.
        EXPECT_EQ(newLog().rfind(std::string("\n<TS>START: Target 0, LUN 0\n<TS>CDB: ") + c.cdb + "\n", 0), 0u)
            << newLog();
    }
}

TEST_F(MotionDialogs, ReopeningShowsTheTickAndNumbersOfTheLastExecute) {
    run(ID_SCSI_LOCATE, IDD_LOCATE, [](auto& s) {
        s.check(IDC_LOCATE_IMMEDIATE).type(IDC_LOCATE_BLOCK_ADDRESS, "4000000000").type(IDC_LOCATE_PARTITION, "255");
        s.click(IDC_LOCATE_EXECUTE);
    });
    run(ID_SCSI_ERASE, IDD_ERASE, [](auto& s) { s.check(IDC_ERASE_IMMEDIATE).click(IDC_ERASE_EXECUTE); });
    run(ID_SCSI_REWIND, IDD_REWIND, [](auto& s) { s.check(IDC_REWIND_IMMEDIATE).click(IDC_REWIND_EXECUTE); });

    auto locate = run(ID_SCSI_LOCATE, IDD_LOCATE, [](auto& s) { s.cancel(); });
    EXPECT_EQ(locate.control(IDC_LOCATE_BLOCK_ADDRESS)->text, "4000000000");
    EXPECT_EQ(locate.control(IDC_LOCATE_PARTITION)->text, "255");
    EXPECT_EQ(locate.control(IDC_LOCATE_IMMEDIATE)->check, BST_CHECKED);
    EXPECT_EQ(run(ID_SCSI_ERASE, IDD_ERASE, [](auto& s) { s.cancel(); }).control(IDC_ERASE_IMMEDIATE)->check,
              BST_CHECKED);
    EXPECT_EQ(run(ID_SCSI_REWIND, IDD_REWIND, [](auto& s) { s.cancel(); }).control(IDC_REWIND_IMMEDIATE)->check,
              BST_CHECKED);
    EXPECT_TRUE(sent().empty());
}

TEST_F(MotionDialogs, APartitionOutOfRangeOrABlockAddressThatIsNoNumberKeepsTheDialogOpen) {
    g_Settings.m_pLocateSettings->m_nBlockAddress = 7;
    struct {
        const char* address;
        const char* partition;
        const char* message;
    } cases[] = {
        {"10", "256", "Please enter an integer between 0 and 255."},
        {"ten", "1", "Please enter a positive integer."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.partition);
        auto dialog = run(ID_SCSI_LOCATE, IDD_LOCATE, [&c](auto& s) {
            s.type(IDC_LOCATE_BLOCK_ADDRESS, c.address).type(IDC_LOCATE_PARTITION, c.partition);
            s.click(IDC_LOCATE_EXECUTE).then([](CWnd& dlg) { EXPECT_TRUE(dlg.IsWindowVisible()); }).cancel();
        });
        EXPECT_EQ(dialog.result, IDCANCEL);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_STREQ(boxes()[0].text, c.message);
        EXPECT_TRUE(sent().empty());
        EXPECT_EQ(g_Settings.m_pLocateSettings->m_nBlockAddress, 7u);
    }
}

// The partition typed is sent with the change-partition bit, so the drive goes there; partition 0
// keeps the plain locate, which a medium without partitions accepts.
TEST_F(MotionDialogs, ANamedPartitionIsChangedTo) {
    drive_->removeCartridge();
    sim::CartridgeSpec spec = drive_->defaultCartridgeSpec();
    spec.partitions = 2;
    drive_->insertCartridge(drive_->newCartridge(spec), false);

    run(ID_SCSI_LOCATE, IDD_LOCATE, [](auto& s) {
        s.type(IDC_LOCATE_BLOCK_ADDRESS, "0").type(IDC_LOCATE_PARTITION, "1").click(IDC_LOCATE_EXECUTE);
    });
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(bytesHex(sent()[0].cdb), "2B 02 00 00 00 00 00 00 01 00");
    EXPECT_EQ(drive_->position().partition, 1u);
    EXPECT_NE(newLog().find("STATUS: Good"), std::string::npos) << newLog();

    // Partition 3 does not exist: the drive refuses the field and the device logs it.
    run(ID_SCSI_LOCATE, IDD_LOCATE, [](auto& s) { s.type(IDC_LOCATE_PARTITION, "3").click(IDC_LOCATE_EXECUTE); });
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(bytesHex(sent()[0].cdb), "2B 02 00 00 00 00 00 00 03 00");
    EXPECT_NE(newLog().find("Illegal Request, Invalid CDB"), std::string::npos) << newLog();
    EXPECT_EQ(drive_->position().partition, 1u);
    EXPECT_EQ(g_Settings.m_pLocateSettings->m_byPartition, 3);
}

}  // namespace
}  // namespace shelltest
