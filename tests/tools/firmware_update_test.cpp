// Firmware... from its menu command and its worker with the parameter blocks the dialog cannot
// make: the value-line download on virtual VRK-M2 and TQ160 drives (pieces, modes, offsets, the
// wait for the drive's restart, the override record, the refusals), the dialog's classes and
// Browse, and the second-generation road into the tester validation harness.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "compliance/framework/zedaz_interface.h"
#include "shell/settings/update_tools.h"
#include "sim/sense.h"
#include "tests/support/fixtures.h"
#include "tests/tools/update_fixture.h"
#include "tools/firmware_update.h"

namespace toolstest {
namespace {

using devicetest::bytesHex;

const std::string kTitle = "\n<TS>Reflashing firmware...\n";
const std::string kControlOnly = "<TS>Reflash control code only\n<TS>Not performing personality override\n";
const std::string kSuccess = "<TS>Reflashing the target was successful !!!\n";
const std::string kFailed = "<TS>Execution FAILED.\n";

std::string filename(const std::string& path) { return "<TS>Filename: " + path + "\n"; }
std::string count(int n) { return "<TS>Completed command count: " + std::to_string(n) + "\n"; }
const std::string kWaiting = "<TS>Waiting for target to respond...\n";

// An image of the virtual VRK-M2 of `bytes` bytes in all (header and payload, no padding).
sim::FirmwareImageSpec m2Image(size_t bytes, const char* revision = "V431") {
    sim::FirmwareImageSpec s;
    s.product = "VRK-M2";
    s.revision = revision;
    s.payload = sim::firmwarePayload(bytes - sim::kFirmwareHeaderBytes, 7);
    return s;
}

// The download lines of n pieces of 8,192 bytes to one buffer, the last with mode 5.
std::string pieces(int n, int bufferId = 0, unsigned lastLength = 0x2000) {
    std::string s;
    char line[40];
    for (int i = 0; i < n; ++i) {
        std::snprintf(line, sizeof line, "%d %02X %06X %06X\n", i + 1 == n ? 5 : 4, bufferId, i * 0x2000,
                      i + 1 == n ? lastLength : 0x2000u);
        s += line;
    }
    return s;
}

class Firmware : public UpdateFixture {
protected:
    // The opcodes the drive received, runs of one opcode as "op x n".
    std::string opcodeRuns() const {
        std::string s;
        const auto all = sent();
        for (size_t i = 0; i < all.size();) {
            size_t j = i;
            while (j < all.size() && all[j].cdb[0] == all[i].cdb[0]) ++j;
            char run[16];
            std::snprintf(run, sizeof run, "%s%02Xx%zu", s.empty() ? "" : " ", all[i].cdb[0], j - i);
            s += run;
            i = j;
        }
        return s;
    }
    // The polls of the wait: TEST UNIT READY after the last download piece, less the end's three
    // when the run ends with them.
    size_t waitPolls(size_t endPolls = 0) const {
        const auto all = sent();
        size_t last = 0;
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].cdb[0] == 0x3B) last = i;
        size_t n = 0;
        for (size_t i = last + 1; i < all.size() && all[i].cdb[0] == 0x00; ++i) ++n;
        return n - endPolls;
    }
    // The progress the worker posts for a download followed by `polls` polls of the wait.
    static std::vector<WPARAM> downloadProgress(size_t polls) {
        std::vector<WPARAM> v{0, 0, 0};  // the worker's start, before and after the pieces
        for (size_t i = 0; i < polls; ++i) v.push_back(i * 100 / 180);
        v.push_back(100);
        v.push_back(0);  // the worker's end
        return v;
    }
    // The personality override records the drive received (MODE SELECT(6) parameter lists).
    std::vector<Bytes> overrideRecords() const {
        std::vector<Bytes> v;
        for (const auto& r : sentOf(0x15)) v.push_back(r.dataOut);
        return v;
    }
    // What MODE SENSE(6) of the mode header answers now.
    Bytes modeHeader() {
        Bytes h(18, 0);
        onWorker([&] { g_pCurrentDevice->ModeSense6(1, 0, 0, 4, h.data(), 1, 300); });
        return Bytes(h.begin(), h.begin() + 4);
    }
    static Bytes overrideRecord(const Bytes& header, BYTE page, char onOff) {
        Bytes b{0x00, header[1], header[2], header[3], page, 0x0C};
        for (char c : std::string("eepersovr ")) b.push_back(static_cast<BYTE>(c));
        b.push_back(static_cast<BYTE>(onOff));
        b.push_back('\n');
        return b;
    }
};

