// Kestrelix as people use it, on the scripted driver against virtual drives: sessions that cross
// the shell, the command dialogs, their workers and the close of the program.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "apps/kestrelix/program_end.h"
#include "log/log_buffer.h"
#include "platform/afx/core/afxarchive.h"
#include "platform/afx/core/afxcontext.h"
#include "platform/afx/core/afxfile.h"
#include "platform/afx/ui/model.h"
#include "platform/base/context.h"
#include "platform/win32/storage/configured.h"
#include "platform/win32/system.h"
#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_ids.h"
#include "shell/main_window.h"
#include "shell/resource.h"
#include "sim/drive.h"
#include "sim/tape_image.h"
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


// A file that logs while it is written, as a worker does while the user saves the log.
class LoggingFile : public CMemFile {
public:
    void Write(const void* lpBuf, UINT nCount) override {
        CMemFile::Write(lpBuf, nCount);
        if (!logged_) {
            logged_ = true;
            g_pLogBuffer->AppendLine("written during the save\n", FALSE);
        }
    }

private:
    bool logged_ = false;
};

std::string withCarriageReturns(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TEST_F(Session, ASaveDuringWhichTheLogDropsItsOldestLinesWritesEveryLineStillHeld) {
    startConnected();
    // One line more than the log keeps: the next line logged drops the oldest 20,001.
    while (g_pLogBuffer->GetLineCount() <= CLogBuffer::kTrimAbove) {
        CString line;
        line.Format("line %d\n", g_pLogBuffer->GetLineCount());
        g_pLogBuffer->AppendLine(line, FALSE);
    }
    const std::string first = g_pLogBuffer->GetLine(0).GetString();

    LoggingFile file;
    {
        CArchive ar(&file, CArchive::store);
        doc()->Serialize(ar);
        ar.Close();
    }
    const std::string saved(file.Data().begin(), file.Data().end());
    ASSERT_EQ(g_pLogBuffer->GetLineCount(), CLogBuffer::kTrimTo + 1);
    // What was written before the drop, then every line the log holds now, the late one last.
    const std::string held = withCarriageReturns(logText());
    ASSERT_GT(saved.size(), held.size());
    EXPECT_EQ(saved.substr(0, withCarriageReturns(first).size()), withCarriageReturns(first));
    EXPECT_TRUE(saved.compare(saved.size() - held.size(), held.size(), held) == 0)
        << "lines still held are missing from the saved file";
}


TEST_F(Session, PressingCloseAgainWhileTheCloseWaitsForAWorkerClosesOnce) {
    startConnected();
    auto hang = drive_->faults().transport(sim::Transport::TimedOut, {.opcode = 0x19});
    drv().onDialog(IDD_ERASE).click(IDC_ERASE_EXECUTE);
    ASSERT_TRUE(drv().command(ID_SCSI_ERASE));
    tick(5000);
    ASSERT_EQ(g_bBusy, 1);
    // The second press of the close box arrives while the first close waits for the worker.
    ASSERT_TRUE(::PostMessageA(frame()->m_hWnd, WM_CLOSE, 0, 0));
    closeApp();
    EXPECT_EQ(app().m_pMainWnd, nullptr);
    ASSERT_TRUE(afx::context().waitForThreads(19000 * 1000));
    // The settings were stored, once the window was gone.
    std::string file = tmp().read("Kestrelix.config");
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(file.substr(0, 4), std::string("\x0A\0\0\0", 4));
}


TEST_F(Session, ATapeThatCannotBeSavedIsShownInAMessageBoxAndTheLog) {
    pf::win32::setModuleName("Kestrelix.exe");
    ShowPlatformProblems();  // as the program does at its start
    startConnected();
    // The drive reports a failed save as the virtual backend does: on the diagnostic output.
    const std::string image = tmp().file("full.img");
    drive_->keepInImage(image, [](const std::string& e) {
        pf::win32::diagnostic("virtual drive m2: the tape was not saved (" + e + ")");
    });
    stack_->onClose([d = drive_] { return d->closeImage(); });
    auto full = drive_->faults().imageFull();
    testing::internal::CaptureStderr();
    // Unloaded by a worker (the toolbar's Unload), and saved again when the program ends.
    ASSERT_TRUE(drv().toolbar(ID_TB_UNLOAD));
    ASSERT_TRUE(drv().runUntil([] { return afx::context().runningThreads() == 0; }, 60000));
    tick(2000);
    drive_->insertCartridge(drive_->newCartridge(), false);
    drive_->keepInImage(image, [](const std::string& e) {
        pf::win32::diagnostic("virtual drive m2: the tape was not saved (" + e + ")");
    });
    const std::string logged = logText();
    closeApp();
    SaveTapesBeforeTheWindowsGo();
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string line =
        "virtual drive m2: the tape was not saved (tape image " + image + ": write failed: no space left on the device)";
    const auto boxes = drv().messageBoxes();
    ASSERT_EQ(2u, boxes.size());
    for (const auto& box : boxes) EXPECT_EQ(line, std::string(box.text.GetString()));
    EXPECT_NE(std::string::npos, logged.find(line)) << logged;
    EXPECT_NE(std::string::npos, said.find("Kestrelix: " + line)) << said;
    EXPECT_FALSE(std::filesystem::exists(image));
}

TEST_F(Session, WhatTheSettingsIgnoreAndTheDrivesKeptOutAreInTheLogAtStart) {
    // Another program holds the image of one drive, the other's image is damaged, and the file
    // has a line the reader cannot take and a key it does not know.
    const std::string held = tmp().file("held.img"), damaged = tmp().file("damaged.img");
    for (const std::string& f : {held, damaged}) std::ofstream(f) << "not a tape image";
    std::shared_ptr<sim::TapeImageLock> other;
    std::string error;
    ASSERT_EQ(sim::TapeImageLock::Outcome::Locked, sim::TapeImageLock::take(held, &other, &error)) << error;
    auto settings = pf::Settings::fromText("[virtual.m2]\nimage = " + held +
                                           "\n[virtual.p3]\nprofile = VRK-P3\nimage = " + damaged +
                                           "\ncapcity = 1M\n[clock]\nmode virtual\n");
    std::vector<std::string> problems =
        pf::win32::storage::buildConfiguredStack(*pf::Context::make(settings, pf::Clock::makeVirtual()))
            .problems;
    ASSERT_EQ(4u, problems.size());
    EXPECT_EQ("settings line 8 has no \"=\" (ignored)", problems[0]);

    testing::internal::CaptureStderr();
    ShowPlatformProblems(problems);  // as the program does at its start
    EXPECT_EQ("", testing::internal::GetCapturedStderr()) << "the start already said them there";
    startApp();
    tick(2000);  // the log reaches the view, and the splash screen goes
    const std::string shown = devicetest::stamps(viewText());
    for (const std::string& p : problems) {
        const size_t at = shown.find("<TS>" + p);
        ASSERT_NE(std::string::npos, at) << p << "\n" << shown;
        const size_t end = at + 4 + p.size();
        EXPECT_TRUE(end < shown.size() && (shown[end] == '\n' || shown[end] == '\r'))
            << "a line of its own: " << p;
    }
    EXPECT_NE(std::string::npos, shown.find("virtual drive m2: ")) << shown;
    EXPECT_NE(std::string::npos, shown.find("virtual drive p3: unknown key virtual.p3.capcity (ignored)"))
        << shown;
    EXPECT_TRUE(drv().messageBoxes().empty()) << "the log tells, without a box at every start";
}

// A FIFO of the settings file's name would have kept the window from opening; the log says why
// the settings do not last, and the FIFO is left as it is.
TEST_F(Session, ASettingsPathThatIsAFifoIsNamedInTheLogAndLeftAsItIs) {
    ASSERT_EQ(0, ::mkfifo(settingsPath().c_str(), 0600));
    startApp();
    tick(2000);
    const std::string shown = devicetest::stamps(viewText());
    EXPECT_NE(std::string::npos, shown.find("<TS>\"" + std::string(g_Settings.GetFilePath().GetString()) +
                                            "\" is a FIFO (named pipe), not a file: the settings are "
                                            "neither read from it nor saved to it\n"))
        << shown;
    closeApp();
    EXPECT_EQ(std::filesystem::file_type::fifo, std::filesystem::symlink_status(settingsPath()).type());
    EXPECT_TRUE(drv().messageBoxes().empty());
}

TEST_F(Session, AnEndRequestEndsTheOpenDialogAnswersBoxesAndClosesAsFileExitDoes) {
    startConnected();
    ASSERT_NE(::access(settingsPath().c_str(), F_OK), 0);
    // A signal comes while the About box shows (the program's signal thread asks for the end).
    afx::ui::UiContext& ui = afx::ui::ui();
    drv().onDialog(IDD_ABOUTBOX).step("a signal asks the program to end", [&ui](CWnd&) {
        std::thread([&ui] { ui.requestEnd(); }).join();
        return true;
    });
    ASSERT_TRUE(drv().command(ID_APP_ABOUT));
    ASSERT_FALSE(drv().dialogs().empty());
    EXPECT_EQ(IDCANCEL, drv().dialogs().back().result) << "the box ends as its Cancel ends it";
    // Boxes asked for from now on answer at once, as their Cancel (or their one button) answers.
    EXPECT_EQ(IDNO, AfxMessageBox("Overwrite the tape?", MB_YESNO));
    EXPECT_EQ(IDCANCEL, AfxMessageBox("Go on?", MB_OKCANCEL));
    EXPECT_EQ(IDOK, AfxMessageBox("Done", MB_OK));
    EXPECT_TRUE(drv().messageBoxes().empty());
    // Then the main window closes as File > Exit closes it: the settings are stored, the device
    // and the log go.
    tick(100);
    EXPECT_EQ(frame(), nullptr);
    EXPECT_EQ(::access(settingsPath().c_str(), F_OK), 0);
    EXPECT_EQ(g_pCurrentDevice, nullptr);
}

TEST_F(Session, AfterACloseThatStoppedWaitingForAWorkerTheProgramEndsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    startConnected();
    auto hang = drive_->faults().transport(sim::Transport::TimedOut, {.opcode = 0x19});
    drv().onDialog(IDD_ERASE).click(IDC_ERASE_EXECUTE);
    ASSERT_TRUE(drv().command(ID_SCSI_ERASE));
    tick(5000);
    closeApp();
    ASSERT_EQ(afx::context().runningThreads(), 1);
    // The storage stack and the static objects are not torn down under the worker.
    EXPECT_EXIT(EndKestrelix(3), ::testing::ExitedWithCode(3), "");
    ASSERT_TRUE(afx::context().waitForThreads(19000 * 1000));
    EXPECT_EQ(EndKestrelix(4), 4) << "with no worker left main() returns";
}

TEST_F(Session, AnEndAtOnceStillSavesTheVirtualDrivesTapeImages) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test's child runs the test again: the image has a name of its own in the working folder.
    const std::string image = std::filesystem::absolute("session-end-at-once.img").string();
    std::filesystem::remove(image);
    startConnected();
    drive_->keepInImage(image, {});
    stack_->onClose([d = drive_] { return d->closeImage(); });
    auto hang = drive_->faults().transport(sim::Transport::TimedOut, {.opcode = 0x19});
    drv().onDialog(IDD_ERASE).click(IDC_ERASE_EXECUTE);
    ASSERT_TRUE(drv().command(ID_SCSI_ERASE));
    tick(5000);
    closeApp();
    ASSERT_EQ(afx::context().runningThreads(), 1);
    EXPECT_EXIT(EndKestrelix(3), ::testing::ExitedWithCode(3), "");
    std::string error;
    EXPECT_TRUE(sim::loadTapeImage(image, nullptr, &error)) << "the tape was saved before the end: " << error;
    ASSERT_TRUE(afx::context().waitForThreads(19000 * 1000));
    std::filesystem::remove(image);
}

}  // namespace
}  // namespace shelltest
