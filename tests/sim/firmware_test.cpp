// Firmware download: the pieces, the restart and the new revision, the refusals, the fault
// switches and the personality override.
#include "sim/vendor.h"
#include "tests/sim/vendor_fixture.h"

namespace simtest {
namespace {

using namespace sim;

class Firmware : public VendorTest {
protected:
    Drive& emptyDrive(const std::string& profile = "VRK-M2") {
        return makeDrive(profile, options(false));
    }
    // Waits out the restart and checks how the drive comes back: power on, microcode changed,
    // no cartridge.
    void expectRestart() {
        EXPECT_EQ(Transport::Away, tur().transport) << "reprogramming";
        clock().sleepFor(vendorData(drive().profile()).reprogramTime + std::chrono::seconds(1));
        EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, asc::kPowerOnOccurred));
        EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, asc::kMicrocodeChanged));
        EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kMediumNotPresent));
    }
    uint32_t installs() {
        return drive().withCore([](DriveCore& c) { return c.ext<FirmwareState>().installs; });
    }
};

TEST_F(Firmware, DownloadsInPiecesComeBackWithTheNewRevision) {
    for (size_t size : {size_t(5000), size_t(16384), size_t(20000)}) {
        SCOPED_TRACE(size);
        emptyDrive();
        EXPECT_EQ("V420", revision());
        const auto img = image("VRK-M2", "M2A7", size);
        ASSERT_TRUE(IsGood(download(img)));
        expectRestart();
        EXPECT_EQ("M2A7", revision());
        EXPECT_EQ(img, drive().withCore([](DriveCore& c) { return c.ext<FirmwareState>().installed; }))
            << "the image is kept";
    }
}

// INQUIRY bytes 37 and 38 (firmware major and minor level) are those of the new firmware.
TEST_F(Firmware, TheFirmwareLevelBytesFollowTheNewRevision) {
    emptyDrive();
    std::vector<uint8_t> b(58, 0);
    ASSERT_TRUE(IsGood(send({0x12, 0, 0, 0, 58, 0}, DataDirection::In, b.data(), 58)));
    EXPECT_EQ(b[37], 4);
    EXPECT_EQ(b[38], 20);
    ASSERT_TRUE(IsGood(download(image("VRK-M2", "V431", 5000))));
    expectRestart();
    ASSERT_TRUE(IsGood(send({0x12, 0, 0, 0, 58, 0}, DataDirection::In, b.data(), 58)));
    EXPECT_EQ(std::string(b.begin() + 32, b.begin() + 36), "V431");
    EXPECT_EQ(b[37], 4);
    EXPECT_EQ(b[38], 31);
}

TEST_F(Firmware, AnEmptyImageSendsNothingAndChangesNothing) {
    emptyDrive();
    const uint64_t before = drive().commandsReceived();
    EXPECT_EQ(status::kGood, download({}).status);
    EXPECT_EQ(before, drive().commandsReceived());
    EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kMediumNotPresent));
    EXPECT_EQ("V420", revision());
}

TEST_F(Firmware, PaddedImagesWithAClosingZeroLengthCommand) {
    // Every byte with mode 4 in 4096-byte pieces, then mode 5 with no data (the padding after the
    // image is ignored).
    emptyDrive("HVRK220");
    FirmwareImageSpec s{"HVRK*", "H6A2", 0, 0, firmwarePayload(10000, 3), 4096};
    const auto img = makeFirmwareImage(s);
    ASSERT_EQ(12288u, img.size());
    for (size_t at = 0; at < img.size(); at += 4096)
        ASSERT_TRUE(IsGood(writeBuffer(0x04, 0, static_cast<uint32_t>(at), {img.begin() + at, img.begin() + at + 4096})));
    ASSERT_TRUE(IsGood(writeBuffer(0x05, 0, static_cast<uint32_t>(img.size()), {})));
    expectRestart();
    EXPECT_EQ("H6A2", revision());
}

TEST_F(Firmware, TheImageLengthIsTheWordAtOffsetFour) {
    // The harness sends exactly that many bytes in 32 KiB pieces, from buffer 3 here.
    emptyDrive("VRK TQ160");
    const auto img = image("VRK TQ160", "T16B", 70000);
    ASSERT_EQ(70000u, be::get32(img.data() + 4));
    ASSERT_TRUE(IsGood(download(img, 0x8000, 0x03)));
    expectRestart();
    EXPECT_EQ("T16B", revision());
}