// ---- the value-line road from the dialog --------------------------------------------------------

TEST_F(Firmware, AVrkM2WithoutCartridgeTakesTheImageInPiecesAndComesBackWithItsRevision) {
    start();
    drive_->removeCartridge();
    ASSERT_NE(caption().find("Rev:V420"), std::string::npos) << caption();
    const std::string path = buildImage("VRKM2A7.IMG");
    const Bytes image = fileBytes("VRKM2A7.IMG");
    ASSERT_EQ(image.size(), 8u * 8192) << "60,064 bytes padded to the page size";

    const auto dialog = firmware(path);
    EXPECT_EQ(dialog.result, IDOK);
    EXPECT_EQ(newLog(), kTitle + filename(path) + kControlOnly + count(8) + kWaiting + kSuccess);
    EXPECT_EQ(downloads(), pieces(8));
    Bytes carried;
    for (const auto& r : sentOf(0x3B)) {
        EXPECT_EQ(r.timeout, 300u);
        carried.insert(carried.end(), r.dataOut.begin(), r.dataOut.end());
    }
    EXPECT_EQ(carried, image);

    // Three polls first, the pieces, the wait, three polls and the INQUIRY of the new identity.
    const size_t polls = waitPolls(3);
    EXPECT_GE(polls, 120u) << "the drive is away for 60 s";
    EXPECT_LT(polls, 180u);
    EXPECT_EQ(opcodeRuns(), "00x3 3Bx8 00x" + std::to_string(polls + 3) + " 12x1");
    for (const auto& r : sentOf(0x00)) EXPECT_EQ(r.timeout, 30u);
    EXPECT_EQ(bytesHex(sentOf(0x12).back().cdb), "12 00 00 00 3A 00");
    EXPECT_EQ(progress(), downloadProgress(polls));

    EXPECT_EQ(driveRevision(), "V430");
    EXPECT_EQ(recordRevision(), "V430");
    EXPECT_EQ(recordProduct(), "MORVALE VRK-M2");
    EXPECT_NE(caption().find("MORVALE VRK-M2 (TapeDrive)     Rev:V430 "), std::string::npos) << caption();
    EXPECT_TRUE(boxes().empty());

    // The record keeps what the dialog passed: the hidden options unchecked.
    const CFirmwareUpdateSettings& record = *g_Settings.m_pFirmwareUpdateSettings;
    EXPECT_STREQ(record.GetImagePath(), path.c_str());
    EXPECT_EQ(record.GetReflashOption(), 0);
    EXPECT_EQ(record.GetOverride(), 0);
    EXPECT_EQ(record.GetProductClass(), IDC_FW_CLASS_TQ);
}

// A piece is the last one (mode 5) when the file ends with it; an empty image sends nothing and
// fails without waiting for a restart that cannot come.
struct SizeCase {
    const char* name;
    size_t bytes;
    std::string downloads;
    bool ok;
};

