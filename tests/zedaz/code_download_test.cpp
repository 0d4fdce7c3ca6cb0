// The code download module at virtual drives: type-6 images sent in pieces with their modes and
// offsets, the drive's revision after, the IU piece size, short and lying image files, the unload
// with HOLD of a loaded tape, refused images, the reprogram wait and the operator's key; and the
// firmware update's road, HarnessMain with a code image.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "compliance/framework/zedaz_interface.h"
#include "platform/crt/crt_conio.h"
#include "sim/firmware_image.h"
#include "sim/vendor.h"
#include "tests/peer/tgtd.h"
#include "tests/support/fixtures.h"
#include "tests/zedaz/harness_drive_fixture.h"
#include "tests/zedaz/harness_fixture.h"
#include "zedaz/CommonHBA/TesterHBA.h"
#include "zedaz/CommonZedaz/TestCodeDownload.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"

namespace vrktest {
namespace {

// Counts the keys the module asks for; answers a carriage return.
struct CountingKeys : crt::KeySource {
    bool keyPending() override { return true; }
    int readKey() override {
        ++reads;
        return '\r';
    }
    int reads = 0;
};

class CodeDownload : public HarnessDriveFixture {
protected:
    void TearDown() override {
        crt::setKeySource(nullptr);
        HarnessDriveFixture::TearDown();
    }
    void start(const std::string& profile, bool loaded = false, const std::function<void(sim::Profile&)>& tweak = {},
               const std::string& ini = "") {
        connect(profile, tweak, loaded);
        // As a suite with the module's title sets it: no tape asked for.
        ASSERT_EQ(0, initialize(logsIni("AskUserToLoadTape=F\r\n" + ini)));
        SetCurrentTester(&tester);
        keys = std::make_shared<CountingKeys>();
        crt::setKeySource(keys);
    }
    // A code image of the drive's product, of `length` bytes in all, written to C:\fw.img.
    std::vector<uint8_t> image(const std::string& product, uint32_t length, const std::string& revision = "V999") {
        sim::FirmwareImageSpec spec;
        spec.product = product;
        spec.revision = revision;
        spec.payload = sim::firmwarePayload(length - sim::kFirmwareHeaderBytes, 3);
        return sim::makeFirmwareImage(spec);
    }
    void useFile(const std::vector<uint8_t>& bytes) {
        tmp().write("fw.img", std::string(bytes.begin(), bytes.end()));
        CodeDownloadFileName = "C:\\fw.img";
    }
    // The WRITE BUFFER CDBs the drive received.
    std::vector<std::string> writeBuffers() const {
        std::vector<std::string> out;
        for (const auto& c : cdbs())
            if (c.substr(0, 2) == "3B") out.push_back(c);
        return out;
    }
    std::string revision() {
        return drive_->withCore([](sim::DriveCore& core) { return core.identity.revision; });
    }
    static std::string wb(int mode, uint32_t offset, uint32_t length) {
        char text[40];
        std::snprintf(text, sizeof text, "3B %02X 00 %02X %02X %02X %02X %02X %02X 00", mode, offset >> 16 & 0xFF,
                      offset >> 8 & 0xFF, offset & 0xFF, length >> 16 & 0xFF, length >> 8 & 0xFF, length & 0xFF);
        return text;
    }

