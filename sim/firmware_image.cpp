/*
 * Writes firmware images, checks them and converts their bytes to two other file forms.
 * makeFirmwareImage() lays the header out by the order of its writes, and readFirmwareHeader()
 * reads the same fields at fixed offsets, so the two must change together. checkFirmwareImage()
 * builds on the header check and adds the payload. The functions share no mutable state.
 */
#include "sim/firmware_image.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "sim/bytes.h"

namespace sim {

namespace {

constexpr uint8_t kMagic[4] = {'V', 'R', 'K', 'F'};

// An empty payload may come with a null pointer; zlib then returns 0, which is also the CRC-32 of
// no bytes.
uint32_t crc(const uint8_t* p, size_t n) {
    uLong c = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB a call; images are far smaller.
    return static_cast<uint32_t>(crc32(c, p, static_cast<uInt>(n)));
}

// Cuts blanks and zero bytes from the right end; those inside the text stay.
std::string field(const uint8_t* p, size_t n) {
    std::string s(reinterpret_cast<const char*>(p), n);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

}  // namespace

const char* imageFaultText(ImageFault f) {
    switch (f) {
        case ImageFault::None: return "image is sound";
        case ImageFault::TooShort: return "image is shorter than its header says";
        case ImageFault::Magic: return "not a VRK firmware image (bad magic)";
        case ImageFault::Version: return "unknown image format version";
        case ImageFault::HeaderChecksum: return "header checksum does not match";
        case ImageFault::Length: return "image length does not match the payload length";
        case ImageFault::PayloadChecksum: return "payload checksum does not match";
    }
    return "?";
}

// The size test comes first because the later reads go up to byte 63. Magic and version precede
// the checksum, so a foreign file or another format is reported as such. The image length is not
// compared with n, so the first 64 bytes are enough. out may be null and is written on success
// alone.
ImageFault readFirmwareHeader(const uint8_t* d, size_t n, FirmwareImageInfo* out) {
    if (n < kFirmwareHeaderBytes) return ImageFault::TooShort;
    if (!std::equal(std::begin(kMagic), std::end(kMagic), d)) return ImageFault::Magic;
    if (be::get16(d + 8) != kFirmwareFormatVersion || be::get16(d + 10) != kFirmwareHeaderBytes)
        return ImageFault::Version;
    if (crc(d, 60) != be::get32(d + 60)) return ImageFault::HeaderChecksum;
    FirmwareImageInfo i;
    i.imageLength = be::get32(d + 4);
    i.product = field(d + 12, 16);
    // Unlike the product, the revision keeps its trailing blanks and so stays 4 characters long.
    i.revision = std::string(reinterpret_cast<const char*>(d + 28), 4);
    i.personality = d[32];
    i.flags = d[33];
    i.payloadLength = be::get32(d + 36);
    i.payloadCrc = be::get32(d + 40);
    // The sum needs 64 bits: a payload length of 0xFFFFFFF0 plus 64 would wrap to 0x30 in 32 bits
    // and could match a small image length.
    if (uint64_t(i.payloadLength) + kFirmwareHeaderBytes != i.imageLength) return ImageFault::Length;
    if (out) *out = i;
    return ImageFault::None;
}

ImageFault checkFirmwareImage(const uint8_t* d, size_t n, FirmwareImageInfo* out) {
    FirmwareImageInfo i;
    if (ImageFault f = readFirmwareHeader(d, n, &i); f != ImageFault::None) return f;
    // The header check has tied the image length to 64 plus the payload length, so this test also
    // keeps the payload CRC inside the n bytes.
    if (n < i.imageLength) return ImageFault::TooShort;
    if (crc(d + kFirmwareHeaderBytes, i.payloadLength) != i.payloadCrc) return ImageFault::PayloadChecksum;
    if (out) *out = i;
    return ImageFault::None;
}

// These numbers are stored in byte 32 of an image, so changing one alters the meaning of existing
// images.
uint8_t personalityNumber(Personality p) {
    switch (p) {
        case Personality::Morvale: return 1;
        case Personality::Krt: return 2;
        case Personality::Krtx: return 3;
        case Personality::Vq: return 4;
        case Personality::Brix: return 5;
    }
    return 0;
}

// Searches by personalityNumber(), which keeps the mapping in one switch. A new personality must
// also join this list; 0 and unknown numbers give nullopt.
std::optional<Personality> personalityOfNumber(uint8_t n) {
    for (Personality p : {Personality::Morvale, Personality::Krt, Personality::Krtx, Personality::Vq, Personality::Brix})
        if (personalityNumber(p) == n) return p;
    return std::nullopt;
}

bool imageFitsProduct(const std::string& imageProduct, const std::string& driveProduct) {
    std::string drive = driveProduct;
    while (!drive.empty() && drive.back() == ' ') drive.pop_back();
    // "HVRK*" leaves the prefix "HVRK". A drive name shorter than the prefix does not match, and a
    // lone "*" fits any drive.
    if (!imageProduct.empty() && imageProduct.back() == '*') {
        std::string prefix = imageProduct.substr(0, imageProduct.size() - 1);
        return drive.compare(0, prefix.size(), prefix) == 0;
    }
    return imageProduct == drive;
}

std::vector<uint8_t> makeFirmwareImage(const FirmwareImageSpec& spec) {
    be::Writer w;
    w.bytes(kMagic, 4);
    w.u32(static_cast<uint32_t>(kFirmwareHeaderBytes + spec.payload.size()));
    w.u16(kFirmwareFormatVersion);
    w.u16(kFirmwareHeaderBytes);
    w.text(spec.product, 16);
    w.text(spec.revision, 4);
    w.u8(spec.personality);
    w.u8(spec.flags);
    w.zeros(2);
    w.u32(static_cast<uint32_t>(spec.payload.size()));
    w.u32(crc(spec.payload.data(), spec.payload.size()));
    w.zeros(16);
    // This must follow the first 60 bytes, which it covers, including the payload CRC.
    w.u32(crc(w.buffer().data(), 60));
    w.bytes(spec.payload.data(), spec.payload.size());
    std::vector<uint8_t> b = std::move(w.buffer());
    // With padTo = 512, 1000 bytes grow to (1 + 1) * 512 = 1024, and an exact multiple stays as it
    // is. The length fields are already written and do not count the padding.
    if (spec.padTo > 1 && b.size() % spec.padTo) b.resize((b.size() / spec.padTo + 1) * spec.padTo, 0);
    return b;
}

std::vector<uint8_t> firmwarePayload(size_t n, uint32_t seed) {
    // Instruction-like words from a linear congruential sequence, with a text banner now and then
    // as real code images have.
    std::vector<uint8_t> b(n);
    uint32_t x = seed * 2654435761u + 1;
    static const char kBanner[] = "(c) Morvale VRK controller code ";
    for (size_t i = 0; i < n; ++i) {
        // The banner opens each 4096-byte block, without its terminating zero, and the sequence
        // does not advance under it.
        if (i % 4096 < sizeof kBanner - 1) {
            b[i] = static_cast<uint8_t>(kBanner[i % 4096]);
            continue;
        }
        x = x * 1103515245u + 12345u;
        // Takes bits 16 to 23, since the low bits of such a sequence repeat after short periods.
        b[i] = static_cast<uint8_t>(x >> 16);
    }
    return b;
}

std::string toIntelHex(const std::vector<uint8_t>& bytes) {
    std::string out;
    if (bytes.size() > kIntelHexMaxBytes) return out;
    char line[80];
    auto record = [&](uint8_t type, uint16_t address, const uint8_t* data, size_t n) {
        unsigned sum = unsigned(n) + (address >> 8) + (address & 0xFF) + type;
        int k = std::snprintf(line, sizeof line, ":%02X%04X%02X", unsigned(n), unsigned(address), unsigned(type));
        out.append(line, static_cast<size_t>(k));
        for (size_t i = 0; i < n; ++i) {
            sum += data[i];
            k = std::snprintf(line, sizeof line, "%02X", unsigned(data[i]));
            out.append(line, static_cast<size_t>(k));
        }
        // The checksum makes all bytes of a record add up to 0 modulo 256. The end record sums to
        // 1, giving FF and the line ":00000001FF". The outer mask turns 0x100 into 00 when the low
        // byte of the sum is 0.
        k = std::snprintf(line, sizeof line, "%02X\r\n", unsigned((0x100 - (sum & 0xFF)) & 0xFF));
        out.append(line, static_cast<size_t>(k));
    };
    for (size_t at = 0; at < bytes.size(); at += 16) {
        // Steps of 16 divide 64 KiB evenly, so no data record crosses a segment boundary. At
        // offset 0x10000 the segment is 0x1000; the first 64 KiB need no such record, as the base
        // starts at 0.
        if (at % 0x10000 == 0 && at) {
            // The next 64 KiB: segment = offset / 16, so that segment * 16 + address = offset.
            const uint16_t segment = static_cast<uint16_t>(at >> 4);
            const uint8_t s[2] = {uint8_t(segment >> 8), uint8_t(segment)};
            record(0x02, 0, s, 2);
        }
        record(0x00, static_cast<uint16_t>(at & 0xFFFF), bytes.data() + at, std::min<size_t>(16, bytes.size() - at));
    }
    // Empty input still gets this end record, which tells it apart from the empty text of an image
    // that is too long.
    record(0x01, 0, nullptr, 0);
    return out;
}

std::vector<uint8_t> withDataHeader(const std::vector<uint8_t>& bytes) {
    static const uint8_t kHead[22] = {0xDE, 0xAD, 0xBE, 0xEF, '@', '(', '#', ')', 'D', 'a', 't',
                                      'a',  ' ',  'H',  'd',  'r', ' ', 'A', '.', '0', '2', '.'};
    std::vector<uint8_t> b(kDataHeaderBytes + bytes.size(), 0);
    std::copy(std::begin(kHead), std::end(kHead), b.begin());
    // An empty vector may return a null data(), which memcpy must not be given even for 0 bytes.
    if (!bytes.empty()) std::memcpy(b.data() + kDataHeaderBytes, bytes.data(), bytes.size());
    return b;
}

}  // namespace sim