TEST_F(Firmware, ImageSizesDecideThePiecesAndTheLastMode) {
    start();
    drive_->removeCartridge();
    const SizeCase cases[] = {
        {"UNDER.IMG", 5000, pieces(1, 0, 5000), true},
        {"EXACT.IMG", 16384, pieces(2), true},
        {"ODD.IMG", 20000, pieces(3, 0, 20000 - 2 * 8192), true},
        {"EMPTY.IMG", 0, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.bytes ? madeImage(c.name, m2Image(c.bytes)) : writeFile(c.name, {});
        EXPECT_EQ(firmwareWorker(path.c_str(), 0, 0, IDC_FW_CLASS_TQ), c.ok ? 0u : 1u);
        EXPECT_EQ(downloads(), c.downloads);
        if (c.ok) {
            EXPECT_EQ(newLog(), kTitle + filename(path) + kControlOnly + count(int(c.bytes + 8191) / 8192) + kWaiting +
                                    kSuccess);
            EXPECT_EQ(driveRevision(), "V431");
            EXPECT_EQ(recordRevision(), "V431");
        } else {
            EXPECT_EQ(newLog(), kTitle + filename(path) + kControlOnly + count(0) +
                                    "<TS>The image file is empty: nothing was downloaded\n" + kFailed);
            EXPECT_EQ(opcodeRuns(), "00x3") << "no wait";
        }
        // Back to the drive's old revision for the next case.
        drive_->withCore([](sim::DriveCore& core) { core.identity.revision = "V420"; });
    }
}

TEST_F(Firmware, ACartridgeInTheDriveRefusesTheFirstPiece) {
    start();  // the blank cartridge is loaded
    const std::string path = buildImage("VRKM2A7.IMG");
    firmware(path);
    EXPECT_EQ(newLog(), kTitle + filename(path) + kControlOnly + count(0) +
                            "<TS>Please remove the tape before updating firmware\n" + kFailed);
    EXPECT_EQ(downloads(), "4 00 000000 002000\n");
    EXPECT_EQ(opcodeRuns(), "00x3 3Bx1");
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(driveRevision(), "V420");
    EXPECT_NE(caption().find("Rev:V420"), std::string::npos);
}

TEST_F(Firmware, ADamagedImageIsRefusedAtItsLastPieceWithTheCommandsTexts) {
    start();
    drive_->removeCartridge();
    const std::string path = buildImage("VRKM2BAD.IMG");
    firmware(path);
    EXPECT_EQ(downloads(), pieces(3));
    EXPECT_EQ(newLog(), kTitle + filename(path) + kControlOnly + count(2) + deviceTexts() + kFailed);
    EXPECT_NE(deviceTexts().find("3B 05 00 00 40 00 00 20 00 00"), std::string::npos) << deviceTexts();
    EXPECT_EQ(driveRevision(), "V420");
}

TEST_F(Firmware, AMissingImageIsAFileError) {
    start();
    firmware("C:\\ABSENT.IMAGE");
    EXPECT_EQ(newLog(), kTitle + filename("C:\\ABSENT.IMAGE") + "<TS>File I/O error\n" + kFailed);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(std::string(boxes()[0].text).find("ABSENT.IMAGE"), std::string::npos) << boxes()[0].text;
    EXPECT_EQ(opcodeRuns(), "00x3");
}

// What is no image file is not read: a FIFO would be waited on, a device read without end, and an
// image past WRITE BUFFER's 24-bit offset cannot be sent. It fails as an image that cannot be
// opened, with the file error's line and box, and the line that names it and why.
TEST_F(Firmware, AnImageThatIsAFolderAFifoADeviceOrTooLargeIsRefusedUnread) {
    start();
    drive_->removeCartridge();
    std::filesystem::create_directory(tmp().file("folder.img"));
    ASSERT_EQ(0, ::mkfifo(tmp().file("fifo.img").c_str(), 0600));
    std::filesystem::create_symlink("/dev/zero", tmp().file("zero.img"));
    tmp().write("big.img", "");
    std::filesystem::resize_file(tmp().file("big.img"), (1u << 24) + 1);  // sparse
    const struct {
        const char* path;
        const char* file;
        const char* why;
    } cases[] = {{"C:\\folder.img", "folder.img", "is a folder, not a file"},
                 {"C:\\fifo.img", "fifo.img", "is a FIFO (named pipe), not a file"},
                 {"C:\\zero.img", "zero.img", "is a device, not a file"},
                 {"C:\\big.img", "big.img", "is too large (16777217 bytes; at most 16777216)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_TRUE(vrktest::returnsWithoutAWriter(tmp().file(c.file), [&] { firmware(c.path); }));
        EXPECT_EQ(newLog(), kTitle + filename(c.path) + "<TS>File I/O error\n<TS>Input file " + c.path + " " + c.why +
                                "\n" + kFailed);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_STREQ(boxes()[0].text, (std::string("Access to ") + c.path + " was denied.").c_str());
    }
    EXPECT_TRUE(sentOf(0x3B).empty());
    EXPECT_EQ(driveRevision(), "V420");
}

// ---- personality override and the boot monitor code ---------------------------------------------

TEST_F(Firmware, AnImageOfAnotherPersonalityNeedsTheOverride) {
    start();
    drive_->removeCartridge();
    const std::string path = buildImage("VRKM2KRT.IMG");
    firmware(path);
    EXPECT_EQ(newLog(), kTitle + filename(path) + kControlOnly + count(0) + kFailed);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_STREQ(boxes()[0].text,
                 "Need to check the 'Personality Override' check box to change firmware personalities!\n");
    EXPECT_EQ(boxes()[0].type & 0x0F, static_cast<UINT>(MB_OK));
    EXPECT_EQ(downloads(), "4 00 000000 002000\n");
}

TEST_F(Firmware, TheOverrideGoesOnBeforeTheDownloadAndOffAfterTheDriveIsBack) {
    start();
    drive_->removeCartridge();
    const Bytes header = modeHeader();
    const std::string path = buildImage("VRKM2KRT.IMG");
    // When each MODE SENSE and MODE SELECT arrives, on the platform clock.
    auto times = std::make_shared<std::vector<std::pair<uint8_t, pf::Ns>>>();
    drive_->setAnswer([times, this](const sim::ScsiRequest& r, sim::ScsiResult&) {
        if (r.cdb[0] == 0x1A || r.cdb[0] == 0x15) times->emplace_back(r.cdb[0], clock().now());
        return false;
    });
    EXPECT_EQ(firmwareWorker(path.c_str(), 1139, 1585, IDC_FW_CLASS_TQ), 0u);
    drive_->setAnswer({});
    EXPECT_EQ(newLog(), kTitle + filename(path) + "<TS>Reflash control code only\n<TS>Performing personality override\n" +
                            count(3) + kWaiting + kSuccess);
    const size_t polls = waitPolls();
    EXPECT_EQ(opcodeRuns(), "00x3 12x1 1Ax1 15x1 3Bx3 00x" + std::to_string(polls) + " 12x1 1Ax1 15x1 00x3 12x1");
    for (const auto& r : sentOf(0x1A)) EXPECT_EQ(bytesHex(r.cdb), "1A 08 00 00 04 00");
    for (const auto& r : sentOf(0x15)) EXPECT_EQ(bytesHex(r.cdb), "15 10 00 00 12 00");
    // The native personality's drive takes the record on its vendor text page 0x3E.
    EXPECT_EQ(overrideRecords(), (std::vector<Bytes>{overrideRecord(header, 0x3E, '1'), overrideRecord(header, 0x3E, '0')}));
    ASSERT_EQ(times->size(), 4u);
    EXPECT_GE((*times)[3].second - (*times)[2].second, std::chrono::milliseconds(2000)) << "the pause before the off";
    EXPECT_EQ(driveRevision(), "M2K1");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Firmware, AVqDriveTakesTheOverrideOnPage0x30) {
    start({.profile = "VRK-M2/VQ"});
    drive_->removeCartridge();
    const Bytes header = modeHeader();
    const std::string path = buildImage("VRKM2A7.IMG");
    EXPECT_EQ(firmwareWorker(path.c_str(), 0, 1585, IDC_FW_CLASS_TQ), 0u);
    EXPECT_EQ(overrideRecords(), (std::vector<Bytes>{overrideRecord(header, 0x30, '1'), overrideRecord(header, 0x30, '0')}));
    EXPECT_EQ(driveRevision(), "V430");
}

TEST_F(Firmware, ControlAndBootMonitorCodeGoesToBuffer3) {
    start({.profile = "VRK TQ160"});
    drive_->removeCartridge();
    const std::string path = buildImage("VRKTQ16B.IMG");
    EXPECT_EQ(firmwareWorker(path.c_str(), 1140, 0, IDC_FW_CLASS_TQ), 0u);
    EXPECT_EQ(downloads(), pieces(8, 0x03));
    EXPECT_EQ(newLog(), kTitle + filename(path) +
                            "<TS>Reflash both control & boot monitor code\n<TS>Not performing personality override\n" +
                            count(8) + kWaiting + kSuccess);
    EXPECT_EQ(driveRevision(), "V320");
    EXPECT_EQ(recordProduct(), "MORVALE VRK TQ160");
}

// ---- the wait for the restart -------------------------------------------------------------------

TEST_F(Firmware, ADriveThatAnswersGoodIsNotTakenAsBack) {
    start();
    drive_->removeCartridge();
    const std::string path = buildImage("VRKM2A7.IMG");
    // After the last piece every TEST UNIT READY is answered GOOD, as with a tape left in.
    auto downloaded = std::make_shared<std::atomic<bool>>(false);
    auto doneAt = std::make_shared<pf::Ns>();
    drive_->setAnswer([downloaded, doneAt, this](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] == 0x3B && (r.cdb[1] & 0x0F) == 5) {
            *downloaded = true;
            *doneAt = clock().now();
        }
        if (r.cdb[0] != 0x00 || !*downloaded) return false;
        res = sim::ScsiResult{};
        return true;
    });
    EXPECT_EQ(firmwareWorker(path.c_str(), 0, 0, IDC_FW_CLASS_TQ), 1u);
    const pf::Ns end = clock().now();
    drive_->setAnswer({});
    EXPECT_EQ(waitPolls(), 180u);
    EXPECT_GE(end - *doneAt, std::chrono::seconds(90)) << "180 polls 500 ms apart";
    EXPECT_EQ(newLog(), kTitle + filename(path) + kControlOnly + count(8) + kWaiting + deviceTexts() +
                            "<TS>Target did not come alive from reset\n" + kFailed);
    std::vector<WPARAM> expected = downloadProgress(180);
    expected.erase(expected.end() - 2);  // never 100
    EXPECT_EQ(progress(), expected);
    EXPECT_EQ(recordRevision(), "V420") << "the identity is not read again";
}

