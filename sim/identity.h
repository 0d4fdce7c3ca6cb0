// Identity of the virtual drive: INQUIRY (standard data, vital product data pages, command
// support data), REPORT LUNS, REPORT DENSITY SUPPORT and the MAINTENANCE IN / OUT service actions
// (device identifier, supported operation codes, task management functions, timestamp).
//
// What a profile answers is the profile extension IdentityData, filled by addIdentityProfileData
// (sim/cmd_identity.cpp) from the product, personality and interface. What changes while the
// drive runs (the device identifier, the timestamp, the maker's serial number of page 0xFF and the
// page 0x98 parameters it shows) is IdentityState in the drive's state: the vendor interfaces set
// the last two through the console and SEND DIAGNOSTIC page 0x98.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/profile.h"

namespace sim {

// The 24-bit IEEE company identifier in the drive's NAA identifiers (VPD page 0x83: NAA 5, this
// identifier, then a vendor-specific part from the serial number). Tools that check the page use
// the same constant.
inline constexpr uint32_t kNaaCompanyId = 0x0BC5A7;

// One density of REPORT DENSITY SUPPORT (a 52-byte descriptor).
struct DensityDescriptor {
    uint8_t primary = 0;
    uint8_t secondary = 0;
    uint8_t flags = 0;  // WRTOK 0x80, DUP 0x40, DEFLT 0x20
    uint32_t bitsPerMm = 0;
    uint16_t widthTenthsMm = 0;
    uint16_t tracks = 0;
    uint32_t capacityMb = 0;
    std::string organization;  // 8 characters, blank padded
    std::string name;          // 8
    std::string description;   // 20
};

// Layouts of the maker's pages that differ between the drive generations.
enum class VpdLayout : uint8_t {
    Native,   // pages 0x80 (14 bytes), 0x83 (54), 0xC0 (36), 0xC1 (24) of the VRK, TQ and VRK-M2 drives
    Second,   // pages 0x80 (20 bytes), 0x83 (with port designators), 0xC0 and 0xC1 (44) of the HVRK drives and VRK-P3
};

// Byte layout of VPD page 0xC0 of the second generation: the compliance tests of VRK-P3 read the
// two checksums at 4-11 and the build date at 12-35; the device reporter reads the HVRK drives'
// page with four words at 4-19 and the build date at 20-43.
enum class C0Layout : uint8_t { Checksums, FourWords };

struct IdentityData {
    // Standard INQUIRY data, whole; bytes 8 to 35 (vendor, product, revision) are filled from
    // the drive's present identity when it answers.
    std::vector<uint8_t> standard;
    // Vital product data pages: those page 0x00 lists, in order, and those answered although not
    // listed (page 0xFF on most drives).
    std::vector<uint8_t> vpdListed;
    std::vector<uint8_t> vpdUnlisted;
    // Pages of fixed content (the OEM pages of some personalities).
    std::map<uint8_t, std::vector<uint8_t>> fixedPages;
    VpdLayout layout = VpdLayout::Native;
    C0Layout c0Layout = C0Layout::Checksums;
    uint8_t c0Byte2 = 0x01;        // 0x01 on generation 3, 0x00 on generation 2
    uint8_t familyCode = 0x40;     // high nibble of page 0xC1 byte 4 (and of INQUIRY byte 36)
    uint8_t valueLineFamily = 0x10;  // page 0xFF byte 22
    bool euiDesignator = false;    // page 0x83 carries an EUI-64 designator (HVRK220, HVRK320)
    uint8_t oemByte7 = 0x00;       // byte 7 of the OEM vendor pages 0xCC, 0xEC, 0xDC
    std::string oemVendor;         // vendor and product of page 0xDC (Brix)
    std::string oemProduct;

    // Command support data (INQUIRY with CMDDT): the CDB usage data of every command the drive
    // reports as supported; false: the CMDDT bit is a reserved bit (VRK-P3).
    bool cmddt = true;
    std::map<uint8_t, std::vector<uint8_t>> commandUsage;

    std::vector<DensityDescriptor> densities;

    // MAINTENANCE IN / OUT service actions the drive has. Another one is refused with 5/24/00 at
    // byte 1 bit 4 (the VRK, TQ and VRK-M2 drives), or with 5/20/00 (the HVRK drives and VRK-P3).
    std::set<uint8_t> maintenanceIn{0x05};
    std::set<uint8_t> maintenanceOut{0x06};
    bool unknownServiceActionIsInvalidOpcode = false;
    uint8_t taskManagement = 0x5A;   // REPORT SUPPORTED TASK MANAGEMENT FUNCTIONS byte 0
    // SET DEVICE IDENTIFIER longer than 64 bytes: 5/24/00 at byte 6, with the bit pointer 7
    // (sense bytes CF 00 06) or without (C0 00 06, VRK-P3 and the HVRK drives).
    bool identifierLengthBitPointer = true;
    // Over SATA an identifier of odd length is refused like one that is too long.
    bool evenIdentifierLength = false;
    // REPORT LUNS refuses an allocation length below this (5/24/00 at byte 6). The HVRK drives,
    // VRK-P3 and UltraVRK1 accept any allocation and cut the list to it.
    uint32_t reportLunsMinimumAllocation = 16;
};

// What changes while the drive runs.
struct IdentityState {
    std::vector<uint8_t> deviceIdentifier;  // SET DEVICE IDENTIFIER; kept through every reset
    std::optional<uint64_t> timestampMs;    // SET TIMESTAMP: the value, set at timestampSetAt
    Ns timestampSetAt{0};
    std::optional<std::string> makerSerial;           // page 0xFF serial; default: the unit serial
    std::map<uint32_t, uint32_t> diagnosticParameters;  // page 0x98 parameters (4 and 8 in page 0xFF)
};

inline constexpr size_t kMaxDeviceIdentifier = 64;

// Fills IdentityData of a profile (called from completeProfile).
void addIdentityProfileData(Profile& p);

}  // namespace sim
