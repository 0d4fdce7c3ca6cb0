// Tape images: saved tapes reload exactly; truncated and altered images are refused.
#include <gtest/gtest.h>

#include <fstream>

#include "sim/tape_image.h"
#include "tests/sim/sim_fixture.h"

namespace {

using namespace sim;
using simtest::IsCheck;
using simtest::IsGood;
using Sim = simtest::SimTest;

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void spit(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class TapeImage : public Sim {
protected:
    void SetUp() override {
        Sim::SetUp();
        makeDrive();
        for (uint32_t i = 0; i < 20; ++i) ASSERT_TRUE(IsGood(writeVariable(40000 + i * 3 * 2, i)));
        ASSERT_TRUE(IsGood(writeFilemarks(2)));
        ASSERT_TRUE(IsGood(writeVariable(16, 99)));
        ASSERT_TRUE(IsGood(writeFilemarks(0)));
        auto c = drive().cartridge();
        c->attributes()[0x0408] = MamAttribute{0, true, {0x80}};
        c->setWriteProtected(true);
        path = tmp().file("tape.img");
        std::string error;
        ASSERT_TRUE(saveTapeImage(*c, path, &error)) << error;
    }
    std::string path;
};

TEST_F(TapeImage, ASavedTapeReloads) {
    std::string error;
    auto c = loadTapeImage(path, drive().store(), &error);
    ASSERT_TRUE(c) << error;
    EXPECT_TRUE(c->writeProtected());
    ASSERT_EQ(c->attributes().count(0x0408), 1u);
    EXPECT_EQ(c->attributes().at(0x0408).value, std::vector<uint8_t>{0x80});
    ASSERT_EQ(c->partition(0).size(), 23u);
    drive().insertCartridge(c, false);
    std::vector<uint8_t> b;
    for (uint32_t i = 0; i < 20; ++i) {
        uint32_t len = 40000 + i * 3 * 2;
        ASSERT_TRUE(IsGood(readVariable(b, len)));
        ASSERT_EQ(b, simtest::patternBlock(len, i)) << i;
    }
    EXPECT_TRUE(IsCheck(readVariable(b, 16), key::kNoSense, asc::kFilemarkDetected));
    ASSERT_TRUE(IsGood(space(1, 1)));
    ASSERT_TRUE(IsGood(readVariable(b, 16)));
    EXPECT_EQ(b, simtest::patternBlock(16, 99));
    EXPECT_TRUE(IsCheck(readVariable(b, 16), key::kBlankCheck, asc::kEndOfData));
}

TEST_F(TapeImage, TruncatedImagesAreRefused) {
    std::string bytes = slurp(path);
    for (size_t keep : {size_t(0), size_t(7), size_t(30), bytes.size() / 3, bytes.size() / 2, bytes.size() - 5,
                        bytes.size() - 1}) {
        spit(path, bytes.substr(0, keep));
        std::string error;
        EXPECT_EQ(loadTapeImage(path, drive().store(), &error), nullptr) << keep;
        EXPECT_NE(error.find("truncated"), std::string::npos) << keep << ": " << error;
    }
}

TEST_F(TapeImage, AlteredImagesAreRefused) {
    std::string bytes = slurp(path);
    size_t chunksBefore = drive().store()->chunkCount();
    for (size_t at : {size_t(3), size_t(40), bytes.size() / 2, bytes.size() - 20}) {
        std::string bad = bytes;
        bad[at] = static_cast<char>(bad[at] ^ 0x5A);
        spit(path, bad);
        std::string error;
        EXPECT_EQ(loadTapeImage(path, drive().store(), &error), nullptr) << at;
        EXPECT_FALSE(error.empty());
    }
    std::string bad = bytes;
    bad[bytes.size() / 2] ^= 0x01;
    spit(path, bad);
    std::string error;
    EXPECT_EQ(loadTapeImage(path, drive().store(), &error), nullptr);
    EXPECT_NE(error.find("checksum"), std::string::npos) << error;
    EXPECT_EQ(drive().store()->chunkCount(), chunksBefore) << "a refused image leaves nothing behind";
    spit(path, "not a tape image at all, just text");
    EXPECT_EQ(loadTapeImage(path, drive().store(), &error), nullptr);
    EXPECT_NE(error.find("not a tape image"), std::string::npos) << error;
}

TEST(TapeImageName, IsAlwaysAPlainName) {
    EXPECT_EQ(plainImageName("VS00000001"), "VS00000001");
    EXPECT_EQ(plainImageName("../../etc/passwd"), "passwd");
    EXPECT_EQ(plainImageName("C:\\tapes\\x.img"), "x.img");
    EXPECT_EQ(plainImageName(".."), "tape");
    EXPECT_EQ(plainImageName(""), "tape");
    EXPECT_EQ(plainImageName("a\nb*?c"), "abc");
    EXPECT_EQ(plainImageName("/"), "tape");
}

}  // namespace