// The success line comes whether or not the drive's identity could be read again; the record and
// the caption then keep the old one.
TEST_F(Firmware, AFailedFinalInquiryLeavesTheCaptionButNotTheSuccessLine) {
    start();
    drive_->removeCartridge();
    const std::string path = buildImage("VRKM2A7.IMG");
    auto fault = drive_->faults().failCommand(
        sim::status::kCheckCondition, sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
        {.opcode = 0x12});
    EXPECT_EQ(firmwareWorker(path.c_str(), 0, 0, IDC_FW_CLASS_TQ), 0u);
    EXPECT_EQ(newLog(), kTitle + filename(path) + kControlOnly + count(8) + kWaiting + kSuccess);
    EXPECT_EQ(sentOf(0x12).size(), 1u);
    EXPECT_EQ(driveRevision(), "V430");
    EXPECT_EQ(recordRevision(), "V420");
    EXPECT_NE(caption().find("Rev:V420"), std::string::npos) << caption();
}

// The frame's messages of a run, progress and status texts left out: busy, Stop Test hidden and the console off
// first (the download cannot be stopped); the console back and the busy state over last; a new
// caption only when the drive's identity was read again.
TEST_F(Firmware, StopTestStaysHiddenAndTheConsoleOffForTheWholeRun) {
    start();
    drive_->removeCartridge();
    auto runMessages = [this] {
        std::vector<UINT> v = frameMessages();
        v.erase(std::remove_if(v.begin(), v.end(),
                               [](UINT m) { return m == WM_WORKER_PROGRESS || m == WM_SET_STATUS_TEXT; }),
                v.end());
        return v;
    };
    EXPECT_EQ(firmwareWorker(buildImage("VRKM2A7.IMG").c_str(), 0, 0, IDC_FW_CLASS_TQ), 0u);
    EXPECT_EQ(runMessages(), (std::vector<UINT>{WM_WORKER_STARTED, WM_HIDE_STOP_BUTTON, WM_SOS_DISABLE,
                                                    WM_SET_DEVICE_CAPTION, WM_SOS_ENABLE, WM_WORKER_FINISHED}));
    EXPECT_EQ(firmwareWorker("C:\\ABSENT.IMAGE", 0, 0, IDC_FW_CLASS_TQ), 1u);
    EXPECT_EQ(runMessages(), (std::vector<UINT>{WM_WORKER_STARTED, WM_HIDE_STOP_BUTTON, WM_SOS_DISABLE,
                                                    WM_SOS_ENABLE, WM_WORKER_FINISHED}));
    drv().pump();
    EXPECT_FALSE(barControl(IDC_STOP_TEST).visible) << "hidden until the next worker starts";
    EXPECT_EQ(g_bBusy, 0);
}

