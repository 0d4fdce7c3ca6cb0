#include "tests/tools/update_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/afx/core/afxcontext.h"
#include "shell/settings/update_tools.h"
#include "tools/firmware_update.h"
#include "zedaz/TestRunner.h"

namespace toolstest {

namespace {

// The progress relay that also keeps every private message of the frame in the order posted.
class MessageRelay : public shelltest::ProgressRelay {
public:
    using ProgressRelay::ProgressRelay;
    std::vector<UINT> messages;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= WM_WORKER_PROGRESS && message <= WM_SET_STATUS_TEXT) messages.push_back(message);
        return ProgressRelay::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

bool HarnessDownloadsCode() {
    for (const ModuleChainEntry& m : ModuleChain)
        if (std::string(m.name) == "TestCodeDownload") return m.factory != nullptr;
    return false;
}

std::string UpdateFixture::buildImage(const std::string& name) {
    std::ifstream in(vrktest::binaryRoot() + "/data/firmware/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::stringstream bytes;
    bytes << in.rdbuf();
    tmp().write(name, bytes.str());
    return windowsPath(name);
}

std::string UpdateFixture::madeImage(const std::string& name, const sim::FirmwareImageSpec& spec) {
    return writeFile(name, sim::makeFirmwareImage(spec));
}

Bytes UpdateFixture::fileBytes(const std::string& name) {
    const std::string s = tmp().read(name);
    return Bytes(s.begin(), s.end());
}

afx::ui::ScriptedDriver::DialogRecord UpdateFixture::firmware(const std::string& path, bool hvrk) {
    drv().answerFileDialog(path.c_str());
    return run(ID_TOOLS_FIRMWARE, IDD_FIRMWARE_UPDATE, [hvrk](afx::ui::DialogScript& s) {
        if (hvrk) s.click(IDC_FW_CLASS_HVRK);
        s.click(IDC_FW_BROWSE).click(IDC_FW_EXECUTE);
    });
}

UINT UpdateFixture::firmwareWorker(const CString& path, int reflash, int override, int productClass) {
    if (drive_) drive_->clear();
    drv().clearRecords();
    logMark_ = g_pLogBuffer ? g_pLogBuffer->GetLineCount() : 0;
    auto* block = new CFirmwareUpdateSettings;
    block->SetImagePath(path);
    block->SetReflashOption(reflash);
    block->SetOverride(override);
    block->SetProductClass(productClass);
    UINT exitCode = 99;
    MessageRelay relay(frame());
    onWorker([&] { exitCode = FirmwareUpdateThread(block); });
    progress_ = relay.progress;
    messages_ = relay.messages;
    return exitCode;
}

void UpdateFixture::report() {
    if (drive_) drive_->clear();
    drv().clearRecords();
    logMark_ = g_pLogBuffer ? g_pLogBuffer->GetLineCount() : 0;
    shelltest::ProgressRelay relay(frame());
    EXPECT_TRUE(drv().command(ID_TOOLS_DEVICE_REPORTER));
    awaitWorkers();
    progress_ = relay.progress;
}

std::string UpdateFixture::driveRevision() {
    return drive_->withCore([](sim::DriveCore& c) { return c.identity.revision; });
}

std::string UpdateFixture::recordRevision() { return g_pCurrentDevice->GetDeviceRecord()->GetRevision().GetString(); }
std::string UpdateFixture::recordProduct() { return g_pCurrentDevice->GetDeviceRecord()->GetProduct().GetString(); }

std::string UpdateFixture::caption() const { return barControl(IDC_HOST_NAME).text.GetString(); }

std::string UpdateFixture::downloads() const {
    std::string s;
    for (const auto& r : sentOf(0x3B)) {
        const int mode = r.cdb[1] & 0x0F;
        if (mode != 4 && mode != 5) continue;
        char line[64];
        std::snprintf(line, sizeof line, "%d %02X %06X %06X\n", mode, r.cdb[2], r.cdb[3] << 16 | r.cdb[4] << 8 | r.cdb[5],
                      r.cdb[6] << 16 | r.cdb[7] << 8 | r.cdb[8]);
        s += line;
    }
    return s;
}

}  // namespace toolstest
