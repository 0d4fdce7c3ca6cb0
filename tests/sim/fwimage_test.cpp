// The firmware image format, its file forms, and the images the build makes for Wexmoor.ini.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "sim/vendor.h"
#include "tests/sim/vendor_fixture.h"

namespace simtest {
namespace {

using namespace sim;

// A pad of 0 adds nothing after the payload; any other value fills the image up to a multiple of
// it.
FirmwareImageSpec spec(size_t payload, uint32_t pad = 0) {
    return FirmwareImageSpec{"VRK-M2", "M2A7", 0, 0, firmwarePayload(payload, 1), pad};
}

TEST(FirmwareImage, RoundTripAndPadding) {
    // A 64-byte header and 10000 bytes of payload make 10064 bytes, padded to the next multiple of
    // 8192, which is 16384. The image length in the header stays 10064, so the checker has to
    // accept trailing bytes beyond it.
    auto img = makeFirmwareImage(spec(10000, 8192));
    ASSERT_EQ(16384u, img.size());
    FirmwareImageInfo i;
    ASSERT_EQ(ImageFault::None, checkFirmwareImage(img.data(), img.size(), &i));
    EXPECT_EQ("VRK-M2", i.product);
    EXPECT_EQ("M2A7", i.revision);
    EXPECT_EQ(10064u, i.imageLength);
    EXPECT_EQ(10064u, be::get32(img.data() + 4)) << "the image length is the word at offset 4";
    EXPECT_EQ(ImageFault::None, checkFirmwareImage(img.data(), i.imageLength, nullptr)) << "without its padding";
}

TEST(FirmwareImage, Faults) {
    const auto good = makeFirmwareImage(spec(5000));
    // at is the byte to damage, with size_t(-1) for none, and length is what the checker is told.
    // Bytes 0, 9 and 30 lie in the 64-byte header, and 64 + 100 is in the payload. Damage to the
    // magic or version must be reported as such and not as a bad header checksum. A length of 63
    // is one short of the header, and size - 1 cuts off the last payload byte.
    struct Case {
        size_t at;
        size_t length;
        ImageFault fault;
    } cases[] = {
        {0, good.size(), ImageFault::Magic},
        {9, good.size(), ImageFault::Version},
        {30, good.size(), ImageFault::HeaderChecksum},
        {64 + 100, good.size(), ImageFault::PayloadChecksum},
        {size_t(-1), 63, ImageFault::TooShort},
        {size_t(-1), good.size() - 1, ImageFault::TooShort},
    };
    for (const Case& c : cases) {
        auto b = good;
        if (c.at != size_t(-1)) b[c.at] ^= 0x10;
        EXPECT_EQ(c.fault, checkFirmwareImage(b.data(), c.length, nullptr)) << c.at << " " << c.length;
    }
}

TEST(FirmwareImage, ProductsAndPersonalities) {
    // INQUIRY pads the product to 16 characters with spaces, which must not count. Without a
    // closing '*' the name has to match as a whole, so "VRK-M2X" is another product.
    EXPECT_TRUE(imageFitsProduct("VRK-M2", "VRK-M2          "));
    EXPECT_FALSE(imageFitsProduct("VRK-M2", "VRK-M2X"));
    EXPECT_TRUE(imageFitsProduct("HVRK*", "HVRK600"));
    EXPECT_FALSE(imageFitsProduct("HVRK*", "VRK-P3"));
    for (Personality p : {Personality::Morvale, Personality::Krt, Personality::Krtx, Personality::Vq, Personality::Brix})
        EXPECT_EQ(p, personalityOfNumber(personalityNumber(p)));
    // 0 is the number of no personality, so the result is empty.
    EXPECT_FALSE(personalityOfNumber(0));
}

// Reads Intel HEX as Wexmoor does: data contiguous from 0 (segment * 16 + address), records that
// sum to 0, an end record without data.
std::vector<uint8_t> readHex(const std::string& text, bool* ok) {
    // On a bad record the bytes gathered so far are returned. Only an end record can set ok, so
    // text that simply runs out also counts as a failure.
    std::vector<uint8_t> out;
    uint32_t segment = 0;
    *ok = false;
    size_t i = 0;
    auto byte = [&](size_t at) { return static_cast<uint8_t>(std::stoul(text.substr(at, 2), nullptr, 16)); };
    // Offsets from the colon: count at 1, address at 3 to 6, type at 7, data from 9, then the
    // checksum, with two hex digits to a byte.
    while ((i = text.find(':', i)) != std::string::npos) {
        const uint8_t n = byte(i + 1);
        const uint16_t address = uint16_t(byte(i + 3) << 8 | byte(i + 5));
        const uint8_t type = byte(i + 7);
        // The sum covers every byte of the record including its checksum, and its low byte must be
        // 0. The end record 00 00 00 01 FF adds up to 0x100 and passes.
        unsigned sum = n + (address >> 8) + (address & 0xFF) + type;
        std::vector<uint8_t> data;
        for (size_t k = 0; k < n; ++k) data.push_back(byte(i + 9 + 2 * k));
        for (uint8_t b : data) sum += b;
        sum += byte(i + 9 + 2 * n);
        if (sum & 0xFF) return out;
        if (type == 1) {
            *ok = n == 0;
            return out;
        }
        // A type 2 record sets the base for the data records after it: segment 0x1000 puts address
        // 0 at 0x1000 * 16 = 65536.
        if (type == 2) segment = uint32_t(data[0]) << 8 | data[1];
        if (type == 0) {
            // Data must continue exactly where the last record ended; a gap or an overlap stops
            // the reading with ok still false.
            if (segment * 16 + address != out.size()) return out;
            out.insert(out.end(), data.begin(), data.end());
        }
        // 11 is the colon plus two digits each for count, type and checksum and four for the
        // address. The next find skips the line end.
        i += 11 + 2 * n;
    }
    return out;
}

TEST(FirmwareImage, IntelHexAndDataHeaderForms) {
    // 100 bytes fit in 16-bit addresses, 70000 pass 64 KiB and so need a segment record, and
    // 0x100000 is the largest size accepted.
    for (size_t n : {size_t(100), size_t(70000), size_t(0x100000)}) {
        std::vector<uint8_t> b = firmwarePayload(n, 5);
        bool ok = false;
        EXPECT_EQ(b, readHex(toIntelHex(b), &ok)) << n;
        EXPECT_TRUE(ok) << n;
    }
    EXPECT_EQ("", toIntelHex(std::vector<uint8_t>(0x100001, 0))) << "segment addresses end at 1 MiB";
    const auto img = makeFirmwareImage(spec(3000));
    // The header goes in front of the image and leaves the image itself unchanged. Of the header
    // only the first 22 bytes are compared: four binary ones and the text after them.
    const auto frm = withDataHeader(img);
    ASSERT_EQ(kDataHeaderBytes + img.size(), frm.size());
    EXPECT_EQ((std::vector<uint8_t>{0xDE, 0xAD, 0xBE, 0xEF, '@', '(', '#', ')', 'D', 'a', 't', 'a', ' ', 'H', 'd', 'r',
                                    ' ', 'A', '.', '0', '2', '.'}),
              std::vector<uint8_t>(frm.begin(), frm.begin() + 22));
    EXPECT_EQ(img, std::vector<uint8_t>(frm.begin() + kDataHeaderBytes, frm.end()));
}

// ---- the images Wexmoor.ini names -------------------------------------------------------------------

std::map<std::string, std::map<std::string, std::string>> readIni(const std::string& path) {
    std::map<std::string, std::map<std::string, std::string>> out;
    // A file that cannot be opened gives an empty map and no error, so callers have to notice
    // missing sections themselves.
    std::ifstream f(path);
    std::string line, section;
    while (std::getline(f, line)) {
        // getline leaves the carriage return of a CRLF file in place; kept, it would end up in
        // every value and spoil the comparisons.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            // The search starts counting at the '[', so for "[HVRK]" the ']' is at 5 and the name
            // is 4 characters long.
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        const size_t eq = line.find('=');
        // The split is at the first '=', so a value may contain more of them. Nothing is trimmed,
        // and a repeated key keeps its last value.
        if (eq != std::string::npos) out[section][line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

class WexmoorImages : public VendorTest {};

TEST_F(WexmoorImages, EveryAutoFileIsMadeAndUpdatesItsDrive) {
    const char* src = std::getenv("VRK_TEST_SOURCE_ROOT");
    const char* bin = std::getenv("VRK_TEST_BINARY_ROOT");
    // Both must be set, since a std::string cannot be built from a null pointer.
    ASSERT_TRUE(src && bin);
    const auto ini = readIni(std::string(src) + "/data/Wexmoor.ini");
    // The drive each section updates in this test, and the page size and form of its algorithm.
    const std::map<std::string, std::string> drives = {
        {"VRK-M2", "VRK-M2"}, {"VRK-P3", "VRK-P3"}, {"VRK-TQ160", "VRK TQ160"}, {"HVRK", "HVRK320"}};
    int checked = 0;
    for (const auto& [section, keys] : ini) {
        auto file = keys.find("AutoFileName");
        if (file == keys.end()) continue;
        SCOPED_TRACE(section);
        ASSERT_TRUE(drives.count(section)) << "a section this test does not know";
        const std::string alg = keys.at("UpdateAlgorithm");
        const uint32_t page = alg == "morvale_vrk" ? 4096 : 8192;
        // morvale_vrktq_8k puts mode 5 on its last page of data. The other algorithms send all
        // pages with mode 4 and finish with an empty mode 5 command.
        const bool closingZeroLength = alg != "morvale_vrktq_8k";
        const uint8_t bufferId = alg == "morvale_vrktq_8k" ? 0x03 : 0x00;

        std::ifstream f(std::string(bin) + "/data/firmware/" + file->second, std::ios::binary);
        ASSERT_TRUE(f) << file->second;
        std::vector<uint8_t> img((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        EXPECT_EQ(0u, img.size() % page) << "the algorithm's page size";
        FirmwareImageInfo info;
        ASSERT_EQ(ImageFault::None, checkFirmwareImage(img.data(), img.size(), &info));
        EXPECT_EQ(keys.at("AutoFileVersion"), info.revision);
        // The product of InquiryStd ("Tape:" vendor(8) product(16) revision(4)), without its wildcards.
        std::string product = keys.at("InquiryStd").substr(5 + 8, 16);
        // If the field were all '?', find_last_not_of would return npos, and npos + 1 wraps to 0,
        // leaving an empty product.
        product = product.substr(0, product.find_last_not_of('?') + 1);
        std::string imageProduct = info.product;
        // The image marks its wildcard with one closing '*', so "HVRK*" is compared as "HVRK".
        if (!imageProduct.empty() && imageProduct.back() == '*') imageProduct.pop_back();
        EXPECT_EQ(product, imageProduct);

        // The update as the algorithm sends it.
        makeDrive(drives.at(section), options(false));
        for (size_t at = 0; at < img.size(); at += page) {
            const bool last = !closingZeroLength && at + page >= img.size();
            ASSERT_TRUE(IsGood(writeBuffer(last ? 0x05 : 0x04, bufferId, static_cast<uint32_t>(at),
                                           {img.begin() + at, img.begin() + at + page})));
        }
        if (closingZeroLength) {
            // The offset is the image size, directly after the last piece sent.
            ASSERT_TRUE(IsGood(writeBuffer(0x05, bufferId, static_cast<uint32_t>(img.size()), {})));
        }
        // The wait outlasts the restart. The two unit attentions then come one per command, power
        // on first.
        clock().sleepFor(std::chrono::seconds(90));
        EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, asc::kPowerOnOccurred));
        EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, asc::kMicrocodeChanged));
        EXPECT_EQ(keys.at("AutoFileVersion"), revision());
        ++checked;
    }
    // This catches an ini file that was missing or lost a section, where the loop would otherwise
    // pass after checking too little.
    EXPECT_EQ(4, checked);
}

TEST_F(WexmoorImages, TheTestImagesOfTheManifest) {
    const char* bin = std::getenv("VRK_TEST_BINARY_ROOT");
    ASSERT_TRUE(bin);
    const std::string dir = std::string(bin) + "/data/firmware/";
    auto read = [&](const std::string& name) {
        std::ifstream f(dir + name, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    };
    const auto bad = read("VRKM2BAD.IMG");
    // A file that cannot be opened reads as empty, so this tells a missing file from a damaged
    // one.
    ASSERT_FALSE(bad.empty());
    // The header of this image is intact; only its payload does not match.
    EXPECT_EQ(ImageFault::PayloadChecksum, checkFirmwareImage(bad.data(), bad.size(), nullptr));
    const auto krt = read("VRKM2KRT.IMG");
    FirmwareImageInfo info;
    ASSERT_EQ(ImageFault::None, checkFirmwareImage(krt.data(), krt.size(), &info));
    EXPECT_EQ(personalityNumber(Personality::Krt), info.personality);
    const auto frm = read("VRKM2A7.FRM");
    // The header size is subtracted from the file size below, and an unsigned result would wrap
    // for a shorter file.
    ASSERT_GT(frm.size(), kDataHeaderBytes);
    EXPECT_EQ(ImageFault::None, checkFirmwareImage(frm.data() + kDataHeaderBytes, frm.size() - kDataHeaderBytes, nullptr));
    const auto hexFile = read("VRKM2A7.HEX");
    bool ok = false;
    const auto fromHex = readHex(std::string(hexFile.begin(), hexFile.end()), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ImageFault::None, checkFirmwareImage(fromHex.data(), fromHex.size(), nullptr));
}

}  // namespace
}  // namespace simtest