// ---- the dialog ---------------------------------------------------------------------------------

TEST_F(Firmware, TheDialogHidesTheValueLineOptionsAndShowsThePathOfTheClass) {
    start();
    g_Settings.m_pFirmwareUpdateSettings->SetImagePath("C:\\stored.image");
    const auto shown = run(ID_TOOLS_FIRMWARE, IDD_FIRMWARE_UPDATE, [](afx::ui::DialogScript& s) {
        s.then([](CWnd& dlg) {
             for (int id : {IDC_FW_TQ_OPTIONS, IDC_FW_CONTROL, IDC_FW_CONTROL_AND_BOOT, IDC_FW_PERSONALITY_OPTIONS,
                            IDC_FW_OVERRIDE})
                 EXPECT_FALSE(dlg.GetDlgItem(id)->IsWindowVisible()) << id;
             EXPECT_TRUE(dlg.GetDlgItem(IDC_FW_CLASS_GROUP)->IsWindowVisible());
             CString text;
             dlg.GetDlgItemText(IDC_FW_PATH, text);
             EXPECT_STREQ(text, "C:\\stored.image");
             EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_FW_CLASS_TQ), BST_CHECKED);
             EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_FW_CONTROL), BST_UNCHECKED);
             EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_FW_CONTROL_AND_BOOT), BST_UNCHECKED);
         })
            .click(IDC_FW_CLASS_HVRK)
            .then([](CWnd& dlg) {
                CString text;
                dlg.GetDlgItemText(IDC_FW_PATH, text);
                EXPECT_STREQ(text, "C:\\firmware.img") << "the record holds the other class";
            })
            .click(IDC_FW_CLASS_TQ)
            .then([](CWnd& dlg) {
                CString text;
                dlg.GetDlgItemText(IDC_FW_PATH, text);
                EXPECT_STREQ(text, "C:\\stored.image") << "the record's class: its path";
            })
            .cancel();
    });
    EXPECT_EQ(shown.result, IDCANCEL);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(g_Settings.m_pFirmwareUpdateSettings->GetProductClass(), IDC_FW_CLASS_TQ);

    // A record of the second-generation class opens with it; the value line then shows its default.
    g_Settings.m_pFirmwareUpdateSettings->SetProductClass(IDC_FW_CLASS_HVRK);
    g_Settings.m_pFirmwareUpdateSettings->SetImagePath("C:\\stored.img");
    run(ID_TOOLS_FIRMWARE, IDD_FIRMWARE_UPDATE, [](afx::ui::DialogScript& s) {
        s.then([](CWnd& dlg) {
             CString text;
             dlg.GetDlgItemText(IDC_FW_PATH, text);
             EXPECT_STREQ(text, "C:\\stored.img");
             EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_FW_CLASS_HVRK), BST_CHECKED);
         })
            .click(IDC_FW_CLASS_TQ)
            .then([](CWnd& dlg) {
                CString text;
                dlg.GetDlgItemText(IDC_FW_PATH, text);
                EXPECT_STREQ(text, "C:\\firmware.image");
            })
            .cancel();
    });
}

