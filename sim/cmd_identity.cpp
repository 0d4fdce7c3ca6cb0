// INQUIRY, REPORT LUNS, REPORT DENSITY SUPPORT, MAINTENANCE IN and MAINTENANCE OUT, and the
// identity data of every profile.
//
// Where the drives differ, the profile data says so:
//   - standard INQUIRY data: 58 bytes (01 80 02 02 35 00 00 38, byte 56 0x0C) on the native SCSI
//     drives; byte 7 and byte 56 are 0 over SATA and byte 56 is 0 over FC and SAS; VRK-P3 has 66
//     bytes (01 80 04 12 3D 00 01 32, byte 56 0x0F on parallel SCSI); the KRT personality 136
//     bytes with its OEM fields (byte 4 0x83, bytes 44-47 A1 70 02 A9);
//   - VPD pages: native 00 80 83 C0 C1 (and FF, answered but not listed); KRT adds 03 C7 C8 E0,
//     VQ adds CC D0 EC, Brix adds DC; VRK-P3 has exactly 00 80 83 B0 C0 C1; page 0xC0 byte 2 is 0x01
//     on generation 3 and 0x00 on generation 2;
//   - command support data: the generation-3 SCSI drives report READ/WRITE ATTRIBUTE and the
//     LOAD UNLOAD usage byte 0x0F (HOLD); over SATA, and on generation 2, READ/WRITE ATTRIBUTE
//     are reported as not supported although a SATA drive executes them, and the LOAD UNLOAD byte
//     is 0x07; VRK-P3 has no CMDDT bit;
//   - the opcodes a drive accepts at all: the VRK-M2 drives exactly the commands of their command
//     support table (so VERIFY(6) is refused there, where the harness's targets accept it), over
//     SATA without PERSISTENT RESERVE IN/OUT; generation 2 without the attribute commands;
//     generation 1 without REPORT DENSITY SUPPORT, the 10-byte reservations and the 12-byte commands
//     (the VRK1+ module, INQUIRY byte 52 0xFF, adds REPORT LUNS, REPORT DENSITY SUPPORT and the
//     device identifier);
//   - REPORT DENSITY SUPPORT: 160 bytes with descriptors 0x40, 0x50 and 0x51 (0x51 the writable
//     default) on VRK-M2; 108 bytes with 0x40 and 0x50 (0x50 the default) on generation 2; the
//     densities 0x49, 0x4A, 0x4B on VRK-P3;
//   - MAINTENANCE IN/OUT: the VRK-M2 and older drives have only the device identifier and refuse
//     any other service action with 5/24/00 at byte 1 bit 4 (SET TIMESTAMP included); the HVRK
//     drives and VRK-P3 also report supported operation codes, task management functions and the
//     timestamp, and refuse the others with 5/20/00;
//   - SET DEVICE IDENTIFIER longer than 64 bytes: field pointer CF 00 06 on VRK-M2, C0 00 06 on
//     VRK-P3; over SATA odd lengths are refused as well.
#include <algorithm>
#include <array>

#include "sim/cdb_fields.h"
#include "sim/command.h"
#include "sim/identity.h"

