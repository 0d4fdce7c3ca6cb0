// The code-update tools as a person meets them: on a virtual VRK-M2 whose cartridge was taken out,
// Firmware... takes the drive from V420 to V430 (the caption shows it), Device Reporter reports the
// new firmware, and with a cartridge in again TQ Create CUP Tape... makes a marked, ejected tape.
#include <gtest/gtest.h>

#include "device/scsi_device.h"
#include "shell/connection.h"
#include "tests/peer/tgtd.h"
#include "tests/tools/update_fixture.h"

namespace toolstest {
namespace {

class UpdateSession : public UpdateFixture {
protected:
    // The revision Setup > SCSI Connection... lists for the drive (the scan runs anew each time the
    // dialog opens), the dialog then cancelled.
    std::string listedRevision() {
        std::string revision = "<no row>";
        drv()
            .onDialog(IDD_CONNECTION)
            .then([&](CWnd& dlg) {
                CListCtrl* list = static_cast<CConnection&>(dlg).GetDeviceList();
                if (list && list->GetItemCount() > 0) revision = list->GetItemText(0, 1).GetString();
            })
            .cancel();
        EXPECT_TRUE(drv().command(ID_SETUP_CONNECTION));
        return revision;
    }
    // The image scripts/run-main makes for its drive, made the same way in the folder of C:.
    std::string runMainImage() {
        std::string out;
        EXPECT_EQ(0, peer::runProgram({vrktest::binaryRoot() + "/sim/fwimage/vrk-fwimage", "make", "-p",
                                       "VRK-M2", "-r", "V430", "-o", tmp().file("firmware.image")},
                                      {}, &out))
            << out;
        return windowsPath("firmware.image");
    }
    // After a successful update: the caption, the drive, the scan and a new connection all show V430,
    // and the cartridge comes back a little later.
    void expectV430Everywhere() {
        EXPECT_NE(caption().find("Rev:V430"), std::string::npos) << caption();
        BYTE inquiry[58] = {};
        onWorker([&] { EXPECT_EQ(g_pCurrentDevice->Inquiry(0, 0, 0, sizeof inquiry, inquiry, 1, 300), 0u); });
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(inquiry) + 32, 4), "V430");
        EXPECT_EQ(listedRevision(), "V430");
        connect();
        tick(2000);
        EXPECT_NE(caption().find("Rev:V430"), std::string::npos) << "connected again: " << caption();
        DWORD rc = 1;
        ASSERT_TRUE(drv().runUntil(
            [&] {
                onWorker([&] { rc = g_pCurrentDevice->TestUnitReady(1, 30); });
                return rc == 0;
            },
            600 * 1000))
            << std::hex << rc;
    }
};

