// The automatic update with its countdown and exit codes, and the manual update, on virtual drives
// and on simulated devices.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/console.h"
#include "platform/win32/windows.h"
#include "sim/asc.h"
#include "sim/sense.h"
#include "tests/wexmoor/wxstack.h"

using namespace wxtest;

namespace {

const char kUp[] = "\xE0\x48";

const char* const kAuto = "[autoupdate]\nUpdateDelay=25\nSkipDelay=5\nFinalDelay=25\n\n";

std::string drives(const std::string& m2keys = "", const std::string& p3keys = "") {
    return section("VRK-M2", "Tape:MORVALE VRK-M2??????????????",
                   "UpdateAlgorithm=morvale_vrk_8k\nAutoFileVersion=V430\nAutoFileName=M2.IMG\nUpdateWaitStable=0\n" +
                       m2keys) +
           section("VRK-P3", "Tape:MORVALE VRK-P3??????????????",
                   "UpdateAlgorithm=morvale_vrk_8k\nAutoFileVersion=V640\nAutoFileName=P3.IMG\nUpdateWaitStable=0\n" +
                       p3keys);
}

class Updates : public StackTest {
protected:
    void SetUp() override {
        StackTest::SetUp();
        fw = tmp().file("fw");
        std::filesystem::create_directory(fw);
        tmp().write("fw/M2.IMG", std::string(8192, 'm'));
        tmp().write("fw/P3.IMG", std::string(16384, 'p'));
    }
    void keys(const std::string& k) { pf::win32::console::pushKeys(k.data(), k.size()); }
    // How often the log holds a text.
    int shown(const std::string& text) {
        std::string log = logText();
        int n = 0;
        for (size_t p = log.find(text); p != std::string::npos; p = log.find(text, p + 1)) ++n;
        return n;
    }
    std::vector<std::string> args(std::initializer_list<std::string> words) {
        std::vector<std::string> v(words);
        v.insert(v.end(), {"-i", iniPath(), "-p", fw});
        return v;
    }
    std::string fw;
};

TEST_F(Updates, AutosimCountsDownAndUpdatesEveryMarkedDevice) {
    writeIni({"VRK-M2", "VRK-P3"}, kAuto + drives());
    auto t0 = clock().now();
    EXPECT_EQ(run(args({"autosim"}), true), 0);
    EXPECT_GE(shown("line1: Update starts in 25 seconds"), 2);
    EXPECT_GE(shown("line1: Update starts in 1 seconds"), 2);
    EXPECT_TRUE(logged("line1: The firmware update is done.   Closing in 25 seconds"));
    EXPECT_TRUE(logged("2 device(s) updated."));
    // Each simulated download reads its file in full.
    EXPECT_TRUE(logged("File found: \"" + fw + "\\M2.IMG\""));
    EXPECT_TRUE(logged("Image size: 16384"));
    EXPECT_TRUE(logged("WriteBuffer(mode=0x5, adrs=0x00004000, length=0x0)"));
    // Two countdowns and the closing one ran on the platform clock.
    EXPECT_GE(clock().now() - t0, std::chrono::seconds(75));
    EXPECT_FALSE(wx.fullscreen);
}

TEST_F(Updates, EnterOnAnUnmarkedItemSkipsItAndTheCountdownGoesOn) {
    writeIni({"Current", "VRK-P3"},
             kAuto + section("Current", "Tape:MORVALE VRK-M2??????????????",
                             "UpdateAlgorithm=morvale_vrk_8k\nAutoFileVersion=0.00\nAutoFileName=M2.IMG") +
                 drives());
    // The countdown starts on the marked item; the operator goes up to the current one and takes it.
    keys(std::string(kUp) + "\r");
    EXPECT_EQ(run(args({"autosim"}), true), 0);
    EXPECT_TRUE(logged("line1: Next device in 5 seconds"));
    EXPECT_TRUE(logged("line1: Next device in 1 seconds"));
    EXPECT_TRUE(logged("1 device(s) updated."));
    EXPECT_FALSE(logged("File found: \"" + fw + "\\M2.IMG\""));  // the current device was skipped
    EXPECT_TRUE(logged("File found: \"" + fw + "\\P3.IMG\""));
}

TEST_F(Updates, AnOperatorCancelEndsWithCodeFive) {
    writeIni({"VRK-M2", "VRK-P3"}, kAuto + drives());
    keys("q");
    EXPECT_EQ(run(args({"autosim"}), true), 5);
    EXPECT_TRUE(logged("Operator cancel"));
    EXPECT_TRUE(logged("No firmware update was attempted."));
    EXPECT_FALSE(logged("File found:"));
}

TEST_F(Updates, WithoutTheWindowNothingIsUpdated) {
    writeIni({"VRK-M2", "VRK-P3"}, kAuto + drives());
    EXPECT_EQ(run(args({"autosim", "-c"})), 5);
    EXPECT_NE(out().find("Tape drives and libraries (SCSI pass-through):\n"), std::string::npos) << out();
    EXPECT_NE(out().find("No firmware update was attempted.\n"), std::string::npos) << out();
    // The operator is told why nothing was updated.
    EXPECT_NE(out().find("No full-screen window (-c): no device was updated.\n"), std::string::npos) << out();
    EXPECT_FALSE(logged("File found:"));
    // Without a console and without -c the window cannot be made: an error, never a quiet success.
    start();
    writeIni({"VRK-M2", "VRK-P3"}, kAuto + drives());
    EXPECT_EQ(run(args({"autosim"})), 4);
    EXPECT_NE(out().find("WEXMOOR8010"), std::string::npos) << out();
    EXPECT_FALSE(logged("File found:"));
}

TEST_F(Updates, AutockCountsDevicesThatNeedTheDosBuildAndShortensTheCountdown) {
    tmp().write("fw/T.FLS", std::string(288768, 't'));
    const std::string travan = section("Travan", "Tape:MORVALE TRAVAN??????????????",
                                       "UpdateAlgorithm=dorwick_travan\nAutoFileVersion=V430\nAutoFileName=T.FLS");
    writeIni({"Travan"}, kAuto + travan);
    EXPECT_EQ(run(args({"autosim", "-c"})), 7);  // autosim leaves it: the DOS build is needed
    EXPECT_NE(out().find("WEXMOOR8220"), std::string::npos) << out();
    start();
    writeIni({"VRK-M2", "Travan"}, kAuto + drives() + travan);
    EXPECT_EQ(run(args({"autock"}), true), 0);
    // The first device counts down from 25 seconds, the next one from 2.
    EXPECT_EQ(shown("line1: Update starts in 25 seconds"), 1);
    EXPECT_EQ(shown("line1: Update starts in 2 seconds"), 2);
    EXPECT_TRUE(logged("autock IGNORE: WEXMOOR8220"));
    EXPECT_TRUE(logged("2 device(s) updated."));
}

// The exit code and closing message when nothing is updated, the first that applies.
TEST_F(Updates, ExitCodePrecedence) {
    struct Case {
        std::vector<std::string> profiles;  // attached at targets 0, 1, ...; "!" first: held by another program
        const char* closing;
        int code;
    };
    const Case cases[] = {
        {{"!VRK-P3", "VRK-M2/ALT"}, "A device is in use by another program.", 8},
        {{"VRK-M2/DOS", "!VRK-P3"}, "A device is in use by another program.", 8},
        {{"VRK-M2/DOS", "VRK-M2/ALT"}, "A device needs the DOS build of the utility.", 7},
        {{"VRK-M2/ALT", "VRK-P3/SILENT"}, "A device needs a firmware file the ini file does not name.", 6},
        {{"VRK-P3/SILENT", "VRK-P3/CURRENT"}, "A device cannot be accessed.", 9},
        {{"VRK-P3/CURRENT", "VDISK"}, "The devices are current.", 3},
        {{"Pelmar 7TQ52-311"}, "No device to update.", 2},
        {{"VDISK"}, "No device to update.", 2},
    };
    for (const Case& c : cases) {
        start();
        stack_ = pf::win32::storage::Stack::create();
        pf::win32::storage::install(stack_);
        int port = addAdapter();
        std::vector<HANDLE> held;
        std::vector<sim::FaultScope> faults;
        std::vector<std::shared_ptr<sim::Drive>> made;
        std::string ini = kAuto;
        ini += section("DOS", "Tape:MORVALE DOSDRIVE????????????",
                       "UpdateAlgorithm=dorwick_travan\nAutoFileVersion=V430\nAutoFileName=T.FLS");
        ini += section("ALT", "Tape:MORVALE ALTDRIVE????????????", "UpdateAlgorithm=standard\nAutoFileVersion=V430");
        ini += section("CURRENT", "Tape:MORVALE VRK-P3??????????????",
                       "UpdateAlgorithm=morvale_vrk\nAutoFileVersion=V630\nAutoFileName=P3.IMG");
        writeIni({"DOS", "ALT", "CURRENT"}, ini);
        int target = 0;
        int claimedTapes = 0;
        for (std::string p : c.profiles) {
            bool hold = p[0] == '!';
            if (hold) p.erase(0, 1);
            std::string kind = p.find('/') == std::string::npos ? "" : p.substr(p.find('/') + 1);
            std::string product = p.substr(0, p.find('/'));
            auto d = makeDrive(product, [&](sim::Profile& pr) {
                if (kind == "DOS") pr.identity.product = "DOSDRIVE";
                if (kind == "ALT") pr.identity.product = "ALTDRIVE";
            });
            made.push_back(d);
            attach(port, target++, d);
            if (d->profile().deviceType == 1) {
                if (hold)
                    held.push_back(CreateFileA(("\\\\.\\Tape" + std::to_string(claimedTapes)).c_str(),
                                               GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
                ++claimedTapes;
            }
            if (kind == "SILENT")
                faults.push_back(d->faults().transport(sim::Transport::TimedOut, {.opcode = 0x12, .nth = 1, .times = 99}));
        }
        EXPECT_EQ(run(args({"autoupdate", "-c"})), c.code) << c.closing << "\n" << out();
        EXPECT_NE(out().find(c.closing), std::string::npos) << out();
        for (HANDLE h : held) CloseHandle(h);
    }
}

// The firmware file must be one file: a name that matches several fails the device's update.
TEST_F(Updates, AnAutoFileNameMatchingSeveralFilesFailsTheUpdate) {
    tmp().write("fw/M2-A.IMG", std::string(8192, 'a'));
    tmp().write("fw/M2-B.IMG", std::string(8192, 'b'));
    writeIni({"VRK-M2"}, kAuto + section("VRK-M2", "Tape:MORVALE VRK-M2??????????????",
                                         "UpdateAlgorithm=morvale_vrk_8k\nAutoFileVersion=V430\nAutoFileName=M2-?.IMG\n"
                                         "UpdateWaitStable=0"));
    EXPECT_EQ(run(args({"autosim"}), true), 4);
    EXPECT_TRUE(logged("WEXMOOR8130: [VRK-M2] AutoFileName \"" + fw + "\\M2-?.IMG\": Pattern matches more than one entry"))
        << logText();
    EXPECT_FALSE(logged("File found:"));
}

// Without the window the closing dialog prints the pending error in place of its help text; the
// end of the program does not print it a second time.
TEST_F(Updates, WithNoAdapterTheErrorIsShownOnce) {
    stack_ = pf::win32::storage::Stack::create();
    pf::win32::storage::install(stack_);
    writeIni({"VRK-M2"}, kAuto + drives());
    EXPECT_EQ(run(args({"autoupdate", "-c"})), 2);
    const std::string error = "autoupdate error: WEXMOOR8115: No host adapters found\n";
    const std::string& o = out();
    size_t at = o.find(error);
    ASSERT_NE(at, std::string::npos) << o;
    EXPECT_EQ(o.find(error, at + 1), std::string::npos) << o;
    EXPECT_NE(o.find(error + "No firmware update was attempted.\n"), std::string::npos) << o;
    EXPECT_EQ(1, shown(error));
}

// A drive that takes the firmware in one WRITE BUFFER; the drive resets while it takes it.
class RealUpdate : public Updates {
protected:
    void SetUp() override {
        Updates::SetUp();
        tmp().write("fw/RAPI.FMR", std::string(63488, 'r'));
        tmp().write("fw/OTHER.FMR", std::string(63488, 'o'));
        tmp().write("fw/BAD.FMR", std::string(1000, 'b'));
        drive = makeDrive("VRK-M2");
        attach(addAdapter(), 1, drive);
        writeIni({"VRK-M2"}, kAuto + section("VRK-M2", "Tape:MORVALE VRK-M2??????????????",
                                             "UpdateAlgorithm=tesk_rapibay\nAutoFileVersion=V430\n"
                                             "AutoFileName=RAPI.FMR\nUpdateWaitStable=60\nUpdateSeconds=30"));
    }
    sim::FaultScope resetsOnTheDownload() {
        return drive->faults().failCommand(sim::status::kCheckCondition,
                                           sim::Sense::fixed(sim::key::kUnitAttention, sim::asc::kMicrocodeChanged),
                                           {.opcode = 0x3B});
    }
    bool sentOnly(std::initializer_list<uint8_t> opcodes) {
        for (const auto& e : drive->trace())
            if (std::find(opcodes.begin(), opcodes.end(), e.opcode()) == opcodes.end()) return false;
        return true;
    }
    std::shared_ptr<sim::Drive> drive;
};

TEST_F(RealUpdate, ABadImageIsRefusedAndTheDriveIsNotTouched) {
    EXPECT_EQ(run(args({"update", "-f", "BAD.FMR"})), 4);
    EXPECT_TRUE(logged("update error: WEXMOOR8190: \"" + fw + "\\BAD.FMR\": Firmware image size 1000: 63488 expected"))
        << out();
    EXPECT_EQ(countOpcode(*drive, 0x3B), 0);
    EXPECT_TRUE(sentOnly({0x00, 0x12})) << "only the enumeration's INQUIRY commands";
}

TEST_F(Updates, AnImageReachingPastTheOffsetFieldIsRefusedAndTheDriveIsNotTouched) {
    auto drive = makeDrive("VRK-M2");
    attach(addAdapter(), 1, drive);
    writeIni({"VRK-M2"}, kAuto + drives());
    // 16 MiB: the closing zero-length transfer would go to offset 0x1000000, i.e. buffer 1.
    tmp().write("fw/BIG.IMG", std::string(0x1000000, 'b'));
    drive->clearTrace();
    EXPECT_EQ(run(args({"update", "-f", "BIG.IMG"})), 4);
    EXPECT_TRUE(logged("update error: WEXMOOR8180: \"" + fw + "\\BIG.IMG\": Firmware image size 16777216 is not valid"))
        << out();
    EXPECT_EQ(countOpcode(*drive, 0x3B), 0);
}

TEST_F(RealUpdate, UpdateFailsWhenTheDriveComesBackWithTheOldRevision) {
    auto f = resetsOnTheDownload();
    EXPECT_EQ(run(args({"update", "-f", "RAPI.FMR"})), 4);
    EXPECT_EQ(countOpcode(*drive, 0x3B), 1);
    EXPECT_TRUE(logged("download: CHECK CONDITION: Ignored"));
    EXPECT_NE(out().find("Identification now: MORVALE  VRK-M2           V420"), std::string::npos) << out();
    EXPECT_NE(out().find("update error: WEXMOOR8590: Firmware was V420 and is now V420: V430 expected"),
              std::string::npos)
        << out();
    EXPECT_EQ(out().find("The firmware update completed."), std::string::npos);
}

TEST_F(RealUpdate, AManualFileMustChangeTheRevision) {
    auto f = resetsOnTheDownload();
    EXPECT_EQ(run(args({"update", "-f", "OTHER.FMR"})), 4);
    EXPECT_NE(out().find("WEXMOOR8595: Firmware was V420 and is still V420"), std::string::npos) << out();
}

TEST_F(RealUpdate, AutoupdateEndsWithCodeOneWhenTheVersionIsNotTheNewOne) {
    auto f = resetsOnTheDownload();
    EXPECT_EQ(run(args({"autoupdate"}), true), 1);
    EXPECT_TRUE(logged("WEXMOOR8590: Firmware was V420 and is now V420: V430 expected"));
    EXPECT_TRUE(logged("line1: The firmware update failed."));
    EXPECT_TRUE(logged("line2: The update takes about 2 minutes"));
}

TEST_F(RealUpdate, AutoupdateEndsWithCodeOneWhenTheDownloadFails) {
    auto f = drive->faults().failCommand(sim::status::kCheckCondition,
                                         sim::Sense::fixed(0x04, sim::AscQ{0x44, 0x00}), {.opcode = 0x3B});
    EXPECT_EQ(run(args({"autoupdate"}), true), 1);
    EXPECT_TRUE(logged("WEXMOOR8570"));
    EXPECT_EQ(countOpcode(*drive, 0x3B), 1);
}

TEST_F(RealUpdate, InteractiveUpdateOnTheConsole) {
    // Enter at the first prompt, the bus menu's "Both", the first device, Enter to go on, the file
    // (the folder lists ".", "..", BAD.FMR, OTHER.FMR, RAPI.FMR), Enter to update, a key at the end.
    const char kRight[] = "\xE0\x4D";
    keys(std::string("\r\r\r\r") + kRight + kRight + kRight + kRight + "\r" + "\r" + "x");
    auto f = resetsOnTheDownload();
    EXPECT_EQ(run({"update", "-i", iniPath(), "-p", fw}, true), 4);
    EXPECT_TRUE(logged("Firmware file: RAPI.FMR"));
    // The prompts and warnings of the window are lines of their own, never run together.
    std::string log = logText();
    for (const char* line : {"Press Enter to start the firmware update, or Q to quit.",
                             "Press Enter to choose the firmware file, or Q to quit.",
                             "Do not interrupt the update or switch the device off while it runs.",
                             "The update first unloads the medium or initializes the library:",
                             "make sure that no other program is using the device",
                             "and that its medium may be unloaded.",
                             "Press Enter to update the firmware now, or Q to quit."})
        EXPECT_NE(log.find("\n" + std::string(line) + "\n"), std::string::npos) << line << "\n" << log;
    EXPECT_TRUE(logged("line2: UPDATING THE FIRMWARE - DO NOT INTERRUPT OR SWITCH OFF"));
    EXPECT_EQ(countOpcode(*drive, 0x3B), 1);
    EXPECT_TRUE(logged("WEXMOOR8590"));
}

TEST_F(RealUpdate, QuittingThePrompts) {
    keys("q");
    EXPECT_EQ(run({"update", "-i", iniPath(), "-p", fw}, true), 4);  // "q" at the first prompt
    EXPECT_FALSE(logged("The firmware update was cancelled."));
    start();
    keys("\r\r\rq");
    EXPECT_EQ(run({"update", "-i", iniPath(), "-p", fw}, true), 5);  // a cancel later on
    EXPECT_TRUE(logged("The firmware update was cancelled."));
    EXPECT_EQ(countOpcode(*drive, 0x3B), 0);
}

}  // namespace

namespace {

// A drive at LUN 1 whose section says "Z" takes its firmware through the LUN 0 device of its target.
TEST_F(Updates, DownloadThroughLunZero) {
    tmp().write("fw/RAPI.FMR", std::string(63488, 'r'));
    auto lun0 = makeDrive("VRK-P3");
    auto lun1 = makeDrive("VRK-M2");
    int port = addAdapter();
    attach(port, 3, lun0, false, 0);
    attach(port, 3, lun1, false, 1);
    writeIni({"VRK-P3", "VRK-M2"},
             kAuto +
                 section("VRK-P3", "Tape:MORVALE VRK-P3??????????????",
                         "UpdateAlgorithm=morvale_vrk\nAutoFileVersion=V630\nAutoFileName=P3.IMG") +
                 section("VRK-M2", "Tape:MORVALE VRK-M2??????????????",
                         "UpdateAlgorithm=tesk_rapibay\nUpdateFlags=Z q\nAutoFileVersion=V430\nAutoFileName=RAPI.FMR\n"
                         "UpdateWaitStable=0\nUpdateSeconds=20"));
    auto f = lun0->faults().failCommand(sim::status::kCheckCondition,
                                        sim::Sense::fixed(sim::key::kUnitAttention, sim::asc::kMicrocodeChanged),
                                        {.opcode = 0x3B});
    lun0->clearTrace();
    lun1->clearTrace();
    EXPECT_EQ(run(args({"autoupdate"}), true), 1);  // the revision stays V420
    EXPECT_EQ(countOpcode(*lun0, 0x3B), 1);
    EXPECT_EQ(countOpcode(*lun1, 0x3B), 0);
    // The new revision is read from the drive itself, after the download.
    auto t = lun1->trace();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back().opcode(), 0x12);
    EXPECT_TRUE(logged(" UpdateFlags: Z q\n  'q': Ignored"));
    EXPECT_TRUE(logged("WEXMOOR8590: Firmware was V420 and is now V420: V430 expected"));
}

}  // namespace

namespace {

// Firmware downloads the virtual drive takes, with the images of its image tool and the shipped
// ini file: the drive restarts and comes back with the image's revision.
class FirmwareDownload : public Updates {
protected:
    void SetUp() override {
        Updates::SetUp();
        images = vrktest::binaryRoot() + "/data/firmware";
        // The build makes them with the test program.
        ASSERT_TRUE(std::filesystem::exists(images + "/VRKM2A7.IMG")) << "no firmware images in " << images;
        ini = vrktest::sourceRoot() + "/data/Wexmoor.ini";
    }
    // The stack rebuilt in a context with these settings (the drives read theirs when made).
    void withSettings(const std::string& settings) {
        pf::win32::storage::install(nullptr);
        restart(settings);
        stack_ = pf::win32::storage::Stack::create();
        pf::win32::storage::install(stack_);
    }
    std::vector<std::string> with(std::initializer_list<std::string> words) {
        std::vector<std::string> v(words);
        v.insert(v.end(), {"-i", ini, "-p", images});
        return v;
    }
    std::string revision(sim::Drive& d) { return d.withCore([](sim::DriveCore& c) { return c.identity.revision; }); }
    std::string images, ini;
};

TEST_F(FirmwareDownload, UpdateTakesTheDriveToTheImagesRevision) {
    auto drive = makeDrive("VRK-M2");
    attach(addAdapter(), 1, drive);
    EXPECT_EQ(run(with({"status", "-r"})), 0);
    EXPECT_NE(out().find("##Device=0:0:1.0,Tape,MORVALE VRK-M2          ,V420,V420,V430,9,Out of date\n"),
              std::string::npos)
        << out();
    start();
    EXPECT_EQ(run(with({"update", "-f", "VRKM2A7.IMG"})), 0) << out();
    // The dots of the wait after the download end their line.
    EXPECT_NE(out().find("..\nIdentification now: MORVALE  VRK-M2           V430"), std::string::npos) << out();
    EXPECT_NE(out().find("The firmware update completed."), std::string::npos) << out();
    EXPECT_EQ(revision(*drive), "V430");
    // The image went in pieces of 8192 bytes with mode 4, then a zero-length mode 5.
    EXPECT_TRUE(logged("WriteBuffer(mode=0x4, adrs=0x00002000, length=0x2000)"));
    EXPECT_TRUE(logged("Final scsicmd_write_firmware(): Success"));
    start();
    EXPECT_EQ(run(with({"status", "-r"})), 0);
    EXPECT_NE(out().find("##Device=0:0:1.0,Tape,MORVALE VRK-M2          ,V430,V430,V430,5,Current\n"),
              std::string::npos)
        << out();
    EXPECT_NE(out().find("##FwStateCurrent=1\n"), std::string::npos);
    EXPECT_NE(out().find("##FwStateOutOfDate=0\n"), std::string::npos);
}

TEST_F(FirmwareDownload, DataBuffersMeetTheAdaptersAlignment) {
    // The adapter takes direct data buffers on 512-byte boundaries only.
    auto drive = makeDrive("VRK-M2");
    pf::win32::storage::AdapterSpec spec;
    spec.alignmentMask = 0x1FF;
    attach(addAdapter(spec), 1, drive);
    EXPECT_EQ(run(with({"update", "-f", "VRKM2A7.IMG"})), 0) << out();
    EXPECT_EQ(revision(*drive), "V430");
}

TEST_F(FirmwareDownload, AnAlignmentNoBufferCanMeetIsRefusedByTheAdapterNotMetWithGigabytes) {
    // 64 KiB is the largest boundary an adapter asks for, and it is met.
    auto drive = makeDrive("VRK-M2");
    pf::win32::storage::AdapterSpec spec;
    spec.alignmentMask = 0xFFFF;
    attach(addAdapter(spec), 1, drive);
    EXPECT_EQ(run(with({"update", "-f", "VRKM2A7.IMG"})), 0) << out();
    EXPECT_EQ(revision(*drive), "V430");
    // A descriptor whose mask asks for a 4 GiB boundary: the copies stay on 64 KiB (no buffer of
    // gigabytes per command), the adapter refuses them, and the update ends with its error.
    start();
    auto other = makeDrive("VRK-M2");
    spec.alignmentMask = 0xFFFFFFFF;
    attach(addAdapter(spec), 1, other);
    EXPECT_EQ(run(with({"update", "-f", "VRKM2A7.IMG", "-t", "1"})), 4) << out();
    EXPECT_TRUE(logged("The parameter is incorrect")) << logText();
    EXPECT_EQ(revision(*other), "V420");
}

TEST_F(FirmwareDownload, AutoupdateUpdatesEveryOutOfDateDrive) {
    auto m2 = makeDrive("VRK-M2");
    auto hvrk = makeDrive("HVRK320");
    int port = addAdapter();
    attach(port, 1, m2);
    attach(port, 2, hvrk);
    EXPECT_EQ(run(with({"autoupdate"}), true), 0);
    EXPECT_TRUE(logged("2 device(s) updated."));
    EXPECT_EQ(revision(*m2), "V430");
    EXPECT_EQ(revision(*hvrk), "V570");
}

TEST_F(FirmwareDownload, AnUpdateAndADeviceInUseEndWithCodeEight) {
    auto m2 = makeDrive("VRK-M2");
    auto p3 = makeDrive("VRK-P3");
    int port = addAdapter();
    attach(port, 1, m2);
    attach(port, 2, p3);
    HANDLE held = CreateFileA("\\\\.\\Tape1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(run(with({"autoupdate"}), true), 8);
    EXPECT_TRUE(logged("line1: A device is in use by another program."));
    EXPECT_TRUE(logged("1 device(s) updated."));
    EXPECT_EQ(revision(*m2), "V430");
    EXPECT_EQ(revision(*p3), "V630");
    CloseHandle(held);
}

TEST_F(FirmwareDownload, TheDriveRefusesADamagedImage) {
    auto drive = makeDrive("VRK-M2");
    attach(addAdapter(), 1, drive);
    // Wexmoor's checks cannot see the payload's checksum; the drive refuses the image at its end.
    EXPECT_EQ(run(with({"update", "-f", "VRKM2BAD.IMG"})), 4);
    EXPECT_TRUE(logged("update error: WEXMOOR8565")) << out();
    EXPECT_EQ(revision(*drive), "V420");
}

TEST_F(FirmwareDownload, ADriveThatComesBackWithTheOldRevisionFailsTheUpdate) {
    withSettings("sim.firmware.keep-old-revision = yes\n");
    auto drive = makeDrive("VRK-M2");
    attach(addAdapter(), 1, drive);
    EXPECT_EQ(run(with({"update", "-f", "VRKM2A7.IMG"})), 4);
    EXPECT_TRUE(logged("update error: WEXMOOR8590: Firmware was V420 and is now V420: V430 expected")) << out();
    start();
    EXPECT_EQ(run(with({"autoupdate", "-c", "-j"})), 5);  // -c: nothing is updated
    start();
    EXPECT_EQ(run(with({"autoupdate"}), true), 1);
    EXPECT_TRUE(logged("WEXMOOR8590"));
}

}  // namespace