TEST_F(Firmware, BrowseOffersTheClassesImagesAndACancelKeepsThePath) {
    start();
    g_Settings.m_pFirmwareUpdateSettings->SetImagePath("C:\\old.image");
    drv().answerFileDialog("C:\\new.image");
    drv().cancelFileDialog();
    drv().answerFileDialog("C:\\new.img");
    run(ID_TOOLS_FIRMWARE, IDD_FIRMWARE_UPDATE, [](afx::ui::DialogScript& s) {
        s.click(IDC_FW_BROWSE)
            .click(IDC_FW_BROWSE)
            .then([](CWnd& dlg) {
                CString text;
                dlg.GetDlgItemText(IDC_FW_PATH, text);
                EXPECT_STREQ(text, "C:\\new.image") << "a cancelled dialog still names its initial file";
            })
            .click(IDC_FW_CLASS_HVRK)
            .click(IDC_FW_BROWSE)
            .cancel();
    });
    const auto files = drv().fileDialogs();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_STREQ(files[0].request.fileName, "C:\\old.image");
    EXPECT_STREQ(files[1].request.fileName, "C:\\new.image");
    for (int i : {0, 1}) {
        EXPECT_STREQ(files[i].request.defaultExt, "image");
        EXPECT_STREQ(files[i].request.filter, "TQ Image Files (*.image)|*.image|All Files (*.*)|*.*||");
    }
    EXPECT_STREQ(files[2].request.fileName, "C:\\firmware.img");
    EXPECT_STREQ(files[2].request.defaultExt, "img");
    EXPECT_STREQ(files[2].request.filter, "HVRK Image Files (*.img)|*.img|All Files (*.*)|*.*||");
    for (const auto& f : files) {
        EXPECT_TRUE(f.request.open);
        EXPECT_EQ(f.request.flags & (OFN_HIDEREADONLY | OFN_NOLONGNAMES),
                  static_cast<DWORD>(OFN_HIDEREADONLY | OFN_NOLONGNAMES));
    }
}

// ---- the second-generation road -----------------------------------------------------------------

