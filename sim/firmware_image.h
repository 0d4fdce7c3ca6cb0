// The firmware image format of the virtual drive ("VRKF"), and the file forms the image tool
// (sim/fwimage, vrk-fwimage) writes it in. sim/README.md describes the layout.
//
//   offset  size  field
//   0       4     magic "VRKF"
//   4       4     image length: header and payload, the bytes a download must send (big-endian)
//   8       2     format version, 1
//   10      2     header length, 64
//   12      16    product identification the image is for, blank padded; a last '*' makes it a
//                 prefix ("HVRK*" fits every HVRK drive)
//   28      4     firmware revision the drive reports after installing the image
//   32      1     personality: 0 any (the drive keeps its own), 1 MORVALE, 2 KRT, 3 KRTX, 4 VQ, 5 BRIX
//   33      1     flags: bit 0 the image carries boot monitor code too
//   34      2     0
//   36      4     payload length
//   40      4     CRC-32 of the payload
//   44      16    0
//   60      4     CRC-32 of bytes 0 to 59
//   64      ...   payload; anything after the image length (padding to a page size) is ignored
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/profile.h"

namespace sim {

inline constexpr size_t kFirmwareHeaderBytes = 64;
inline constexpr uint16_t kFirmwareFormatVersion = 1;
inline constexpr uint8_t kFirmwareFlagBootMonitor = 0x01;

struct FirmwareImageInfo {
    std::string product;   // trailing blanks removed
    std::string revision;  // 4 characters
    uint8_t personality = 0;
    uint8_t flags = 0;
    uint32_t imageLength = 0;
    uint32_t payloadLength = 0;
    uint32_t payloadCrc = 0;
};

enum class ImageFault : uint8_t {
    None,
    TooShort,        // fewer bytes than the header, or than the image length says
    Magic,
    Version,         // unknown format version or header length
    HeaderChecksum,
    Length,          // the image length is not header + payload
    PayloadChecksum,
};
const char* imageFaultText(ImageFault f);

// Checks the header in the first `n` bytes (at least kFirmwareHeaderBytes).
ImageFault readFirmwareHeader(const uint8_t* data, size_t n, FirmwareImageInfo* out);
// Checks the header and the payload of a whole image (n may exceed the image length: padding).
ImageFault checkFirmwareImage(const uint8_t* data, size_t n, FirmwareImageInfo* out);

// The personality number of the header and back (0: any).
uint8_t personalityNumber(Personality p);
std::optional<Personality> personalityOfNumber(uint8_t n);
// Whether an image made for `imageProduct` fits a drive reporting `driveProduct`.
bool imageFitsProduct(const std::string& imageProduct, const std::string& driveProduct);

struct FirmwareImageSpec {
    std::string product;
    std::string revision;
    uint8_t personality = 0;
    uint8_t flags = 0;
    std::vector<uint8_t> payload;
    uint32_t padTo = 0;  // the file grows with zero bytes to a multiple of this (0: none)
};

// The image bytes of a spec (padding included). The product is cut to 16 bytes and the revision
// to 4; a shorter revision is padded with blanks.
std::vector<uint8_t> makeFirmwareImage(const FirmwareImageSpec& spec);
// A payload of n bytes that looks like code, the same for the same seed.
std::vector<uint8_t> firmwarePayload(size_t n, uint32_t seed);

// File forms for the tools that read images in other shapes: Intel HEX records (16 data bytes a
// record, extended segment address records past 64 KiB, an end record) and a file behind the
// 1088-byte data header (DE AD BE EF "@(#)Data Hdr A.02." then zeros). Segment addresses reach
// 1 MiB: a longer image has no HEX form (empty text).
inline constexpr size_t kIntelHexMaxBytes = 0x100000;
std::string toIntelHex(const std::vector<uint8_t>& bytes);
inline constexpr size_t kDataHeaderBytes = 1088;
std::vector<uint8_t> withDataHeader(const std::vector<uint8_t>& bytes);

}  // namespace sim