namespace sim {

namespace {

// ---- data ---------------------------------------------------------------------------------------

// CDB usage data of the command support data: byte 0 the opcode, then per CDB byte the bits the
// drive uses (the last one the control byte).
const std::pair<uint8_t, std::vector<uint8_t>> kCommandUsage[] = {
    {0x00, {0x00, 0xE0, 0x00, 0x00, 0x00, 0x03}},
    {0x01, {0x01, 0xE1, 0x00, 0x00, 0x00, 0x03}},
    {0x03, {0x03, 0xE0, 0x00, 0x00, 0xFF, 0x03}},
    {0x05, {0x05, 0xE0, 0x00, 0x00, 0x00, 0x03}},
    {0x08, {0x08, 0xE3, 0xFF, 0xFF, 0xFF, 0x03}},
    {0x0A, {0x0A, 0xE1, 0xFF, 0xFF, 0xFF, 0x03}},
    {0x10, {0x10, 0xE1, 0xFF, 0xFF, 0xFF, 0x03}},
    {0x11, {0x11, 0xE7, 0xFF, 0xFF, 0xFF, 0x03}},
    {0x12, {0x12, 0xE3, 0xFF, 0x00, 0xFF, 0x03}},
    {0x15, {0x15, 0xF0, 0x00, 0x00, 0xFF, 0x03}},
    {0x16, {0x16, 0xFE, 0x00, 0x00, 0x00, 0x03}},
    {0x17, {0x17, 0xFE, 0x00, 0x00, 0x00, 0x03}},
    {0x19, {0x19, 0xE3, 0x00, 0x00, 0x00, 0x03}},
    {0x1A, {0x1A, 0xE8, 0xFF, 0x00, 0xFF, 0x03}},
    {0x1B, {0x1B, 0xE1, 0x00, 0x00, 0x0F, 0x03}},
    {0x1C, {0x1C, 0xE0, 0x00, 0xFF, 0xFF, 0x03}},
    {0x1D, {0x1D, 0xE4, 0x00, 0xFF, 0xFF, 0x03}},
    {0x1E, {0x1E, 0xE0, 0x00, 0x00, 0x01, 0x03}},
    {0x2B, {0x2B, 0xE5, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x03}},
    {0x34, {0x34, 0xE7, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03}},
    {0x3B, {0x3B, 0xEF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x03}},
    {0x3C, {0x3C, 0xEF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x03}},
    {0x44, {0x44, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x03}},
    {0x4C, {0x4C, 0xE2, 0xC0, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x03}},
    {0x4D, {0x4D, 0xE2, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x03}},
    {0x55, {0x55, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x03}},
    {0x56, {0x56, 0x10, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x03}},
    {0x57, {0x57, 0x10, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x03}},
    {0x5A, {0x5A, 0xE8, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x03}},
    {0x5E, {0x5E, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x03}},
    {0x5F, {0x5F, 0x1F, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x03}},
    {0x8C, {0x8C, 0x1F, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x03}},
    {0x8D, {0x8D, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x03}},
    {0xA0, {0xA0, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x03}},
    {0xA3, {0xA3, 0x1F, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x03}},
    {0xA4, {0xA4, 0x1F, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x03}},
    {0xCC, {0xCC, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x03}},
    {0xCD, {0xCD, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x03}},
};

// The opcodes the drives of the command sets accept (the VRK-M2 drives: kSetD plus the attribute
// commands, over SATA without the persistent reservations).
const uint8_t kSetD[] = {0x00, 0x01, 0x03, 0x05, 0x08, 0x0A, 0x10, 0x11, 0x12, 0x15, 0x16, 0x17,
                         0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x2B, 0x34, 0x3B, 0x3C, 0x44, 0x4C,
                         0x4D, 0x55, 0x56, 0x57, 0x5A, 0x5E, 0x5F, 0xA0, 0xA3, 0xA4};
const uint8_t kAttributeOpcodes[] = {0x8C, 0x8D, 0xCC, 0xCD};
// What the VRK1+ module adds to a VRK1: REPORT LUNS, REPORT DENSITY SUPPORT and the device
// identifier (MAINTENANCE IN and OUT).
const uint8_t kPlusModuleOpcodes[] = {0x44, 0xA0, 0xA3, 0xA4};

bool hasPlusModule(const Profile& p) {
    return !p.identity.moduleRevision.empty() && uint8_t(p.identity.moduleRevision[0]) == 0xFF;
}

const uint8_t kSetG1[] = {0x00, 0x01, 0x03, 0x05, 0x08, 0x0A, 0x10, 0x11, 0x12, 0x15, 0x16, 0x17, 0x19,
                          0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x2B, 0x34, 0x3B, 0x3C, 0x4C, 0x4D, 0x55, 0x5A};

DensityDescriptor density(uint8_t code, uint8_t flags, uint32_t bpmm, uint16_t tracks, uint32_t mb,
                          const char* org, const char* name, const char* text) {
    return DensityDescriptor{code, code, flags, bpmm, 127, tracks, mb, org, name, text};
}

constexpr uint8_t kWritableDefault = 0xA0;  // WRTOK and DEFLT

const DensityDescriptor kTq80 = density(0x40, 0, 4843, 84, 40000, "VOLTRINE", "VRK", "VRK-TQ80");
const DensityDescriptor kTq160 = density(0x50, 0, 7283, 60, 80000, "MORVALE", "VRK", "VRK-TQ160");
const DensityDescriptor kM2 = density(0x51, kWritableDefault, 8628, 88, 160000, "MORVALE", "VRK", "VRK-M2");
const DensityDescriptor kHvrk220 = density(0x48, kWritableDefault, 6112, 48, 110000, "MORVALE", "HVRK220", "110/220 GB");
const DensityDescriptor kHvrk320 = density(0x49, 0, 7563, 56, 160000, "MORVALE", "HVRK320", "160/320 GB");
const DensityDescriptor kHvrk600 = density(0x4A, kWritableDefault, 9173, 40, 300000, "MORVALE", "HVRK600", "300/600 GB");
const DensityDescriptor kP3 = density(0x4B, kWritableDefault, 10074, 80, 800000, "MORVALE", "VRK-P3", "800/1600 GB");
const DensityDescriptor kUltra1 = density(0x41, 0, 4100, 64, 40000, "MORVALE", "ULTRA", "UltraVRK1 40 GB");
const DensityDescriptor kUltra2 = density(0x48, kWritableDefault, 6112, 48, 110000, "MORVALE", "ULTRA", "UltraVRK1 110 GB");

DensityDescriptor withFlags(DensityDescriptor d, uint8_t flags) {
    d.flags = flags;
    return d;
}

std::vector<DensityDescriptor> densitiesOf(const Profile& p) {
    const std::string& prod = p.identity.product;
    if (prod == "VRK-M2") return {kTq80, kTq160, kM2};
    if (prod == "VRK TQ160") return {kTq80, withFlags(kTq160, kWritableDefault)};
    if (p.family == 4) return {withFlags(kTq80, kWritableDefault)};
    if (prod == "HVRK220") return {kHvrk220};
    if (prod == "HVRK320") return {withFlags(kHvrk320, kWritableDefault)};
    if (prod == "HVRK600") return {kHvrk320, kHvrk600};
    if (prod == "VRK-P3") return {kHvrk320, kHvrk600, kP3};
    if (prod == "UltraVRK1") return {kUltra1, kUltra2};
    return {};
}

// High nibble of INQUIRY byte 36 and of page 0xC1 byte 4, by product.
struct FamilyCodes {
    uint8_t inquiry;
    uint8_t c1;
};
FamilyCodes familyCodes(const Profile& p) {
    const std::string& prod = p.identity.product;
    if (prod == "VRK1" || prod == "VRK80") return {0x10, 0x80};  // page 0x80 serial 'P': the 80 GB line
    if (p.family == 4) return {0x20, 0x10};
    if (p.family == 5) return {0x30, 0x30};
    if (p.family == 6) return {0x40, 0x40};
    if (p.family == 7) return {0xA0, 0xA0};
    if (p.family == 8) return {0xB0, 0xB0};
    if (p.family == 9) return {0xC0, 0xC0};
    if (p.family == 10) return {0xD0, 0xD0};
    return {0x00, 0x00};
}

// INQUIRY byte 41. The firmware updater sends its personality-override record on page 0x30 to the
// drives whose byte 41 is 0x04 (among others) and on page 0x3E to the rest: VQ, which keeps its
// EEPROM text page at 0x30 (0x3E is its Zunt page), must report 0x04.
uint8_t personalityCode(Personality per) {
    switch (per) {
        case Personality::Morvale: return 0;
        case Personality::Vq: return 4;
        case Personality::Krt: return 3;
        case Personality::Brix: return 5;
        case Personality::Krtx: return 6;
    }
    return 0;
}

void putText(std::vector<uint8_t>& b, size_t at, const std::string& s, size_t n) {
    for (size_t i = 0; i < n; ++i) b[at + i] = uint8_t(i < s.size() ? s[i] : ' ');
}

// Firmware level bytes from the revision text ("V420": 4, 20).
std::pair<uint8_t, uint8_t> firmwareLevel(const std::string& rev) {
    uint8_t major = 0, minor = 0;
    if (rev.size() >= 2 && rev[1] >= '0' && rev[1] <= '9') major = uint8_t(rev[1] - '0');
    for (size_t i = 2; i < rev.size() && i < 4; ++i)
        if (rev[i] >= '0' && rev[i] <= '9') minor = uint8_t(minor * 10 + (rev[i] - '0'));
    return {major, minor};
}

bool isMakerDrive(const Profile& p) { return p.identity.vendor == "MORVALE "; }

std::vector<uint8_t> standardData(const Profile& p, const FamilyCodes& fc) {
    const bool sata = p.interface == BusType::Sata;
    const bool spi = p.interface == BusType::Scsi;
    if (!isMakerDrive(p)) {
        // Drives and devices of other makers: the 36 bytes of SPC.
        std::vector<uint8_t> b(36, 0);
        b[0] = p.deviceType;
        b[1] = p.deviceType == 0x00 ? 0x00 : 0x80;
        b[2] = 0x02;
        b[3] = 0x02;
        b[4] = 31;
        return b;
    }
    if (p.personality == Personality::Krt) {
        std::vector<uint8_t> b(136, 0);
        const uint8_t head[] = {0x01, 0x80, 0x02, 0x02, 0x83, 0x00, 0x00, uint8_t(sata ? 0x00 : 0x38)};
        std::copy(std::begin(head), std::end(head), b.begin());
        const std::string& sn = p.identity.serial;
        putText(b, 36, sn.size() > 8 ? sn.substr(sn.size() - 8) : sn, 8);  // unit serial number
        b[44] = 0xA1;
        b[45] = 0x70;
        b[46] = 0x02;
        b[47] = 0xA9;
        putText(b, 48, "62Q8054", 8);        // OEM part number
        if (!sata) b[56] = 0x0C;
        putText(b, 98, "8230", 4);           // plant of manufacture
        putText(b, 114, "62Q8055", 12);      // FRU part number
        putText(b, 126, "H82391", 10);       // engineering change level
        return b;
    }
    const bool p3 = p.identity.product == "VRK-P3";
    std::vector<uint8_t> b(p3 ? 66 : 58, 0);
    if (p3) {
        const uint8_t head[] = {0x01, 0x80, 0x04, 0x12, 0x3D, 0x00, 0x01, 0x32};
        std::copy(std::begin(head), std::end(head), b.begin());
    } else {
        const uint8_t head[] = {0x01, 0x80, 0x02, 0x02, 0x35, 0x00, 0x00, uint8_t(sata ? 0x00 : 0x38)};
        std::copy(std::begin(head), std::end(head), b.begin());
    }
    auto [major, minor] = firmwareLevel(p.identity.revision);
    b[36] = uint8_t(fc.inquiry | 0x01);  // family, release firmware
    b[37] = major;
    b[38] = minor;
    b[39] = 0x01;                        // EEPROM format level
    b[40] = 0x03;
    b[41] = personalityCode(p.personality);
    b[42] = 0x00;                        // sub-personality
    b[43] = 0x02;                        // tape directory format
    if (p.family >= 7 && p.family <= 9) {
        // The HVRK drives report their hardware levels here (the compliance tests of VRK-P3
        // expect these bytes to be 0).
        b[44] = 0x02;                    // controller hardware
        b[45] = 0x01;                    // drive EEPROM
        b[46] = 0x03;                    // drive hardware
    }
    putText(b, 52, p.identity.moduleRevision, 4);  // module revision (0xFF in byte 52: the VRK1+ module)
    // Transfer bits (clocking, QAS, information units) exist on parallel SCSI only.
    if (spi) b[56] = p3 ? 0x0F : 0x0C;
    return b;
}

void addFixedPages(IdentityData& d, Personality per) {
    switch (per) {
        case Personality::Krt:
            d.fixedPages[0xC7] = {
                0x01, 0xC7, 0x00, 0x63, 0x04, 0x53, 0x43, 0x44, 0x44, 0x00, 0x00, 0x02, 0x80, 0x00, 0x01, 0x00,
                0x00, 0x20, 0x00, 0x00, 0x01, 0x00, 0x00, 0xFA, 0xFF, 0xFF, 0xFE, 0x08, 0x07, 0x36, 0x32, 0x51,
                0x38, 0x30, 0x35, 0x34, 0x20, 0x20, 0x20, 0x20, 0x20, 0x3C, 0x00, 0x01, 0x51, 0x02, 0x40, 0x50,
                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x31, 0x00, 0x46, 0x50, 0x01, 0x2C, 0x46, 0x50, 0x01, 0x2C,
                0x46, 0x50, 0x46, 0x50, 0x00, 0x0A, 0x00, 0x0A, 0x00, 0x0A, 0x00, 0x0A, 0x00, 0x0A, 0x00, 0x00,
                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x51, 0x54, 0x56, 0x20, 0x20, 0x20, 0x20,
                0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
            d.fixedPages[0xC8] = {
                0x01, 0xC8, 0x00, 0x36, 0x00, 0x51, 0x54, 0x56, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x00, 0x00,
                0x10, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x0F, 0x0E, 0xC0, 0x80, 0x00, 0x00,
                0x00, 0x10, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0x00, 0x00, 0x00,
                0x01, 0x2C, 0x40, 0x00, 0x18, 0x00, 0x00, 0x00, 0x01, 0x00};
            d.fixedPages[0xE0] = {
                0x01, 0xE0, 0x00, 0xCE, 0x04, 0x53, 0x43, 0x44, 0x44, 0x00, 0x01, 0x68, 0xBA, 0x00, 0x00, 0x00,
                0x00, 0x02, 0x80, 0x00, 0x00, 0x0A, 0x00, 0x04, 0x00, 0xFF, 0xFF, 0xFE, 0x56, 0x52, 0x4B, 0x2D,
                0x4D, 0x32, 0x20, 0x20, 0x20, 0x20, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x40, 0x00, 0x00, 0x08,
                0x00, 0x04, 0x00, 0xFF, 0xFF, 0xFE, 0x54, 0x51, 0x31, 0x36, 0x30, 0x20, 0x20, 0x20, 0x20, 0x20,
                0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA0, 0x00, 0x00, 0x03, 0x00, 0x04, 0x00, 0xFF, 0xFF, 0xFE,
                0x54, 0x51, 0x38, 0x30, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x0C, 0x34, 0x37, 0x52, 0x32, 0x39, 0x30, 0x36, 0x20, 0x20,
                0x20, 0x20, 0x20, 0x00, 0x03, 0x10, 0x20, 0x00, 0x00, 0x00, 0x35, 0x33, 0x57, 0x36, 0x31, 0x32,
                0x38, 0x20, 0x20, 0x20, 0x20, 0x20, 0x00, 0x04, 0x04, 0x80, 0x00, 0x00, 0x00, 0x00, 0x06, 0x04,
                0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x0B, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x05, 0x00,
                0x00, 0x00, 0x00, 0x0B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0D, 0x03,
                0x00, 0x02, 0x00, 0x00, 0x1B, 0x01, 0x60, 0x00, 0x25, 0x08, 0x85, 0x00, 0x00, 0x51, 0x00, 0x00,
                0x00, 0x00};
            break;
        case Personality::Vq:
            d.fixedPages[0xD0] = {0x01, 0xD0, 0x00, 0x10, 0x00, 0x00, 0x82, 0x00, 0x00, 0x00,
                                  0x78, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
            break;
        default: break;
    }
}

}  // namespace

void addIdentityProfileData(Profile& p) {
    IdentityData d;
    const FamilyCodes fc = familyCodes(p);
    const bool maker = isMakerDrive(p);
    const bool sata = p.interface == BusType::Sata;
    d.standard = standardData(p, fc);
    d.familyCode = fc.c1;
    d.valueLineFamily = p.family == 6 ? 0x10 : p.family == 5 ? 0x00 : 0x20;
    d.c0Byte2 = p.generation >= 3 ? 0x01 : 0x00;
    d.densities = densitiesOf(p);

    if (!maker) {
        d.vpdListed = {0x00, 0x80, 0x83};
        d.cmddt = false;
    } else if (p.family >= 7) {
        // The HVRK drives and VRK-P3: the second-generation pages and no page 0xFF.
        d.layout = VpdLayout::Second;
        d.c0Layout = p.family == 10 ? C0Layout::Checksums : C0Layout::FourWords;
        d.vpdListed = {0x00, 0x80, 0x83};
        if (p.family == 10) d.vpdListed.push_back(0xB0);
        d.vpdListed.push_back(0xC0);
        d.vpdListed.push_back(0xC1);
        d.euiDesignator = p.family == 7 || p.family == 8;
        d.cmddt = p.family != 10;  // VRK-P3: the CMDDT bit is reserved
        d.maintenanceIn = {0x05, 0x0C, 0x0D, 0x0F};
        d.maintenanceOut = {0x06, 0x0F};
        d.unknownServiceActionIsInvalidOpcode = true;
        d.identifierLengthBitPointer = false;
        if (p.interface == BusType::Fc) d.taskManagement = 0xDA;
        if (p.family == 10) d.taskManagement = p.interface == BusType::Sas ? 0xDE : 0xDA;
        d.reportLunsMinimumAllocation = 0;
    } else if (p.identity.product == "UltraVRK1") {
        d.vpdListed = {0x00, 0x80, 0x83, 0xC0};
        d.reportLunsMinimumAllocation = 0;
    } else {
        d.vpdListed = {0x00, 0x80, 0x83, 0xC0, 0xC1};
        d.vpdUnlisted = {0xFF};
        switch (p.personality) {
            case Personality::Krt: d.vpdListed = {0x00, 0x03, 0x80, 0x83, 0xC0, 0xC1, 0xC7, 0xC8, 0xE0}; break;
            case Personality::Vq: d.vpdListed = {0x00, 0x80, 0x83, 0xC0, 0xC1, 0xCC, 0xD0, 0xEC}; break;
            case Personality::Brix:
                d.vpdListed.push_back(0xDC);
                d.oemVendor = "BRIX    ";
                d.oemProduct = "VRK-M2 BRIX";
                break;
            default: break;
        }
        addFixedPages(d, p.personality);
    }

    // Command support data and the opcodes accepted at all.
    std::set<uint8_t> accepted;
    bool restrict = maker;
    if (p.generation <= 1) {
        accepted.insert(std::begin(kSetG1), std::end(kSetG1));
        if (hasPlusModule(p)) accepted.insert(std::begin(kPlusModuleOpcodes), std::end(kPlusModuleOpcodes));
    } else {
        accepted.insert(std::begin(kSetD), std::end(kSetD));
        if (p.generation >= 3) accepted.insert(std::begin(kAttributeOpcodes), std::end(kAttributeOpcodes));
        if (sata) {
            accepted.erase(0x5E);
            accepted.erase(0x5F);
        }
        restrict = maker && p.family <= 6;
    }
    for (const auto& [op, usage] : kCommandUsage) {
        if (!accepted.count(op)) continue;
        // The generation-3 SCSI drives report READ/WRITE ATTRIBUTE and LOAD UNLOAD with HOLD; the
        // others do not (they execute READ/WRITE ATTRIBUTE all the same).
        const bool gen3Scsi = p.generation >= 3 && !sata;
        if ((op == 0x8C || op == 0x8D) && !gen3Scsi) continue;
        std::vector<uint8_t> u = usage;
        if (op == 0x1B && !gen3Scsi) u[4] = 0x07;
        d.commandUsage[op] = std::move(u);
    }
    if (restrict)
        for (int op = 0; op < 256; ++op)
            if (!accepted.count(uint8_t(op))) p.disabledOpcodes.set(op);
    if (sata) d.evenIdentifierLength = true;
    p.setExt(std::move(d));
}

namespace {

// ---- INQUIRY ------------------------------------------------------------------------------------

const IdentityData& data(const Command& cmd) {
    static const IdentityData kNone;  // constant: profiles built without completeProfile
    const IdentityData* d = cmd.profile().ext<IdentityData>();
    return d ? *d : kNone;
}

std::string unitSerial(const Command& cmd) { return cmd.core().identity.serial; }

// The 8-byte NAA identifier: NAA 5, the company identifier, then 36 bits from the serial number
// (plus `port` for the port designators).
uint64_t naaIdentifier(const std::string& serial, uint32_t port) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : serial) h = (h ^ c) * 1099511628211ull;
    uint64_t vendor = ((h & 0xFFFFFFFF0ull) | (port & 0xF)) & 0xFFFFFFFFFull;
    return (uint64_t(5) << 60) | (uint64_t(kNaaCompanyId) << 36) | vendor;
}

uint8_t protocolId(BusType b) {
    switch (b) {
        case BusType::Fc: return 0x0;
        case BusType::Sas: return 0x6;
        default: return 0x1;  // parallel SCSI
    }
}

void finishPage(be::Writer& w) { be::put16(w.at(2), static_cast<uint16_t>(w.size() - 4)); }

void pageHeader(be::Writer& w, const Command& cmd, uint8_t page) {
    w.u8(cmd.profile().deviceType);
    w.u8(page);
    w.u16(0);
}

std::vector<uint8_t> vpdPage(Command& cmd, uint8_t page) {
    const IdentityData& d = data(cmd);
    const Identity& id = cmd.core().identity;
    const bool second = d.layout == VpdLayout::Second;
    if (auto it = d.fixedPages.find(page); it != d.fixedPages.end()) return it->second;
    be::Writer w;
    pageHeader(w, cmd, page);
    switch (page) {
        case 0x00:
            for (uint8_t c : d.vpdListed)
                if (c != 0x80 || !id.serial.empty()) w.u8(c);
            break;
        case 0x80:
            w.text(unitSerial(cmd), kSerialBytes);
            if (second) w.text("", 6);
            break;
        case 0x83: {
            const size_t serialWidth = second ? 16 : 10;
            w.u8(0x02);  // ASCII, vendor identification
            w.u8(0x01);
            w.u8(0x00);
            w.u8(static_cast<uint8_t>(24 + serialWidth));
            w.text(id.vendor, 8);
            w.text(id.product, 16);
            w.text(unitSerial(cmd), serialWidth);
            w.u8(0x01);  // binary, NAA, logical unit
            w.u8(0x03);
            w.u8(0x00);
            w.u8(0x08);
            w.u64(naaIdentifier(unitSerial(cmd), 0));
            if (!second) break;
            if (d.euiDesignator) {
                w.u8(0x01);
                w.u8(0x02);
                w.u8(0x00);
                w.u8(0x08);
                w.u64(naaIdentifier(unitSerial(cmd), 0) ^ 0xF0F0F0F0F0F0F0F0ull);
            }
            const BusType bus = cmd.profile().interface;
            if (bus == BusType::Fc || bus == BusType::Sas) {
                w.u8(uint8_t(protocolId(bus) << 4 | 0x01));  // port NAA, target port association
                w.u8(0x93);
                w.u8(0x00);
                w.u8(0x08);
                w.u64(naaIdentifier(unitSerial(cmd), 1));
            }
            w.u8(uint8_t(protocolId(bus) << 4 | 0x01));  // relative target port 1
            w.u8(0x94);
            w.u8(0x00);
            w.u8(0x04);
            w.u32(1);
            break;
        }
        case 0xB0:
            w.u32(0x01000000);
            break;
        case 0xC0:
            if (second && d.c0Layout == C0Layout::FourWords) {
                w.u32(0x00010203);  // servo firmware revision
                w.u32(0x00001234);  // servo firmware checksum
                w.u32(0x00005678);  // servo EEPROM checksum
                w.u32(0x00009ABC);  // controller firmware checksum
                w.text("2006/03/14 09:21:07", 24);
            } else {
                // Checksums least significant byte first, then the build date.
                const uint8_t sums[] = {0x34, 0x12, 0x00, 0x00, 0x78, 0x56, 0x00, 0x00};
                w.bytes(sums, sizeof sums);
                w.text("2006/03/14 09:21:07", 24);
                if (second) w.zeros(8);
            }
            break;
        case 0xC1:
            w.u8(uint8_t(d.familyCode | 0x01));
            w.zeros(second ? 39 : 19);
            break;
        case 0x03:  // KRT: OEM fields and the product revision
            w.u32(0);
            w.u32(0xA17002A9);
            w.text(id.revision, 4);
            w.zeros(8);
            for (uint8_t c : {0xC1, 0xD1, 0xC5, 0xC6, 0xC7, 0xD7, 0xC1, 0xF9}) w.u8(c);
            break;
        case 0xCC:
        case 0xEC:
        case 0xDC:  // OEM identification (VQ: the drive's own; Brix: the OEM's)
            w.zeros(3);
            w.u8(d.oemByte7);
            w.text(page == 0xDC ? d.oemVendor : id.vendor, 8);
            w.text(page == 0xDC ? d.oemProduct : id.product, 16);
            w.text(id.revision, 4);
            break;
        case 0xFF: {  // the value-line page: maker's serial, page 0x98 parameters 4 and 8, family, interface
            const IdentityState& st = cmd.core().ext<IdentityState>();
            w.text(st.makerSerial ? *st.makerSerial : unitSerial(cmd), 10);
            auto param = [&](uint32_t i) {
                auto it = st.diagnosticParameters.find(i);
                return it == st.diagnosticParameters.end() ? 0u : it->second;
            };
            w.u32(param(4));
            w.u32(param(8));
            w.u8(d.valueLineFamily);
            w.u8(0);
            w.u8(cmd.profile().interface == BusType::Sata ? 0x01 : 0x00);
            w.zeros(21);
            break;
        }
        default: break;
    }
    finishPage(w);
    if (page == 0xC0) w.buffer()[2] = second ? 0x01 : d.c0Byte2;  // page 0xC0 byte 2: the generation
    return w.buffer();
}

bool hasPage(const IdentityData& d, uint8_t page) {
    return std::find(d.vpdListed.begin(), d.vpdListed.end(), page) != d.vpdListed.end() ||
           std::find(d.vpdUnlisted.begin(), d.vpdUnlisted.end(), page) != d.vpdUnlisted.end();
}

void inquiry(Command& cmd) {
    const IdentityData& d = data(cmd);
    const bool evpd = cmd.byte(1) & 0x01;
    const bool cmddt = d.cmddt && (cmd.byte(1) & 0x02);
    const uint8_t page = cmd.byte(2);
    const uint8_t alloc = cmd.byte(4);
    ReservedBits bits = ReservedBits{}.byte(1, d.cmddt ? 0x1C : 0x1E).byte(3, 0xFF);
    if (!checkCdbFields(cmd, bits)) return;
    if (evpd && cmddt) return cmd.invalidField(1, 1);
    if (cmddt) {
        std::vector<uint8_t> b = {cmd.profile().deviceType, 0x01, 0x00, 0x00, 0x00, 0x00};
        auto it = d.commandUsage.find(page);
        if (it != d.commandUsage.end() && !cmd.profile().disabledOpcodes.test(page)) {
            b[1] = 0x03;  // supported as the standard defines it
            b[2] = 0x02;
            b[5] = static_cast<uint8_t>(it->second.size());
            b.insert(b.end(), it->second.begin(), it->second.end());
        }
        return cmd.respond(b, alloc);
    }
    if (evpd) {
        // A drive without a serial number has no unit serial number page.
        if (!hasPage(d, page) || (page == 0x80 && cmd.core().identity.serial.empty()))
            return cmd.invalidField(2, 7);
        return cmd.respond(vpdPage(cmd, page), alloc);
    }
    if (page != 0) return cmd.invalidField(2, 7);
    std::vector<uint8_t> b = d.standard;
    if (b.size() < 36) b.resize(36, 0);
    const Identity& id = cmd.core().identity;
    // The peripheral device type is the profile's (a test may make a changer or a disk of it).
    b[0] = static_cast<uint8_t>((b[0] & 0xE0) | (cmd.profile().deviceType & 0x1F));
    putText(b, 8, id.vendor, 8);
    putText(b, 16, id.product, 16);
    putText(b, 32, id.revision, 4);
    // The firmware level bytes follow the firmware the drive runs, which a download replaces.
    if (isMakerDrive(cmd.profile()) && cmd.profile().personality != Personality::Krt && b.size() > 38) {
        const auto [major, minor] = firmwareLevel(id.revision);
        b[37] = major;
        b[38] = minor;
    }
    cmd.respond(b, alloc);
}

// ---- REPORT LUNS --------------------------------------------------------------------------------

void reportLuns(Command& cmd) {
    // SELECT REPORT: 0, 1 or 2 (all answer LUN 0); a reserved byte on generation 2.
    const uint8_t select = cmd.byte(2);
    if (cmd.profile().generation <= 2 && select) return cmd.invalidField(2, be::highestSetBit(select));
    if (select > 2) return cmd.invalidField(2, 7);
    const uint32_t alloc = cmd.u32(6);
    if (alloc < data(cmd).reportLunsMinimumAllocation) return cmd.invalidField(6, 7);
    uint8_t b[16] = {};
    be::put32(b, 8);  // one LUN, LUN 0
    cmd.respond(b, sizeof b, alloc);
}

// ---- REPORT DENSITY SUPPORT ---------------------------------------------------------------------

void reportDensity(Command& cmd) {
    const bool media = cmd.byte(1) & 0x01;
    const IdentityData& d = data(cmd);
    std::vector<const DensityDescriptor*> list;
    if (media) {
        if (auto nr = cmd.core().notReadySense()) return cmd.check(*nr);
        // The densities of the loaded medium; one the drive does not list reports them all.
        const uint8_t code = cmd.core().cartridge->density();
        for (const auto& x : d.densities)
            if (x.primary == code) list.push_back(&x);
    }
    if (list.empty())
        for (const auto& x : d.densities) list.push_back(&x);
    be::Writer w;
    w.u16(0);
    w.u16(0);
    for (const DensityDescriptor* x : list) {
        w.u8(x->primary);
        w.u8(x->secondary);
        w.u8(x->flags);
        w.u16(0);
        w.u24(x->bitsPerMm);
        w.u16(x->widthTenthsMm);
        w.u16(x->tracks);
        w.u32(x->capacityMb);
        w.text(x->organization, 8);
        w.text(x->name, 8);
        w.text(x->description, 20);
    }
    be::put16(w.at(0), static_cast<uint16_t>(w.size() - 2));
    cmd.respond(w.buffer(), cmd.u16(7));
}

// ---- MAINTENANCE IN / OUT -----------------------------------------------------------------------

// Refuses a service action the drive does not have; false when it was refused.
bool serviceActionKnown(Command& cmd, const std::set<uint8_t>& known) {
    const uint8_t sa = cmd.byte(1) & 0x1F;
    if (known.count(sa)) return true;
    if (data(cmd).unknownServiceActionIsInvalidOpcode)
        cmd.check(Sense::fixed(key::kIllegalRequest, asc::kInvalidOpcode));
    else
        cmd.invalidField(1, 4);
    return false;
}

uint64_t timestampNow(Command& cmd) {
    const IdentityState& st = cmd.core().ext<IdentityState>();
    auto ms = [](Ns d) { return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()); };
    Ns now = cmd.now();
    if (st.timestampMs) return *st.timestampMs + ms(now - st.timestampSetAt);
    return now > cmd.core().poweredOnAt ? ms(now - cmd.core().poweredOnAt) : 0;
}

void reportSupportedOpcodes(Command& cmd) {
    const IdentityData& d = data(cmd);
    const uint8_t options = cmd.byte(2) & 0x07;
    const uint8_t op = cmd.byte(3);
    const uint32_t alloc = cmd.u32(6);
    const std::bitset<256>& disabled = cmd.profile().disabledOpcodes;
    be::Writer w;
    if (options == 0) {
        w.u32(0);
        for (const auto& [code, usage] : d.commandUsage) {
            if (disabled.test(code)) continue;
            w.u8(code);
            w.u8(0);
            w.u16(0);
            w.u8(0);
            w.u8(0);  // no service action
            w.u16(static_cast<uint16_t>(usage.size()));
        }
        be::put32(w.at(0), static_cast<uint32_t>(w.size() - 4));
    } else if (options == 1 || options == 2) {  // one command (none of them has service actions to tell apart)
        auto it = d.commandUsage.find(op);
        const bool supported = it != d.commandUsage.end() && !disabled.test(op);
        w.u8(0);
        w.u8(supported ? 0x03 : 0x01);
        w.u16(supported ? static_cast<uint16_t>(it->second.size()) : 0);
        if (supported) w.bytes(it->second.data(), it->second.size());
    } else {
        return cmd.invalidField(2, 2);
    }
    cmd.respond(w.buffer(), alloc);
}

void maintenanceIn(Command& cmd) {
    const IdentityData& d = data(cmd);
    if (!serviceActionKnown(cmd, d.maintenanceIn)) return;
    const uint8_t sa = cmd.byte(1) & 0x1F;
    ReservedBits bits = ReservedBits{}.byte(1, 0xE0).byte(10, 0xFF);
    if (sa == 0x0C) bits.byte(2, 0xF8);
    else bits.bytes(2, 5);
    if (!checkCdbFields(cmd, bits)) return;
    const uint32_t alloc = cmd.u32(6);
    switch (sa) {
        case 0x05: {  // REPORT DEVICE IDENTIFIER: its length, then the identifier
            const auto& ident = cmd.core().ext<IdentityState>().deviceIdentifier;
            be::Writer w;
            w.u32(static_cast<uint32_t>(ident.size()));
            w.bytes(ident.data(), ident.size());
            return cmd.respond(w.buffer(), alloc);
        }
        case 0x0C: return reportSupportedOpcodes(cmd);
        case 0x0D: {  // REPORT SUPPORTED TASK MANAGEMENT FUNCTIONS
            const uint8_t b[4] = {d.taskManagement, 0, 0, 0};
            return cmd.respond(b, sizeof b, alloc);
        }
        case 0x0F: {  // REPORT TIMESTAMP
            uint8_t b[12] = {};
            be::put16(b, 10);
            b[2] = cmd.core().ext<IdentityState>().timestampMs ? 0x02 : 0x00;  // set by SET TIMESTAMP, or since power on
            const uint64_t ms = timestampNow(cmd);
            be::put16(b + 4, static_cast<uint16_t>(ms >> 32));
            be::put32(b + 6, static_cast<uint32_t>(ms));
            return cmd.respond(b, sizeof b, alloc);
        }
    }
}

void maintenanceOut(Command& cmd) {
    const IdentityData& d = data(cmd);
    if (!serviceActionKnown(cmd, d.maintenanceOut)) return;
    const uint8_t sa = cmd.byte(1) & 0x1F;
    if (!checkCdbFields(cmd, ReservedBits{}.byte(1, 0xE0).bytes(2, 5).byte(10, 0xFF))) return;
    const uint32_t length = cmd.u32(6);
    IdentityState& st = cmd.core().ext<IdentityState>();
    if (sa == 0x06) {  // SET DEVICE IDENTIFIER
        if (length > kMaxDeviceIdentifier || (d.evenIdentifierLength && (length & 1)))
            return cmd.check(cdbField(6, d.identifierLengthBitPointer ? 7 : -1));
        if (cmd.dataOutLength() < length) return cmd.check(listLength(6));
        st.deviceIdentifier.assign(cmd.dataOut(), cmd.dataOut() + length);
        return;
    }
    // SET TIMESTAMP: a 12-byte list with the time in milliseconds in bytes 4 to 9.
    if (length == 0) return;
    if (length < 12 || parameterBytes(cmd, length) < 12) return cmd.check(listLength(6));
    const uint8_t* p = cmd.dataOut();
    st.timestampMs = (uint64_t(be::get16(p + 4)) << 32) | be::get32(p + 6);
    st.timestampSetAt = cmd.now();
}

}  // namespace

