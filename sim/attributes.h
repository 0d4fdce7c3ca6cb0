// The medium auxiliary memory (MAM) of the cartridges and the attribute commands: READ ATTRIBUTE
// (0x8C) and WRITE ATTRIBUTE (0x8D), and the 12-byte vendor commands 0xCC (read) and 0xCD (write)
// with the same functions, plus the WORM rules of the writing commands.
//
// The attributes live in Cartridge::attributes() (they survive unloads and tape images): the drive
// fills the missing ones when a cartridge is first loaded, keeps the load history and the
// lifetime counters when it leaves, and computes the rest (remaining capacity, the counters of the
// current load) when they are read. A cartridge becomes a WORM cartridge when MEDIUM TYPE (0x0408)
// is written with 0x80.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/medium.h"
#include "sim/profile.h"

namespace sim {

// One attribute of the drive's table: identifier, header byte (bit 7 read only, bits 0-1 format:
// 0 binary, 1 ASCII, 2 text) and value length.
struct AttributeDesc {
    uint16_t id = 0;
    uint8_t header = 0;
    uint16_t length = 0;
    bool readOnly() const { return header & 0x80; }
};

// Profile data of the attribute commands.
struct AttributeData {
    std::vector<AttributeDesc> table;  // ascending identifiers
    uint32_t maxCapacityMb = 160000;   // MAXIMUM CAPACITY IN PARTITION
    uint32_t mediumLength = 1700;      // MEDIUM LENGTH, metres
    uint32_t mediumWidth = 127;        // MEDIUM WIDTH, tenths of a millimetre
    // READ ATTRIBUTE's refusals of a non-zero volume or partition number point at bit 7 of their
    // byte (sense bytes CF 00 05) on the VRK-M2 and older drives, at the byte alone (C0 00 05) on
    // VRK-P3; WRITE ATTRIBUTE's point at bit 7 on every drive.
    bool volumeBitPointer = true;
    // READ/WRITE ATTRIBUTE (0x8C/0x8D) carry the sense-key-specific bytes over SCSI; over SATA
    // they do not, and the vendor commands 0xCC/0xCD never do.
    bool fieldPointers = true;
    // Over SATA the vendor write 0xCD refuses an odd parameter list length too short to hold one
    // attribute as an invalid CDB field (5/24/00); longer odd lists lose their last byte on the
    // bus and end as truncated lists (5/1A/00), as they do for WRITE ATTRIBUTE.
    bool vendorOddShortListIsCdbError = false;
    const AttributeDesc* find(uint16_t id) const;
};

// Attribute identifiers the drive itself keeps or reads.
namespace mam {
inline constexpr uint16_t kRemainingCapacity = 0x0000;
inline constexpr uint16_t kMaximumCapacity = 0x0001;
inline constexpr uint16_t kTapeAlertFlags = 0x0002;
inline constexpr uint16_t kLoadCount = 0x0003;
inline constexpr uint16_t kInitializationCount = 0x0007;
inline constexpr uint16_t kDeviceAtLastLoad = 0x020A;  // to 0x020D: the three loads before
inline constexpr uint16_t kMbWrittenInLife = 0x0220;
inline constexpr uint16_t kMbReadInLife = 0x0221;
inline constexpr uint16_t kMediumUsageHistory = 0x0340;
inline constexpr uint16_t kPartitionUsageHistory = 0x0341;
inline constexpr uint16_t kMediumType = 0x0408;
inline constexpr uint8_t kWormMediumType = 0x80;
// Not an attribute the drive reports: the first object of the corrupted part of a tampered WORM
// cartridge (8 bytes), kept with the cartridge's attributes.
inline constexpr uint16_t kTamperedFrom = 0xFF01;
}  // namespace mam

void addAttributeProfileData(Profile& p);

// Makes a cartridge a WORM cartridge, as WRITE ATTRIBUTE of MEDIUM TYPE 0x80 does.
void makeWorm(Cartridge& c);
// Makes a cartridge a tampered WORM cartridge: a filemark at BOP, then `goodBlocks` data blocks of
// 65,536 bytes that read back, then `badBlocks` blocks in the corrupted part: a READ there ends
// with 3/11/01, and so does a WRITE. Everything on the cartridge before is lost.
void makeTamperedWorm(Cartridge& c, uint32_t goodBlocks = 4, uint32_t badBlocks = 4);

}  // namespace sim