TEST_F(Firmware, DamagedImagesAreRefused) {
    emptyDrive();
    auto img = image("VRK-M2", "M2A7", 20000);
    img[9000] ^= 0x01;  // payload
    ScsiResult r = download(img);
    EXPECT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInParameterList)) << "at the final command";
    EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kMediumNotPresent)) << "no restart";
    EXPECT_EQ("V420", revision());

    img = image("VRK-M2", "M2A7", 20000);
    img[13] ^= 0x01;  // header
    r = writeBuffer(0x04, 0, 0, {img.begin(), img.begin() + 8192});
    EXPECT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInParameterList)) << "as soon as the header is in";
    r = writeBuffer(0x04, 0, 8192, {img.begin() + 8192, img.begin() + 16384});
    EXPECT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInCdb)) << "the pieces were dropped";
    EXPECT_EQ(3, sense(r).sksField);

    std::vector<uint8_t> notAnImage(8192, 0x5A);
    EXPECT_TRUE(IsCheck(writeBuffer(0x05, 0, 0, notAnImage), key::kIllegalRequest, asc::kInvalidFieldInParameterList));
    EXPECT_TRUE(IsCheck(download(image("VRK-P3", "P3C1", 9000)), key::kIllegalRequest,
                        asc::kInvalidFieldInParameterList))
        << "another product's image";
    EXPECT_EQ(0u, installs());
}

TEST_F(Firmware, PieceFields) {
    emptyDrive();
    const auto img = image("VRK-M2", "M2A7", 20000);
    ScsiResult r = writeBuffer(0x04, 0x01, 0, {img.begin(), img.begin() + 8192});
    EXPECT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInCdb));
    EXPECT_EQ(2, sense(r).sksField) << "buffer id";
    ASSERT_TRUE(IsGood(writeBuffer(0x04, 0x00, 0, {img.begin(), img.begin() + 8192})));
    r = writeBuffer(0x04, 0x00, 16384, {img.begin() + 16384, img.end()});
    EXPECT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInCdb));
    EXPECT_EQ(3, sense(r).sksField) << "a gap";
    for (uint8_t mode : {0x06, 0x07}) {
        r = writeBuffer(mode, 0x00, 0, {img.begin(), img.begin() + 8192});
        EXPECT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInCdb)) << int(mode);
        EXPECT_EQ(1, sense(r).sksField);
    }
}

TEST_F(Firmware, ALoadedTapeIsInTheWayButAHeldOneIsEjected) {
    makeDrive("VRK-M2");
    const auto img = image("VRK-M2", "M2A7", 9000);
    ScsiResult r = download(img);
    EXPECT_TRUE(IsCheck(r, key::kHardwareError, asc::kInternalTargetFailure));
    EXPECT_EQ("V420", revision());
    ASSERT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0x08, 0})));  // unload with hold
    ASSERT_TRUE(IsGood(download(img)));
    EXPECT_EQ(nullptr, drive().cartridge()) << "the held cartridge is ejected";
    expectRestart();
    EXPECT_EQ("M2A7", revision());
}

// A drive whose loader puts unloaded cartridges back: after the drive asked for its cartridge to be
// removed, the loader keeps the one unloaded next out, however long the user takes, and puts it
// back once the drive is up with the new firmware; before that a LOAD fetches it at once. Unloads
// that follow come back after the reload delay again.
TEST_F(Firmware, AnAutoReloadingDriveKeepsTheCartridgeOutThatItAskedToBeRemoved) {
    DriveOptions o;
    o.autoReload = true;
    makeDrive("VRK-M2", o);
    const pf::Ns reload = drive().profile().timing.reloadDelay;
    const auto img = image("VRK-M2", "M2A7", 9000);
    ASSERT_TRUE(IsCheck(writeBuffer(0x04, 0, 0, {img.begin(), img.begin() + 8192}), key::kHardwareError,
                        asc::kInternalTargetFailure));
    ASSERT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0, 0})));
    clock().sleepFor(reload * 10);
    EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kMediumNotPresent)) << "still out";
    ASSERT_TRUE(IsGood(download(img)));
    expectRestart();  // the drive is back with no cartridge, as the updater waits for it
    EXPECT_EQ("M2A7", revision());
    clock().sleepFor(reload + drive().profile().timing.load + drive().profile().timing.calibration +
                     std::chrono::seconds(1));
    EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, asc::kNotReadyToReady)) << "back after the restart";
    EXPECT_TRUE(IsGood(tur()));

    // Asked again and unloaded: a LOAD takes the cartridge from the loader.
    ASSERT_TRUE(IsCheck(writeBuffer(0x04, 0, 0, {img.begin(), img.begin() + 8192}), key::kHardwareError,
                        asc::kInternalTargetFailure));
    ASSERT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0, 0})));
    clock().sleepFor(reload * 10);
    EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kMediumNotPresent));
    EXPECT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0x01, 0})));
    EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, asc::kNotReadyToReady));
    EXPECT_TRUE(IsGood(tur()));

    // Any other unload comes back by itself.
    ASSERT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0, 0})));
    EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kMediumNotPresent));
    clock().sleepFor(reload + drive().profile().timing.load + drive().profile().timing.calibration +
                     std::chrono::seconds(1));
    EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, asc::kNotReadyToReady));
}