// The harness's code-download module takes the image to the drive in pieces up to the length the
// image states, the last with mode 5, and waits for the drive's restart; the worker then reads the
// new identity.
TEST_F(Firmware, AnHvrkImageIsDownloadedByTheHarnessAndTheDriveComesBackWithItsRevision) {
    ASSERT_TRUE(HarnessDownloadsCode()) << "the harness's module chain has no code-download module";
    start({.profile = "HVRK320"});
    ASSERT_NE(caption().find("Rev:V532"), std::string::npos) << caption();
    const std::string path = buildImage("HVRKH6A2.IMG");
    const Bytes image = fileBytes("HVRKH6A2.IMG");
    const size_t stated = size_t(image[4]) << 24 | size_t(image[5]) << 16 | size_t(image[6]) << 8 | image[7];
    ASSERT_LT(stated, image.size()) << "the file is padded past the image";
    g_bSimVerbose = true;
    firmware(path, true);
    const std::string log = newLog();
    EXPECT_EQ(log.rfind(kTitle + filename(path), 0), 0u) << log;
    ASSERT_GE(log.size(), kSuccess.size());
    EXPECT_EQ(log.substr(log.size() - kSuccess.size()), kSuccess) << log;
    EXPECT_EQ(log.find("Execution FAILED"), std::string::npos) << log;
    EXPECT_EQ(log.find("The present state of the simulated ZEDAZ card"), std::string::npos) << log;
    EXPECT_EQ(log.find("START: Target"), std::string::npos) << "the tester's commands are quiet";
    EXPECT_FALSE(g_bSimVerbose) << "cleared before the harness ran";

    // Pieces of 32 KiB (the drive reports no information units), contiguous, mode 5 for the last;
    // the harness's set-up writes other buffers too.
    std::vector<devicetest::Received> pieces;
    for (const auto& r : sentOf(0x3B))
        if ((r.cdb[1] & 0x0F) == 4 || (r.cdb[1] & 0x0F) == 5) pieces.push_back(r);
    ASSERT_FALSE(pieces.empty());
    Bytes carried;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const auto& cdb = pieces[i].cdb;
        SCOPED_TRACE(i);
        EXPECT_EQ(cdb[1] & 0x0F, i + 1 == pieces.size() ? 5 : 4);
        EXPECT_EQ(cdb[2], 0x00);
        EXPECT_EQ(size_t(cdb[3]) << 16 | size_t(cdb[4]) << 8 | cdb[5], carried.size());
        const size_t length = size_t(cdb[6]) << 16 | size_t(cdb[7]) << 8 | cdb[8];
        if (i + 1 < pieces.size()) {
            EXPECT_EQ(length, 0x8000u);
        }
        carried.insert(carried.end(), pieces[i].dataOut.begin(), pieces[i].dataOut.end());
    }
    EXPECT_EQ(carried, Bytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(stated)));

    EXPECT_EQ(driveRevision(), "V570");
    EXPECT_EQ(recordRevision(), "V570");
    EXPECT_EQ(recordProduct(), "MORVALE HVRK320");
    EXPECT_NE(caption().find("Rev:V570"), std::string::npos) << caption();
    EXPECT_EQ(bytesHex(sentOf(0x12).back().cdb), "12 00 00 00 3A 00") << "the worker's own INQUIRY comes last";
    EXPECT_EQ(g_Settings.m_pFirmwareUpdateSettings->GetProductClass(), IDC_FW_CLASS_HVRK);
    EXPECT_EQ(g_Settings.m_pFirmwareUpdateSettings->GetImagePath(), path.c_str());
}

