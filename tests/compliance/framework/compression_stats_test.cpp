// The compression statistics against data-compression log pages as a drive might report them:
// consistent, at and past the tolerance, with nothing moved, with a parameter missing, with nonsense.
// The pages are answered in front of the virtual drive.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "compliance/framework/utilities.h"
#include "tests/compliance/framework/utilities_fixture.h"

namespace {

using vrktest::UtilitiesFixture;

// Page 0x32 as 80 bytes: ratios (parameters 0 and 1, two bytes), then megabytes and bytes to the
// host, read from tape, from the host and written to tape (parameters 2 to 9, four bytes).
struct Page {
    ui16 readRatio = 0, writeRatio = 0;
    std::array<ui32, 8> amounts{};  // mbToHost, bToHost, mbReadTape, bReadTape, mbFromHost, bFromHost, mbToTape, bToTape
    int missingCode = -1;           // a parameter whose code is not where it belongs

    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> p = {0x32, 0, 0, 76};
        auto param = [&](ui16 code, ui32 value, int length) {
            p.push_back(0);
            p.push_back(static_cast<uint8_t>(code == missingCode ? 0x7F : code));
            p.push_back(0x60);
            p.push_back(static_cast<uint8_t>(length));
            for (int i = length - 1; i >= 0; --i) p.push_back(static_cast<uint8_t>(value >> (8 * i)));
        };
        param(0, readRatio, 2);
        param(1, writeRatio, 2);
        for (ui16 n = 0; n < 8; ++n) param(static_cast<ui16>(n + 2), amounts[n], 4);
        return p;
    }
};

class CompressionStatsTest : public UtilitiesFixture {
protected:
    void SetUp() override {
        UtilitiesFixture::SetUp();
        connect();
        drive_->setAnswer([this](const sim::ScsiRequest& r, sim::ScsiResult& res) {
            if (r.cdb[0] != 0x4D || (r.cdb[2] & 0x3F) != 0x32) return false;
            auto b = page_.bytes();
            if (answered_ < b.size()) b.resize(answered_);
            res.transferred = std::min<uint32_t>(static_cast<uint32_t>(b.size()), r.transferLength);
            std::memcpy(r.data, b.data(), res.transferred);
            return true;
        });
    }
    bool logged(const std::string& line) { return log().contains(line + "\n"); }
    Page page_;
    size_t answered_ = 80;  // the bytes of the page the drive returns
    utilities u_;
};

struct RatioCase {
    const char* name;
    ui16 readRatio;
    std::array<ui32, 8> amounts;
    i16 result;
    std::vector<std::string> lines;
};