// A user who unloads first and starts the update a minute later: the loader of a drive left alone
// still holds the cartridge when the download comes, keeps it for the download (however slowly
// the pieces come) and puts it back once the drive is up with the new firmware. A download
// refused meanwhile lets it come back.
TEST_F(Firmware, AnAutoReloadingDriveLeftAloneAfterAnUnloadTakesTheDownload) {
    DriveOptions o;
    o.autoReload = true;
    makeDrive("VRK-M2", o);
    const Timing& t = drive().profile().timing;
    const pf::Ns backAndReady = t.reloadDelay + t.load + t.calibration + std::chrono::seconds(1);
    const auto img = image("VRK-M2", "M2A7", 20000);
    ASSERT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0, 0})));
    clock().sleepFor(std::chrono::minutes(1));
    EXPECT_EQ(LoadState::Empty, drive().loadState()) << "still in the loader";
    for (size_t at = 0; at < img.size(); at += 8192) {
        const size_t n = std::min<size_t>(8192, img.size() - at);
        ASSERT_TRUE(IsGood(writeBuffer(at + n == img.size() ? 0x05 : 0x04, 0, static_cast<uint32_t>(at),
                                       {img.begin() + at, img.begin() + at + n})))
            << at;
        if (at + n < img.size()) clock().sleepFor(backAndReady);
    }
    expectRestart();
    EXPECT_EQ("M2A7", revision());
    clock().sleepFor(backAndReady);
    EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, asc::kNotReadyToReady)) << "back after the restart";
    EXPECT_TRUE(IsGood(tur()));

    ASSERT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0, 0})));
    clock().sleepFor(std::chrono::minutes(1));
    EXPECT_TRUE(IsCheck(download(image("HVRK*", "H6A2", 20000)), key::kIllegalRequest,
                        asc::kInvalidFieldInParameterList));
    clock().sleepFor(backAndReady);
    EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, asc::kNotReadyToReady)) << "back after the refusal";
    EXPECT_EQ(1u, installs());
}

TEST_F(Firmware, ADownloadWhileTheTapeCalibratesIsRefused) {
    emptyDrive();
    drive().insertCartridge(drive().newCartridge(drive().defaultCartridgeSpec()), true);
    ASSERT_TRUE(IsCheck(tur(), key::kNotReady, asc::kBecomingReady));
    const auto img = image("VRK-M2", "M2A7", 9000);
    EXPECT_TRUE(IsCheck(writeBuffer(0x04, 0, 0, {img.begin(), img.begin() + 8192}), key::kIllegalRequest,
                        asc::kDownloadWhileCalibrating));
    EXPECT_EQ(0u, installs());
    // Once the tape is ready it is in the way as any loaded tape is.
    clock().sleepFor(drive().profile().timing.load + drive().profile().timing.calibration + std::chrono::seconds(1));
    EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, asc::kNotReadyToReady));
    EXPECT_TRUE(IsCheck(writeBuffer(0x04, 0, 0, {img.begin(), img.begin() + 8192}), key::kHardwareError,
                        asc::kInternalTargetFailure));
    EXPECT_EQ("V420", revision());
}