    TesterHBA tester;
    std::shared_ptr<CountingKeys> keys;
};

TEST_F(CodeDownload, ATypeSixImageGoesInPiecesTheLastOneSavedAndTheDriveComesBackWithItsRevision) {
    start("VRK-M2");
    useFile(image("VRK-M2", 0x100000));
    TestCodeDownload module(tester);
    ASSERT_TRUE(module.DownloadCode(false));
    const auto pieces = writeBuffers();
    ASSERT_EQ(32u, pieces.size());
    for (uint32_t i = 0; i < 31; ++i) EXPECT_EQ(wb(4, i * 0x8000, 0x8000), pieces[i]) << i;
    EXPECT_EQ(wb(5, 0xF8000, 0x8000), pieces[31]);
    EXPECT_EQ("V999", revision());
    EXPECT_TRUE(screenLog().contains("...Download complete\r\n"));
    EXPECT_TRUE(screenLog().contains("    Waiting for drive to finish reprogramming ."));
    EXPECT_EQ(0, keys->reads);
    // No tape: nothing unloaded.
    for (const auto& c : cdbs()) EXPECT_NE("1B", c.substr(0, 2));
    // The seven waits of 10 s before the reprogram wait polls.
    EXPECT_GE(elapsedSeconds(), 70.0);
}

TEST_F(CodeDownload, AnImageThatIsAWholeNumberOfPiecesEndsWithoutAZeroLengthCommand) {
    start("VRK-M2");
    // The image ends inside its file: the length word counts, the padding stays home.
    auto bytes = image("VRK-M2", 0x18000);
    bytes.resize(0x20000, 0);
    useFile(bytes);
    TestCodeDownload module(tester);
    ASSERT_TRUE(module.DownloadCode(false));
    EXPECT_EQ((std::vector<std::string>{wb(4, 0, 0x8000), wb(4, 0x8000, 0x8000), wb(5, 0x10000, 0x8000)}),
              writeBuffers());
}

TEST_F(CodeDownload, AnImageShorterThanAPieceGoesWithoutThePaddingOfItsFile) {
    start("VRK-M2");
    auto bytes = image("VRK-M2", 5000);
    bytes.resize(8192, 0);
    useFile(bytes);
    TestCodeDownload module(tester);
    ASSERT_TRUE(module.DownloadCode(false));
    EXPECT_EQ((std::vector<std::string>{wb(5, 0, 5000)}), writeBuffers());
    EXPECT_EQ("V999", revision());
}

TEST_F(CodeDownload, WithInformationUnitsThePiecesAre12252Bytes) {
    start("VRK-M2");
    useFile(image("VRK-M2", 30000));
    SupportsInformationUnits = 1;
    TestCodeDownload module(tester);
    ASSERT_TRUE(module.DownloadCode(false));
    SupportsInformationUnits = 0;
    EXPECT_EQ((std::vector<std::string>{wb(4, 0, 12252), wb(4, 12252, 12252), wb(5, 24504, 30000 - 24504)}),
              writeBuffers());
    EXPECT_EQ("V999", revision());
}

TEST_F(CodeDownload, ALoadedTapeIsUnloadedWithHoldFirst) {
    start("VRK-M2", true);
    useFile(image("VRK-M2", 0x9000));
    TestCodeDownload module(tester);
    ASSERT_TRUE(module.DownloadCode(false));
    const auto all = cdbs();
    const auto unload = std::find(all.begin(), all.end(), "1B 00 00 00 08 00");
    ASSERT_NE(all.end(), unload);
    EXPECT_LT(unload - all.begin(), std::find(all.begin(), all.end(), wb(4, 0, 0x8000)) - all.begin());
    EXPECT_TRUE(screenLog().contains("    Unloading media...Hold Set to 1..."));
    EXPECT_TRUE(screenLog().contains("Unload complete\r\n"));
    EXPECT_EQ("V999", revision());
}

TEST_F(CodeDownload, AShortTypeFourFileFailsAtItsFirstMissingPiece) {
    start("VRK-M2", false, {}, "[Zedaz CodeDownload Test Parameters]\r\nCodeDownloadDriveType=4\r\n");
    CodeDownloadDriveType = 4;
    useFile(image("VRK-M2", 0x20000));
    TestCodeDownload module(tester);
    EXPECT_FALSE(module.DownloadCode(false));
    EXPECT_EQ(4u, writeBuffers().size());
    for (const auto& c : writeBuffers()) EXPECT_EQ("3B 04", c.substr(0, 5));
    const std::string log = standardLog();
    EXPECT_NE(std::string::npos, log.find("\r\nloadbinbuf(C:\\fw.img, 0, 32768, 131072) Failed!\r\n")) << log;
    EXPECT_NE(std::string::npos, log.find("Failure at Line 374 in CommonZedaz\\TestCodeDownload\r\n"));
    EXPECT_NE(std::string::npos, log.find("Download failed\r\n"));
    EXPECT_EQ("V420", revision());
}

TEST_F(CodeDownload, ALengthWordPastTheFileSendsNoWriteBuffer) {
    start("VRK-M2");
    auto bytes = image("VRK-M2", 0x9000);
    bytes[4] = 0x00, bytes[5] = 0x00, bytes[6] = 0x90, bytes[7] = 0x01;  // one byte more than the file
    useFile(bytes);
    TestCodeDownload module(tester);
    EXPECT_FALSE(module.DownloadCode(false));
    EXPECT_TRUE(writeBuffers().empty());
    EXPECT_NE(std::string::npos, standardLog().find("Invalid code image size 36865, file 36864 bytes\r\n"));
    EXPECT_EQ("V420", revision());
}

TEST_F(CodeDownload, AZeroLengthWordSendsNoWriteBuffer) {
    start("VRK-M2");
    auto bytes = image("VRK-M2", 0x9000);
    bytes[4] = bytes[5] = bytes[6] = bytes[7] = 0;
    useFile(bytes);
    TestCodeDownload module(tester);
    EXPECT_FALSE(module.DownloadCode(false));
    EXPECT_TRUE(writeBuffers().empty());
    EXPECT_NE(std::string::npos, standardLog().find("Invalid code image size 0, file 36864 bytes\r\n"));
}

TEST_F(CodeDownload, AnImageTheDriveRefusesAtTheSavingPieceFailsAtLine388) {
    start("VRK-M2");
    auto bytes = image("VRK-M2", 0x9000);
    bytes[0x8800] ^= 0x55;  // the payload's checksum no longer holds
    useFile(bytes);
    TestCodeDownload module(tester);
    EXPECT_FALSE(module.DownloadCode(false));
    EXPECT_EQ(2u, writeBuffers().size());
    EXPECT_NE(std::string::npos, standardLog().find("Failure at Line 388 in CommonZedaz\\TestCodeDownload\r\n"));
    EXPECT_TRUE(screenLog().contains("...Download failed\r\n"));
    EXPECT_EQ("V420", revision());
}

TEST_F(CodeDownload, AnImageForAnotherProductIsRefusedAtItsFirstPiece) {
    start("VRK-M2");
    useFile(image("HVRK600", 0x9000));
    TestCodeDownload module(tester);
    EXPECT_FALSE(module.DownloadCode(false));
    EXPECT_EQ(1u, writeBuffers().size());
    EXPECT_NE(std::string::npos, standardLog().find("Failure at Line 396 in CommonZedaz\\TestCodeDownload\r\n"));
}

TEST_F(CodeDownload, TheWrongDriveTypeOrAMissingFileFailsBeforeAnyCommand) {
    start("VRK-M2");
    useFile(image("VRK-M2", 0x9000));
    CodeDownloadDriveType = 7;
    TestCodeDownload module(tester);
    EXPECT_FALSE(module.DownloadCode(false));
    EXPECT_TRUE(screenLog().contains("Invalid Drive Type: 7\r\n"));
    EXPECT_TRUE(writeBuffers().empty());
    CodeDownloadDriveType = 6;
    CodeDownloadFileName = "C:\\missing.img";
    EXPECT_FALSE(module.DownloadCode(false));
    EXPECT_TRUE(screenLog().contains("Cannot open download file C:\\missing.img\r\n"));
    EXPECT_TRUE(writeBuffers().empty());
}

// A code image that is a folder, a FIFO, a device or larger than WRITE BUFFER's 24-bit offset reaches
// is not read: it fails as an image that cannot be opened, and the next line names it with what it
// is. No command goes to the drive.
TEST_F(CodeDownload, AnImageThatIsNoImageFileIsNamedAndNotRead) {
    start("VRK-M2");
    CodeDownloadDriveType = 6;
    std::filesystem::create_directory(tmp().file("folder.img"));
    ASSERT_EQ(0, ::mkfifo(tmp().file("fifo.img").c_str(), 0600));
    std::filesystem::create_symlink("/dev/zero", tmp().file("zero.img"));
    tmp().write("big.img", "");
    std::filesystem::resize_file(tmp().file("big.img"), (1u << 24) + 1);  // sparse
    const struct {
        const char* name;
        const char* why;
    } cases[] = {{"folder.img", "is a folder, not a file"},
                 {"fifo.img", "is a FIFO (named pipe), not a file"},
                 {"zero.img", "is a device, not a file"},
                 {"big.img", "is too large (16777217 bytes; at most 16777216)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("C:\\") + c.name;
        CodeDownloadFileName = path.c_str();
        TestCodeDownload module(tester);
        bool passed = true;
        screenLog().clear();
        EXPECT_TRUE(returnsWithoutAWriter(tmp().file(c.name), [&] { passed = module.DownloadCode(false); }));
        EXPECT_FALSE(passed);
        const std::string text = screenLog().text();
        const size_t failure = text.find("Cannot open download file " + path + "\r\n");
        ASSERT_NE(failure, std::string::npos) << text;
        EXPECT_EQ(failure + ("Cannot open download file " + path + "\r\n").size(),
                  text.find("Download file " + path + " " + c.why + "\r\n"))
            << "the reason right after: " << text;
    }
    EXPECT_TRUE(writeBuffers().empty());
}

void slowReprogram(sim::Profile& p, std::chrono::seconds away) {
    sim::VendorData vd = sim::vendorData(p);
    vd.reprogramTime = away;
    p.setExt(vd);
}

TEST_F(CodeDownload, ADriveThatNeverComesBackFailsAfterTheOperatorsKey) {
    start("VRK-M2", false, [](sim::Profile& p) { slowReprogram(p, std::chrono::hours(2)); });
    useFile(image("VRK-M2", 0x9000));
    TestCodeDownload module(tester);
    EXPECT_FALSE(module.DownloadCode(false));
    EXPECT_EQ(1, keys->reads);
    EXPECT_TRUE(screenLog().contains("\r\n    When drive is done reprogramming, please press any key\r\n"));
    EXPECT_EQ(2, screenLog().count("Timeout, Waiting for Drive to reprogram"));
}

TEST_F(CodeDownload, ADriveThatComesBackAfterTheOperatorsKeyPasses) {
    // Away 250 s: past the first wait (70 s and 15 polls), inside the second.
    start("VRK-M2", false, [](sim::Profile& p) { slowReprogram(p, std::chrono::seconds(250)); });
    useFile(image("VRK-M2", 0x9000));
    TestCodeDownload module(tester);
    EXPECT_TRUE(module.DownloadCode(false));
    EXPECT_EQ(1, keys->reads);
    EXPECT_EQ(1, screenLog().count("Timeout, Waiting for Drive to reprogram"));
    EXPECT_EQ("V999", revision());
}

TEST_F(CodeDownload, TheSubtestRunsTheDownloadFromTheIni) {
    useFile({});
    start("VRK-M2", false, {},
          "[Zedaz Test Execution Parameters]\r\nCodeDownloadTestLoops=1\r\n[Zedaz CodeDownload Subtests]\r\n"
          "CodeDownloadTitle=Code Download\r\nCodeDownloadSubtest1=T,Sub 1 - Download the code image\r\n"
          "[Zedaz CodeDownload Test Parameters]\r\nCodeDownloadFileName=C:\\fw.img\r\n");
    useFile(image("VRK-M2", 0x9000));
    GetResultPrefix();
    TestCodeDownload module(tester);
    EXPECT_TRUE(module.Run());
    EXPECT_NE(std::string::npos, standardLog().find("  SUBTEST 1: PASS-- KX Download the code image\r\n"));
    EXPECT_EQ("V999", revision());
}

// ---- the firmware update's road -------------------------------------------------------------------

TEST_F(CodeDownload, HarnessMainWithACodeImageLeavesAVrkM2ReportingTheImagesRevision) {
    connect("VRK-M2");
    // The image as the image tool makes it (padded to the update algorithm's page).
    tmp().write("placeholder", "");
    const std::string out = tmp().file("M2V777.img");
    std::string said;
    ASSERT_EQ(0, peer::runProgram({binaryRoot() + "/sim/fwimage/vrk-fwimage", "make", "-p", "VRK-M2", "-r", "V777",
                                   "--payload-size", "200000", "-o", out},
                                  {}, &said))
        << said;
    EXPECT_EQ(0, runHarnessWith({"C:\\M2V777.img"}));
    EXPECT_EQ("V777", revision());
    const std::string log = standardLog();
    EXPECT_NE(std::string::npos, log.find("Loading Code with Command Line Option: No Ini File!\r\n")) << log;
    EXPECT_TRUE(screenLog().contains("...Download complete\r\n"));
    // The cartridge was held out of the way and the drive came back without it.
    EXPECT_NE(cdbs().end(), std::find(cdbs().begin(), cdbs().end(), "1B 00 00 00 08 00"));
}

}  // namespace
}  // namespace vrktest
