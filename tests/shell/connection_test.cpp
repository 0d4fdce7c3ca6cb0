// The connection dialog: the device list, Connect and its "New Connection" block, the busy wait with
// its bound, the console probe, Cancel, and the edge cases of the scan.
#include <gtest/gtest.h>

#include "log/log_buffer.h"
#include "shell/connection.h"
#include "shell/main_window.h"
#include "shell/resource.h"
#include "sim/asc.h"
#include "sim/sense.h"
#include "tests/shell/shell_fixture.h"

namespace shelltest {
namespace {

using devicetest::stamps;

class Connection : public ShellFixture {
protected:
    Connection() { keepDataOut_ = true; }  // the tests look at the data sent
    // The list as the dialog showed it: each row's texts.
    std::vector<std::vector<std::string>> listed(const afx::ui::ScriptedDriver::DialogRecord&) const {
        return rows_;
    }
    // Opens the dialog, notes its list, then runs `then`.
    void openAndNote(std::function<void(CConnection&)> then) {
        drv().onDialog(IDD_CONNECTION).then([this, then](CWnd& dlg) {
            auto& c = static_cast<CConnection&>(dlg);
            CListCtrl* list = c.GetDeviceList();
            rows_.clear();
            for (int i = 0; i < list->GetItemCount(); ++i) {
                std::vector<std::string> row;
                for (int col = 0; col < 8; ++col) row.emplace_back(list->GetItemText(i, col).GetString());
                rows_.push_back(row);
                selected_.push_back((list->GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0);
            }
            if (then) then(c);
        });
        ASSERT_TRUE(drv().command(ID_SETUP_CONNECTION));
    }
    size_t turCount() const {
        size_t n = 0;
        for (const auto& r : drive_->received()) n += r.cdb[0] == 0x00;
        return n;
    }
    std::vector<std::vector<std::string>> rows_;
    std::vector<bool> selected_;
};

TEST_F(Connection, ListsEveryDeviceInEightCentredColumnsWithTheFirstSelected) {
    addDrive("VRK-M2");
    addDrive("VRK-M2", [](sim::Profile& p) { p.identity.serial = "SN0002"; });
    startApp();
    std::vector<LVCOLUMN> columns;
    std::vector<std::string> titles;
    bool placeholderHidden = false;
    openAndNote([&](CConnection& c) {
        CListCtrl* list = c.GetDeviceList();
        EXPECT_TRUE(list->GetStyle() & LVS_REPORT);
        EXPECT_TRUE(list->GetStyle() & LVS_SINGLESEL);
        EXPECT_TRUE(list->IsWindowVisible());
        for (int i = 0; i < 8; ++i) {
            char text[64] = {};
            LVCOLUMN col{};
            col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
            col.pszText = text;
            col.cchTextMax = sizeof text;
            EXPECT_TRUE(list->GetColumn(i, &col));
            columns.push_back(col);
            titles.emplace_back(text);
        }
        placeholderHidden = !c.GetDlgItem(IDC_DEVICE_LIST)->IsWindowVisible();
        c.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(placeholderHidden);
    EXPECT_EQ(titles, (std::vector<std::string>{"Device", "Rev.", "Type", "Bus", "Port", "Path", "Target", "LUN"}));
    const int widths[8] = {130, 50, 90, 50, 40, 40, 50, 40};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(columns[static_cast<size_t>(i)].cx, widths[i]) << i;
        EXPECT_EQ(columns[static_cast<size_t>(i)].fmt & LVCFMT_JUSTIFYMASK, LVCFMT_CENTER) << i;
    }
    ASSERT_EQ(rows_.size(), 2u);
    EXPECT_EQ(rows_[0][2], "TapeDrive");
    EXPECT_EQ(rows_[0][3], "SCSI");
    EXPECT_EQ(rows_[0][4], "0");
    EXPECT_EQ(rows_[1][4], "1");
    EXPECT_EQ(rows_[0][6], "0");
    EXPECT_EQ(rows_[0][7], "0");
    EXPECT_EQ(selected_, (std::vector<bool>{true, false}));
    EXPECT_EQ(g_pCurrentDevice, nullptr);  // cancelled
}

TEST_F(Connection, ConnectWritesTheNewConnectionBlockAndShowsTheCaption) {
    addDrive();
    startApp();
    connect();
    tick(1000);
    // The VRK-M2 profile's identity: vendor MORVALE, product VRK-M2, revision V420, serial number
    // U000000401; the product text is the vendor, a blank and the product.
    EXPECT_EQ(stamps(logText()),
              "\n<TS>-------------------- New Connection --------------------\n"
              "<TS>ADAPTER:\n"
              "<TS>Maximum transfer length: 1024 KB, 0x00100000 bytes\n"
              "\n<TS>DEVICE:\n"
              "<TS>MORVALE VRK-M2 (TapeDrive)\n"
              "<TS>Firmware Rev: \"V420\"\n"
              "<TS>SCSI Address: 0:0:0:0\n"
              "<TS>SN: \"U000000401\"\n");
    EXPECT_EQ(barControl(IDC_HOST_NAME).text,
              "MORVALE VRK-M2 (TapeDrive)     Rev:V420     SCSI Address:0:0:0:0     SN:U000000401");
    EXPECT_EQ(g_bConnected, 1);
    EXPECT_EQ(g_nMaxTransferLength, 0x100000u);
    // Three TEST UNIT READY, the busy check, its second look, the wait's two, then the console probe.
    auto got = drive_->received();
    ASSERT_GE(got.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(got[i].cdb[0], 0x00) << i;
        EXPECT_EQ(got[i].timeout, 30u) << i;
    }
    EXPECT_EQ(got[7].cdb[0], 0x3B);  // the probe writes "kestrelix\n" to the console buffer
    EXPECT_EQ(std::string(got[7].dataOut.begin(), got[7].dataOut.begin() + 10), "kestrelix\n");
    EXPECT_EQ(g_bSosAvailable, 1);  // the drive's console answered the probe
    // The device's log callback reaches the log from now on.
    ASSERT_TRUE(drv().command(ID_SCSI_TEST_UNIT_READY));
    EXPECT_NE(logText().find("CDB: 00 00 00 00 00 00\n"), std::string::npos);
}

TEST_F(Connection, TheChosenRowBecomesTheCurrentDeviceAndAReconnectReplacesIt) {
    addDrive();
    auto second = addDrive();
    startApp();
    connect(1);
    EXPECT_EQ(g_pCurrentDevice->GetDeviceRecord()->GetPort(), 1);
    connect(0);
    EXPECT_EQ(g_pCurrentDevice->GetDeviceRecord()->GetPort(), 0);
    std::string log = logText();
    size_t one = log.find("New Connection");
    ASSERT_NE(one, std::string::npos);
    EXPECT_NE(log.find("New Connection", one + 1), std::string::npos);
}

TEST_F(Connection, TheConsoleProbeDecidesWhetherTheConsoleIsAvailable) {
    addDrive("VRK-M2", [](sim::Profile& p) { p.hasConsole = false; });
    auto withConsole = addDrive("VRK-P3");
    startApp();
    connect(0);
    EXPECT_EQ(g_bSosAvailable, 0);
    PostToMainWindow(WM_SOS_ENABLE);
    drv().pump();
    EXPECT_FALSE(barControl(IDC_SOS_COMMAND).enabled);
    // A drive whose console keeps its answer in buffer 0x36 answers the probe there.
    connect(1);
    EXPECT_EQ(g_bSosAvailable, 1);
    PostToMainWindow(WM_SOS_ENABLE);
    drv().pump();
    EXPECT_TRUE(barControl(IDC_SOS_COMMAND).enabled);
    bool probed = false;
    for (const auto& r : withConsole->received()) probed = probed || (r.cdb[0] == 0x3C && r.cdb[2] == 0x36);
    EXPECT_TRUE(probed);
}

TEST_F(Connection, CancelReopensTheCurrentDeviceAndKeepsIt) {
    addDrive();
    startApp();
    connect();
    CScsiDevice* current = g_pCurrentDevice;
    bool closedWhileOpen = false;
    openAndNote([&](CConnection& c) {
        closedWhileOpen = g_pCurrentDevice->GetDeviceRecord()->GetHandle() == INVALID_HANDLE_VALUE;
        afx::ui::userClick(c.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_TRUE(closedWhileOpen);
    EXPECT_EQ(g_pCurrentDevice, current);
    drive_->clear();
    ASSERT_TRUE(drv().command(ID_SCSI_TEST_UNIT_READY));
    EXPECT_EQ(turCount(), 1u);
    EXPECT_EQ(g_pCurrentDevice->GetLastResult(), 0u);
    // The close box and Esc cancel the same way (Esc once the splash screen, which takes the first
    // key, has gone).
    tick(2000);
    for (int how = 0; how < 2; ++how) {
        auto& script = drv().onDialog(IDD_CONNECTION);
        if (how == 0)
            script.close();
        else
            script.key(VK_ESCAPE);
        ASSERT_TRUE(drv().command(ID_SETUP_CONNECTION));
        EXPECT_FALSE(drv().dialogs().back().cancelledByDriver) << how;
        EXPECT_NE(g_pCurrentDevice->GetDeviceRecord()->GetHandle(), INVALID_HANDLE_VALUE) << how;
        EXPECT_EQ(g_pCurrentDevice, current);
    }
}

TEST_F(Connection, WithNothingToChooseConnectAsksForADeviceAndStaysOpen) {
    startApp();
    drv().answerMessageBox(IDOK, "select");
    drv().onDialog(IDD_CONNECTION).click(IDC_CONNECT).then([](CWnd& dlg) { EXPECT_TRUE(dlg.IsWindowVisible()); }).cancel();
    ASSERT_TRUE(drv().command(ID_SETUP_CONNECTION));
    auto boxes = drv().messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "You must select a SCSI device");
    EXPECT_EQ(drv().dialogs().back().result, IDCANCEL);
    EXPECT_EQ(g_bConnected, 0);
    EXPECT_EQ(g_pCurrentDevice, nullptr);
}

TEST_F(Connection, MoreThanSixteenDevicesListTheFirstSixteen) {
    for (int i = 0; i < 18; ++i) addDrive();
    startApp();
    openAndNote([](CConnection& c) {
        EXPECT_EQ(c.GetRowRecord(15)->GetPort(), 15);
        EXPECT_EQ(c.GetRowRecord(16), nullptr);
        EXPECT_TRUE(afx::ui::userSelect(c.GetDeviceList()->m_hWnd, 15));
        afx::ui::userClick(c.GetDlgItem(IDC_CONNECT)->m_hWnd);
    });
    EXPECT_EQ(rows_.size(), 16u);
    EXPECT_EQ(rows_[15][4], "15");
    ASSERT_NE(g_pCurrentDevice, nullptr);
    EXPECT_EQ(g_pCurrentDevice->GetDeviceRecord()->GetPort(), 15);
    EXPECT_NE(logText().find("18 devices found; only the first 16 are listed\n"), std::string::npos);
}

TEST_F(Connection, ADeviceNoClassDriverClaimsHasNoBusAndNoSerialNumber) {
    auto d = makeDrive();
    drive_ = d;
    attach(addAdapter(), d, 0, 0, /*claimed=*/false);
    startApp();
    connect();
    std::string log = stamps(logText());
    EXPECT_NE(log.find("<TS>Address: 0:0:0:0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("<TS>SN: \"??????????\"\n"), std::string::npos) << log;
    EXPECT_NE(barControl(IDC_HOST_NAME).text.Find("SN:??????????"), -1);
}

TEST_F(Connection, ADeviceThatCannotBeOpenedStillConnectsAndSaysSo) {
    addDrive();
    startApp();
    openAndNote([this](CConnection& c) {
        stack_->removeLun(pf::win32::storage::LunAddress{0, 0, 0, 0});
        afx::ui::userClick(c.GetDlgItem(IDC_CONNECT)->m_hWnd);
    });
    ASSERT_NE(g_pCurrentDevice, nullptr);
    EXPECT_EQ(g_bConnected, 1);
    EXPECT_EQ(g_bSosAvailable, 0);
    EXPECT_NE(stamps(logText()).find("<TS>Maximum transfer length: Unknown, 0x00010000 bytes\n"), std::string::npos);
    EXPECT_TRUE(drv().messageBoxes().empty());  // the failing TEST UNIT READY end the wait at once
}

TEST_F(Connection, ABusyDriveIsWaitedForEvery500Ms) {
    addDrive();
    auto busy = drive_->faults().busy(3 + 1 + 4, 0x00);  // TEST UNIT READY answers BUSY 8 times
    startApp();
    drv().answerMessageBox(IDOK, "Busy");
    int64_t start = clock().nowMs();
    connect();
    auto boxes = drv().messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Device is Busy...Please wait...");
    // Four busy polls of the wait, then a good one and its second look.
    EXPECT_EQ(busy.fired(), 8u);
    EXPECT_EQ(turCount(), 3u + 1 + 4 + 2);
    // The console probe that follows takes moments of its own.
    EXPECT_GE(clock().nowMs() - start, 4 * 500);
    EXPECT_LT(clock().nowMs() - start, 5 * 500);
    EXPECT_EQ(logText().find("no longer waiting"), std::string::npos);
}

TEST_F(Connection, AnOperationInProgressIsWaitedForToo) {
    addDrive();
    // The three plain polls and the busy check answer GOOD; from the check's second look on, three
    // answers report operation in progress. The wait's first look of a round tests only for BUSY.
    auto inProgress = drive_->faults().failCommand(sim::status::kCheckCondition,
                                                   sim::Sense::fixed(sim::key::kNoSense, sim::asc::kOperationInProgress),
                                                   {.opcode = 0x00, .nth = 5, .times = 3});
    startApp();
    drv().answerMessageBox(IDOK, "Busy");
    int64_t start = clock().nowMs();
    connect();
    ASSERT_EQ(drv().messageBoxes().size(), 1u);
    EXPECT_EQ(drv().messageBoxes()[0].text, "Device is Busy...Please wait...");
    EXPECT_EQ(inProgress.fired(), 3u);
    // 3, the busy check and its second look, a round that sleeps, a round that ends the wait.
    EXPECT_EQ(turCount(), 3u + 2 + 2 + 2);
    EXPECT_GE(clock().nowMs() - start, 500);
    EXPECT_LT(clock().nowMs() - start, 1000);
}

TEST_F(Connection, ADriveThatStaysBusyIsGivenUpOnAfterAMinute) {
    addDrive();
    auto busy = drive_->faults().busy(1u << 30, 0x00);
    startApp();
    int64_t start = clock().nowMs();
    connect();
    const size_t polls = 3 + 1 + CConnection::kBusyWaitPolls;
    EXPECT_EQ(turCount(), polls);
    EXPECT_GE(clock().nowMs() - start, CConnection::kBusyWaitPolls * 500);
    EXPECT_LT(clock().nowMs() - start, (CConnection::kBusyWaitPolls + 1) * 500);
    EXPECT_NE(logText().find("Device still busy after 60 s; no longer waiting\n"), std::string::npos);
    EXPECT_EQ(g_bConnected, 1);
    // The console probe still follows the wait.
    auto got = drive_->received();
    ASSERT_GT(got.size(), polls);
    EXPECT_EQ(got[polls].cdb[0], 0x3B);
}

}  // namespace
}  // namespace shelltest