TEST_F(Firmware, APersonalityChangeNeedsTheOverride) {
    emptyDrive();
    const auto krt = image("VRK-M2", "M2K1", 20000, personalityNumber(Personality::Krt));
    ScsiResult r = writeBuffer(0x04, 0, 0, {krt.begin(), krt.begin() + 8192});
    EXPECT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kPersonalityChangeRefused));
    EXPECT_TRUE(IsGood(download(image("VRK-M2", "M2A8", 20000, personalityNumber(Personality::Morvale)))))
        << "the drive's own personality";
    expectRestart();
    std::vector<uint8_t> cmd = {'e', 'e', 'p', 'e', 'r', 's', 'o', 'v', 'r', ' ', '1', '\n', 0, 0, 0, 0};
    ASSERT_TRUE(IsGood(writeBuffer(0x02, 0x11, 0, cmd)));
    ASSERT_TRUE(IsGood(download(krt)));
    expectRestart();
    EXPECT_EQ("M2K1", revision());
    // The override outlives the restart; the vendor text page's record switches it off.
    std::vector<uint8_t> list = {0, 0, 0x10, 0, 0x3E, 0x0C, 'e', 'e', 'p', 'e', 'r', 's', 'o', 'v', 'r', ' ', '0', '\n'};
    ASSERT_TRUE(IsGood(send({0x15, 0x10, 0, 0, uint8_t(list.size()), 0}, DataDirection::Out, list.data(),
                            static_cast<uint32_t>(list.size()))));
    r = writeBuffer(0x04, 0, 0, {krt.begin(), krt.begin() + 8192});
    EXPECT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kPersonalityChangeRefused));
}

// The firmware updater picks the page of its "eepersovr" record from the INQUIRY data: 0x30 for
// the personalities that keep their EEPROM page there, 0x3E for the others. Each personality must
// take the record on the page the updater picks.
TEST_F(Firmware, ThePersonalityOverrideGoesThroughThePageTheUpdaterPicks) {
    for (const char* profile : {"VRK-M2", "VRK-M2/KRT", "VRK-M2/KRTX", "VRK-M2/VQ", "VRK-M2/BRIX"}) {
        SCOPED_TRACE(profile);
        emptyDrive(profile);
        std::vector<uint8_t> inq;
        ASSERT_TRUE(IsGood(readData({0x12, 0, 0, 0, 58, 0}, inq, 58)));
        inq.resize(58, 0);
        const uint8_t per = inq[41], sub = inq[42], major = inq[37];
        const bool page30 = per == 0x04 || per == 0x3C || per == 0x18 || (per == 0x17 && (inq[36] & 0xF0) == 0x80) ||
                            (per == 0x08 && sub == 0x02) || (per == 0x0C && major > 0x3B);
        std::vector<uint8_t> head;
        ASSERT_TRUE(IsGood(readData({0x1A, 0x08, 0x00, 0, 4, 0}, head, 4)));
        head.resize(4, 0);
        std::vector<uint8_t> list = {0, head[1], head[2], head[3], uint8_t(page30 ? 0x30 : 0x3E), 0x0C,
                                     'e', 'e', 'p', 'e', 'r', 's', 'o', 'v', 'r', ' ', '1', '\n'};
        EXPECT_TRUE(IsGood(writeData({0x15, 0x10, 0, 0, uint8_t(list.size()), 0}, list)));
        EXPECT_TRUE(drive().withCore([](DriveCore& c) { return c.ext<FirmwareState>().personalityOverride; }));
    }
}

TEST_F(Firmware, FaultSwitches) {
    emptyDrive();
    drive().withCore([](DriveCore& c) { firmwareSwitches(c).keepOldRevision = true; });
    ASSERT_TRUE(IsGood(download(image("VRK-M2", "M2A7", 9000))));
    expectRestart();
    EXPECT_EQ("V420", revision()) << "accepted, but back with the old revision";
    EXPECT_EQ(1u, installs());

    emptyDrive();
    drive().withCore([](DriveCore& c) { firmwareSwitches(c).refuseImages = true; });
    EXPECT_TRUE(IsCheck(download(image("VRK-M2", "M2A7", 9000)), key::kIllegalRequest,
                        asc::kInvalidFieldInParameterList));
    EXPECT_EQ(0u, installs());

    auto settings = pf::Settings::fromText("[sim]\nfirmware.refuse-images = true\n");
    makeDrive("VRK-M2", options(false, settings));
    EXPECT_TRUE(IsCheck(download(image("VRK-M2", "M2A7", 9000)), key::kIllegalRequest,
                        asc::kInvalidFieldInParameterList));
}

}  // namespace
}  // namespace simtest