// A harness run that fails (here the drive refuses the harness's first INQUIRY) is followed by the
// simulated tester's state and the failure line; the identity is not read again.
TEST_F(Firmware, AFailedHarnessRunDumpsTheTestersState) {
    start({.profile = "HVRK320"});
    const std::string path = buildImage("HVRKH6A2.IMG");
    auto fault = drive_->faults().failCommand(
        sim::status::kCheckCondition, sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
        {.opcode = 0x12, .nth = 1});
    g_bSimVerbose = true;
    EXPECT_EQ(firmwareWorker(path.c_str(), 0, 0, IDC_FW_CLASS_HVRK), 1u);
    const std::string log = newLog();
    EXPECT_EQ(log.rfind(kTitle + filename(path) + "Initialize():  Call Initialize HBA code...", 0), 0u) << log;
    EXPECT_NE(log.find("          Input File: C:\\HVRKH6A2.IMG"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::exists(tmp().file("KXLogs/HBAZedaz.log")));
    const size_t dump = log.find("\n<TS>The present state of the simulated ZEDAZ card is as follows:\n");
    ASSERT_NE(dump, std::string::npos) << log;
    EXPECT_NE(log.find("<TS> - TID = 0\n", dump), std::string::npos);
    ASSERT_GE(log.size(), kFailed.size());
    EXPECT_EQ(log.substr(log.size() - kFailed.size()), kFailed);
    EXPECT_EQ(log.find(kSuccess), std::string::npos);
    EXPECT_EQ(downloads(), "");
    EXPECT_EQ(sentOf(0x12).size(), 1u) << "only the harness's refused INQUIRY";
    EXPECT_FALSE(g_bSimVerbose) << "cleared before the harness ran";
    EXPECT_EQ(recordRevision(), "V532");
}

// A folder named as an HVRK image is not read: the harness fails it as a download file that cannot
// be opened, the line after names it with why, and nothing is downloaded.
TEST_F(Firmware, AFolderAsAnHvrkImageFailsInTheHarnessAsAFileThatCannotBeOpened) {
    ASSERT_TRUE(HarnessDownloadsCode()) << "the harness's module chain has no code-download module";
    start({.profile = "HVRK320"});
    std::filesystem::create_directory(tmp().file("folder.img"));
    firmware("C:\\folder.img", true);
    const std::string log = newLog();
    EXPECT_EQ(log.rfind(kTitle + filename("C:\\folder.img"), 0), 0u) << log;
    // The harness's own lines, with their line ends.
    EXPECT_NE(log.find("\r\nCannot open download file C:\\folder.img\r\n"
                       "Download file C:\\folder.img is a folder, not a file\r\n"),
              std::string::npos)
        << log;
    ASSERT_GE(log.size(), kFailed.size());
    EXPECT_EQ(log.substr(log.size() - kFailed.size()), kFailed);
    EXPECT_EQ(log.find(kSuccess), std::string::npos);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(downloads(), "");
    EXPECT_EQ(recordRevision(), "V532") << "the identity is not read again";
    EXPECT_EQ(std::filesystem::symlink_status(tmp().file("folder.img")).type(), std::filesystem::file_type::directory);
}

TEST_F(Firmware, APathThatIsNoImageIsRefusedBeforeTheHarness) {
    start({.profile = "HVRK320"});
    // A suite the harness would run on the drive.
    const std::string path = writeFile("suite.ini", {});
    tmp().write("suite.ini", "[Zedaz Test Execution Parameters]\r\nMasterTestLoops=1\r\n");
    g_bSimVerbose = true;
    EXPECT_EQ(firmwareWorker(path.c_str(), 0, 0, IDC_FW_CLASS_HVRK), 1u);
    EXPECT_EQ(newLog(), kTitle + filename(path) +
                            "<TS>Not an HVRK code image (the file name must end in \".img\"): nothing was downloaded\n" +
                            kFailed);
    EXPECT_EQ(opcodeRuns(), "00x3") << "the harness never ran";
    EXPECT_FALSE(std::filesystem::exists(tmp().file("KXLogs")));
    EXPECT_TRUE(g_bSimVerbose) << "the tester untouched";
}

TEST(FirmwareRules, CodeImagesAreNamedDotImgInAnyCase) {
    const std::pair<const char*, bool> cases[] = {
        {"C:\\a.img", true}, {"C:\\FW\\NEW.IMG", true}, {"x.Img", true},     {".img", false},
        {"a.img.ini", false}, {"C:\\suite.ini", false}, {"C:\\img", false},  {"", false},
    };
    for (const auto& [path, image] : cases) EXPECT_EQ(IsHvrkImagePath(path), image) << path;
}

TEST(FirmwareRules, TheOverridePageFollowsTheInquiryData) {
    struct Case {
        BYTE family, major, personality, sub, page;
    };
    const Case cases[] = {
        {0x40, 4, 0x00, 0, 0x3E}, {0x40, 4, 0x04, 0, 0x30}, {0x40, 4, 0x3C, 0, 0x30}, {0x40, 4, 0x18, 0, 0x30},
        {0x80, 4, 0x17, 0, 0x30}, {0x40, 4, 0x17, 0, 0x3E}, {0x40, 4, 0x08, 2, 0x30}, {0x40, 4, 0x08, 1, 0x3E},
        {0x40, 0x3C, 0x0C, 0, 0x30}, {0x40, 0x3B, 0x0C, 0, 0x3E}, {0x40, 4, 0x03, 0, 0x3E},
    };
    for (const auto& c : cases) {
        BYTE inquiry[58] = {};
        inquiry[36] = static_cast<BYTE>(c.family | 0x01);
        inquiry[37] = c.major;
        inquiry[41] = c.personality;
        inquiry[42] = c.sub;
        EXPECT_EQ(PersonalityOverridePageCode(inquiry), c.page) << int(c.personality) << " " << int(c.family);
    }
    const BYTE header[4] = {0x0B, 0x85, 0x10, 0x00};
    const PersonalityOverridePage on(header, 0x3E, true);
    EXPECT_EQ(bytesHex(Bytes(on.m_Bytes, on.m_Bytes + sizeof on.m_Bytes)),
              "00 85 10 00 3E 0C 65 65 70 65 72 73 6F 76 72 20 31 0A");
}

}  // namespace
}  // namespace toolstest