TEST_F(CompressionStatsTest, ReadRatioAgainstTheCounters) {
    const ui32 mb = 1;
    const std::vector<RatioCase> cases = {
        {"consistent", 200, {100 * mb, 0, 50 * mb, 0, 0, 0, 0, 0}, 0, {" - Read compression ratio = 2.000000"}},
        {"at the tolerance", 210, {100, 0, 50, 0, 0, 0, 0, 0}, 0, {}},
        {"past the tolerance", 211, {100, 0, 50, 0, 0, 0, 0, 0}, 1,
         {" - Read compression ratio > 5 percent in error", " - Allowed percentage error = 10",
          " - Reported read comp. ratio = 211", " - Calculated read comp. ratio = 200"}},
        {"below by the tolerance", 190, {100, 0, 50, 0, 0, 0, 0, 0}, 0, {}},
        {"bytes below a megabyte count", 150, {1, 0x80000, 1, 0, 0, 0, 0, 0}, 0, {}},
        {"nothing read from tape, ratio 0", 0, {0, 0, 0, 0, 0, 0, 0, 0}, 0,
         {" - Possible divide by zero for read comp."}},
        {"nothing read from tape, ratio reported", 5, {0, 0, 0, 0, 0, 0, 0, 0}, 1,
         {" - Possible divide by zero for read comp.", " - But, read comp. ratio != 0"}},
        {"nothing sent to the host: tolerance of 1", 1, {0, 0, 10, 0, 0, 0, 0, 0}, 0, {}},
        {"nothing sent to the host, ratio 2", 2, {0, 0, 10, 0, 0, 0, 0, 0}, 1,
         {" - Allowed percentage error = 1", " - Calculated read comp. ratio = 0"}},
        {"a ratio past 32 bits", 100, {0xFFFFFFFF, 0, 0, 1, 0, 0, 0, 0}, 1,
         {" - Calculated read comp. ratio = -1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page_.readRatio = c.readRatio;
        page_.amounts = c.amounts;
        log().clear();
        CompressionStats s{};
        EXPECT_EQ(c.result, u_.GetCompressionStats(&s, 1));
        for (const auto& line : c.lines) EXPECT_TRUE(logged(line)) << line << "\n" << log().text();
        EXPECT_EQ(c.result ? " - Failed retrieving present compression stats\n"
                           : " - Passed retrieving present compression stats\n",
                  log().lines().back());
        EXPECT_FALSE(log().contains("Processing Failed Test"));
    }
}

TEST_F(CompressionStatsTest, FieldsAndLinesOfThePage) {
    page_.readRatio = 162;  // 3.25 MB to the host from 2 MB of tape
    page_.writeRatio = 250;
    page_.amounts = {3, 0x40000, 2, 0, 5, 0x80000, 2, 0x20000};
    CompressionStats s{};
    EXPECT_EQ(0, u_.GetCompressionStats(&s, 1)) << log().text();
    EXPECT_EQ(162u, s.readRatio);
    EXPECT_EQ(250u, s.writeRatio);
    EXPECT_EQ(3u, s.mbytesToHost);
    EXPECT_EQ(0x40000u, s.bytesToHost);
    EXPECT_EQ(2u, s.mbytesWrittenToTape);
    EXPECT_EQ(0x20000u, s.bytesWrittenToTape);
    EXPECT_TRUE(logged(" - Write compression ratio = 2.500000"));
    EXPECT_TRUE(logged(" - Bytes xfer'd to host = 262144"));
    EXPECT_TRUE(logged(" - Gbytes xfer'd to host = 0.003174"));
    EXPECT_TRUE(logged(" - Mbytes written to tape = 2"));
    const auto sent = drive_->received().back().cdb;
    EXPECT_EQ((std::vector<uint8_t>{0x4D, 0, 0x72, 0, 0, 0, 0, 0, 80, 0}), sent);
}

TEST_F(CompressionStatsTest, WriteRatioIsCheckedToo) {
    page_.writeRatio = 400;
    page_.amounts = {0, 0, 0, 0, 30, 0, 10, 0};
    EXPECT_EQ(1, u_.GetCompressionStats(nullptr, 1));
    EXPECT_TRUE(logged(" - Possible divide by zero for read comp."));
    EXPECT_TRUE(logged(" - Write compression ratio > 5 percent in error"));
    EXPECT_TRUE(logged(" - Calculated write comp. ratio = 300"));
    log().clear();
    EXPECT_EQ(0, u_.GetCompressionStats(nullptr, 0));  // no check asked for
}

// The tests that keep the statistics as ten values get them in the page's order.
TEST_F(CompressionStatsTest, AsTenValues) {
    page_.readRatio = 162;
    page_.writeRatio = 250;
    page_.amounts = {3, 0x40000, 2, 0, 5, 0x80000, 2, 0x20000};
    ui32 values[10] = {};
    EXPECT_EQ(0, u_.GetCompressionStats(values, 1)) << log().text();
    const std::vector<ui32> expected = {162, 250, 3, 0x40000, 2, 0, 5, 0x80000, 2, 0x20000};
    EXPECT_EQ(expected, std::vector<ui32>(values, values + 10));
    // A page that cannot be read leaves the values as they were.
    page_.missingCode = 0;
    ui32 kept[10] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_EQ(1, u_.GetCompressionStats(kept, 0));
    EXPECT_EQ(std::vector<ui32>(10, 7), std::vector<ui32>(kept, kept + 10));
}

TEST_F(CompressionStatsTest, ParameterNotInItsPlace) {
    page_.missingCode = 3;
    CompressionStats s{};
    EXPECT_EQ(1, u_.GetCompressionStats(&s, 0));
    EXPECT_TRUE(logged(" - Param code 0x03 not found at address 0x0019"));
    EXPECT_FALSE(logged(" - Mbytes read from tape = 0"));
}

// A drive that returns only part of the page: the parameters it left out are missing, although an
// earlier whole answer still lies at their places in the read buffer.
TEST_F(CompressionStatsTest, ParametersPastAShortAnswerAreMissing) {
    page_.readRatio = 100;
    page_.writeRatio = 100;
    page_.amounts = {1, 0, 1, 0, 1, 0, 1, 0};
    ASSERT_EQ(0, u_.GetCompressionStats(nullptr, 1)) << log().text();
    answered_ = 40;  // parameters 0 to 4
    page_.amounts = {9, 0, 9, 0, 9, 0, 9, 0};
    log().clear();
    CompressionStats s{};
    EXPECT_EQ(1, u_.GetCompressionStats(&s, 1));
    EXPECT_TRUE(logged(" - Param code 0x05 not found at address 0x0029")) << log().text();
    EXPECT_TRUE(logged(" - Failed retrieving present compression stats"));
    EXPECT_EQ(0u, s.mbytesToHost);  // the record is not filled
    // Cut inside a parameter's value: that parameter is missing too.
    answered_ = 30;
    log().clear();
    EXPECT_EQ(1, u_.GetCompressionStats(nullptr, 0));
    EXPECT_TRUE(logged(" - Param code 0x03 not found at address 0x0019")) << log().text();
}

}  // namespace