TEST_F(UpdateSession, UpdateReportAndMakeACodeUpdateTape) {
    start();
    const auto cartridge = drive_->removeCartridge();
    EXPECT_NE(caption().find("Rev:V420"), std::string::npos) << caption();

    const std::string image = buildImage("VRKM2A7.IMG");
    firmware(image);
    std::string log = newLog();
    EXPECT_NE(log.find("<TS>Completed command count: 8\n<TS>Waiting for target to respond...\n"
                       "<TS>Reflashing the target was successful !!!\n"),
              std::string::npos)
        << log;
    EXPECT_NE(caption().find("Rev:V430"), std::string::npos) << caption();

    report();
    log = newLog();
    for (const char* piece : {"<TS>Parsing for an VRK-M2 product\n", "<TS>Product Revision Level ----- : V430\n",
                              "<TS>Firmware Major Version ----- : 4\n", "<TS>Firmware Minor Version ----- : 1E\n",
                              "<TS>All reporting completed SUCCESSFULLY!\n"})
        EXPECT_NE(log.find(piece), std::string::npos) << piece << log;

    // The cartridge goes in again; once it is ready, Test Unit Ready takes its unit attention.
    drive_->insertCartridge(cartridge);
    ASSERT_TRUE(drv().runUntil([this] { return drive_->loadState() == sim::LoadState::Ready; }, 600 * 1000));
    EXPECT_TRUE(drv().toolbar(ID_TB_TEST_UNIT_READY));
    drv().pump();
    drv().answerFileDialog(image.c_str());
    run(ID_TOOLS_CREATE_CUP_TAPE, IDD_CREATE_CUP_TAPE,
        [](afx::ui::DialogScript& s) { s.click(IDC_CUP_BROWSE).click(IDC_CUP_EXECUTE); });
    log = newLog();
    EXPECT_NE(log.find("<TS>Completed command count: 8\n"), std::string::npos) << log;
    EXPECT_NE(log.find("<TS>Marking this a CUP tape...please wait...\n<TS>Ejecting the tape...please wait...\n"
                       "<TS>Tape creation process was successful\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(cartridge->attributes().count(0xFF02), 1u) << "marked";
    EXPECT_EQ(drive_->cartridge(), nullptr) << "ejected";
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_STREQ(boxes()[0].text, "Please write protect this tape\n");
}

// The drive of the README's run command, whose loader puts an unloaded cartridge back, and the
// README's image made by its vrk-fwimage example: Firmware... asks for the tape to be removed, the
// user unloads it from the toolbar and, a minute later, runs Firmware... again. The drive comes
// back without a cartridge, as the tool waits for it, with V430 in the caption; its cartridge is
// back a little later.
TEST_F(UpdateSession, TheRunMainDriveTakesTheReadmesImageOnceTheUserUnloadedItsTape) {
    startRunMainDrive(true);
    EXPECT_NE(caption().find("Rev:V420"), std::string::npos) << caption();
    std::string out;
    ASSERT_EQ(0, peer::runProgram({vrktest::binaryRoot() + "/sim/fwimage/vrk-fwimage", "make", "-p", "VRK-M2", "-r",
                                   "V430", "-o", tmp().file("VRKM2NEW.IMG")},
                                  {}, &out))
        << out;
    const std::string image = windowsPath("VRKM2NEW.IMG");

    firmware(image);
    std::string log = newLog();
    EXPECT_NE(log.find("<TS>Completed command count: 0\n<TS>Please remove the tape before updating firmware\n"
                       "<TS>Execution FAILED.\n"),
              std::string::npos)
        << log;

    EXPECT_TRUE(drv().toolbar(ID_TB_UNLOAD));
    drv().pump();
    tick(60 * 1000);

    firmware(image);
    log = newLog();
    EXPECT_NE(log.find("<TS>Waiting for target to respond...\n<TS>Reflashing the target was successful !!!\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("FAILED"), std::string::npos) << log;
    expectV430Everywhere();
}

// The natural order on the same drive: the user unloads the tape from the toolbar first and runs
// Firmware... a minute later on the image run-main leaves where Browse opens. The loader, left
// alone, still holds the cartridge, and keeps it until the drive is up with the new firmware.
TEST_F(UpdateSession, TheRunMainDriveTakesItsImageWhenTheUserUnloadsFirst) {
    startRunMainDrive(true);
    EXPECT_EQ(listedRevision(), "V420");
    const std::string image = runMainImage();
    EXPECT_TRUE(drv().toolbar(ID_TB_UNLOAD));
    drv().pump();
    tick(60 * 1000);

    const size_t pieces = (tmp().read("firmware.image").size() + 8191) / 8192;
    firmware(image);
    const std::string log = newLog();
    EXPECT_NE(
        log.find("<TS>Completed command count: " + std::to_string(pieces) +
                 "\n<TS>Waiting for target to respond...\n<TS>Reflashing the target was successful !!!\n"),
        std::string::npos)
        << log;
    EXPECT_EQ(log.find("FAILED"), std::string::npos) << log;
    expectV430Everywhere();
}

}  // namespace
}  // namespace toolstest