void registerIdentityCommands(Dispatch& d) {
    // INQUIRY answers under a pending unit attention, under another initiator's reservation and
    // while the drive is busy or calibrating.
    d.add(0x12, CommandSpec{"INQUIRY", 6, ReservedBits{},
                            kAllowedWithUnitAttention | kAllowedUnderReservation | kKeepsDeferredError | kSkipsCdbCheck,
                            inquiry});
    // REPORT LUNS has no LUN field: every bit of byte 1 is reserved.
    d.add(0xA0, CommandSpec{"REPORT LUNS", 12, ReservedBits{}.byte(1, 0xFF).bytes(3, 5).byte(10, 0xFF),
                            kAllowedWithUnitAttention | kAllowedUnderReservation | kKeepsDeferredError, reportLuns});
    d.add(0x44, CommandSpec{"REPORT DENSITY SUPPORT", 10, ReservedBits{}.byte(1, 0xFE).bytes(2, 6),
                            kAllowedUnderReservation, reportDensity});
    d.add(0xA3, CommandSpec{"MAINTENANCE IN", 12, ReservedBits{}, kAllowedUnderReservation | kSkipsCdbCheck,
                            maintenanceIn});
    d.add(0xA4, CommandSpec{"MAINTENANCE OUT", 12, ReservedBits{}, kSkipsCdbCheck, maintenanceOut});
    // The timestamp starts again at power on; the device identifier is kept.
    d.onAttach([](DriveCore& core) {
        core.resetHooks.push_back([](DriveCore& c, ResetKind k) {
            if (k == ResetKind::PowerCycle) c.ext<IdentityState>().timestampMs.reset();
        });
    });
}

}  // namespace sim
