// The built-in profiles, as data.
//
// Where the drives answer differently, the difference is a field here:
//   - additional sense length 0x16 for every drive but VRK-P3 (0x18, 32 bytes);
//   - REQUEST SENSE returns 44 bytes on the KRT personality (byte 7 still 0x16), 30 elsewhere; only
//     the 44-byte sense reaches vendor byte 37, the current track the harness reads, so the KRT
//     profiles carry the track and the others do not. Their tracks are 80 MiB long (a good drive's
//     hold far more than the 320 envelopes the track-turn test backs up from a track's end, plus
//     what its buffer holds back from the medium), and an
//     envelope of 40 stripes is stretched by the extra stripes of "EnvExtension", so that one that
//     no longer fits ends on the next track;
//   - the unit attention after the vendor reset is 6/29/02 on most drives, 6/29/03 on VRK-P3; the
//     VQ personality reports 6/28/00 after it when a cartridge is loaded (not VRK-P3, whose VQ
//     personality answers as its native one but for its identity);
//   - VRK-P3 winds at 200 MB/s (the others 4 GB/s), compresses at most 2:1 and its default
//     cartridge holds 2 GiB;
//   - a SPACE stopped at BOP reports the count not done as a positive number on VRK-P3 (and no
//     information for sequential filemarks), the signed residue on the others;
//   - VRK-P3 reports a cartridge held after UNLOAD with HOLD as 2/04/02 (the others 2/3A/00),
//     answers 2/5A/01 instead of BUSY while an immediate unload runs, and refuses the vendor
//     bits of the control byte of WRITE FILEMARKS and LOAD UNLOAD;
//   - during an immediate operation TEST UNIT READY answers BUSY over SCSI, FC and SAS, and
//     CHECK CONDITION 0/00/16 (operation in progress) over SATA, where data transfers are also
//     of even length, the control byte is ignored and every command takes 1 ms;
//   - the default write delay of the device configuration page: 0x00C8 native, 0x012C KRT,
//     0x0064 VQ and VRK-P3;
//   - READ BLOCK LIMITS: granularity 1 and maximum 0xFFFFFE for the VRK products, granularity 0
//     and maximum 0xFFFFFC for UltraVRK1;
//   - a prevented medium removal refuses LOAD UNLOAD's unload (5/53/02), except on the KRT
//     personality, where it locks the front panel only;
//   - the KRT personality reports a failed flush to the command that flushed as a current error
//     (the others defer it), and answers TEST UNIT READY with the busy answer (BUSY, 0/00/16 over
//     SATA) while a cartridge loads and calibrates (the others 2/04/01);
//   - the KRT personality asks for cleaning (1/00/17) after a write error when CLNCHK is set, and
//     its default cartridge holds 384 MiB (5,000 blocks of 64 KiB before early warning);
//   - prevented medium removal locks the front panel's eject button on every drive;
//   - WRITE FILEMARKS with IMMED keeps buffered data buffered on the generation-3 drives and
//     writes it to the medium on the generation-2 ones (Quirks::immediateFilemarksFlush);
//   - compressed data takes at least 1/64 of its length on tape, however well it packs;
//   - the generation-3 drives refuse a cloth cleaning cartridge (the generation-1 and 2 drives
//     clean with either); VRK-M2 refuses to write the VRK1 and TQ-160 formats and VRK TQ160 the
//     VRK1 format (7/30/05), and neither selects another density for such a cartridge.
#include <algorithm>
#include <cctype>
#include <functional>

#include "sim/profile.h"

namespace sim {

const char* personalityName(Personality p) {
    switch (p) {
        case Personality::Morvale: return "MORVALE";
        case Personality::Krt: return "KRT";
        case Personality::Krtx: return "KRTX";
        case Personality::Vq: return "VQ";
        case Personality::Brix: return "BRIX";
    }
    return "?";
}

namespace {

const char* busName(BusType b) {
    switch (b) {
        case BusType::Scsi: return "SCSI";
        case BusType::Sata: return "SATA";
        case BusType::Fc: return "FC";
        case BusType::Sas: return "SAS";
    }
    return "?";
}

struct ProductRow {
    const char* product;
    int family;
    int generation;
    const char* familyName;
    uint8_t mediumType;
    uint8_t density;
    uint8_t granularity;
    uint32_t maxBlock;
    uint16_t minBlock;
    const char* revision;
    const char* serial;
};

// Products the programs tell apart by their INQUIRY product identification.
const ProductRow kProducts[] = {
    {"VRK1", 4, 1, "VRK1", 0x85, 0x40, 1, 0xFFFFFE, 2, "V140", "P000000101"},
    {"VRK80", 4, 1, "VRK1", 0x85, 0x40, 1, 0xFFFFFE, 2, "V180", "P000000102"},
    {"VRK TQ80", 4, 2, "TQ80", 0x85, 0x40, 1, 0xFFFFFE, 2, "V280", "P000000201"},
    {"VRK TQ 40/80", 4, 2, "TQ80", 0x85, 0x40, 1, 0xFFFFFE, 2, "V240", "P000000202"},
    {"VRK TQ160", 5, 2, "TQ160", 0x90, 0x50, 1, 0xFFFFFE, 2, "V316", "J000000301"},
    // The VRK-M2 format is density 0x51 (0x50 is the TQ-160 format these drives also read).
    {"VRK-M2", 6, 3, "VRK-M2", 0x90, 0x51, 1, 0xFFFFFE, 2, "V420", "U000000401"},
    {"HVRK220", 7, 3, "HVRK220", 0x91, 0x98, 1, 0xFFFFFE, 2, "V522", "S000000501"},
    {"HVRK320", 8, 3, "HVRK320", 0x91, 0x98, 1, 0xFFFFFE, 2, "V532", "S000000502"},
    {"HVRK600", 9, 3, "HVRK600", 0x91, 0x99, 1, 0xFFFFFE, 2, "V560", "S000000503"},
    // VRK-P3 reports granularity 0, maximum 16,777,212 and minimum 4.
    {"VRK-P3", 10, 3, "VRK-P3", 0x91, 0x4B, 0, 0xFFFFFC, 4, "V630", "S000000601"},
    {"UltraVRK1", 3, 3, "UltraVRK1", 0x86, 0x48, 0, 0xFFFFFC, 1, "U110", "0000000701"},
};

Profile fromRow(const ProductRow& r) {
    Profile p;
    p.name = r.product;
    p.identity.product = r.product;
    p.identity.revision = r.revision;
    p.identity.serial = r.serial;
    p.family = r.family;
    p.generation = r.generation;
    p.familyName = r.familyName;
    p.medium.mediumType = r.mediumType;
    p.medium.density = r.density;
    p.limits = BlockLimits{r.granularity, r.maxBlock, r.minBlock};
    p.quirks.immediateFilemarksFlush = r.generation == 2;
    p.quirks.bufferedCountsFilemarks = p.identity.product != "VRK-P3";
    // LOAD with EOT: the generation-2 drives answer 05/00/00 without a field pointer.
    p.loadEotWithoutFieldPointer = r.generation == 2;
    p.refusesClothCleaning = r.generation >= 3;
    // VRK-M2 reads the older VRK1 and TQ-160 formats and writes its own only; VRK TQ160 reads VRK1
    // and writes TQ-160 (the formats its REPORT DENSITY SUPPORT lists without WRTOK).
    if (p.identity.product == "VRK-M2") p.readOnlyDensities = {0x40, 0x50};
    if (p.identity.product == "VRK TQ160") p.readOnlyDensities = {0x40};
    if (p.identity.product == "VRK-P3") {
        p.sense = SenseFormat{0x18, 32};
        p.resetAscq = 0x03;
        p.defaultWriteDelay = 0x0064;
        p.heldNotReady = AscQ{0x04, 0x02};      // initializing command required
        p.unloadingNotReady = AscQ{0x5A, 0x01};  // operator medium removal request
        // Back from a reset with the tape it holds well within the 15 s its tests wait before they
        // ask for the medium again (their waits have no calibration phase).
        p.timing.calibration = std::chrono::seconds(8);
        // WRITE FILEMARKS and LOAD UNLOAD refuse the vendor bits of their control byte.
        p.vendorControlBitsRefused.set(0x10);
        p.vendorControlBitsRefused.set(0x1B);
        // Its tape winds slower than the VRK-M2's, and it compresses at most 2:1 (its 800/1600 GB
        // density): a rewind from 2 GB of written data takes over 6.2 s also with compression on.
        p.timing.windBytesPerSecond = 200e6;
        p.maxCompressionRatio = 2;
        // The test cartridge holds the 31,000 blocks of 64 KiB that the rewind timing writes.
        p.medium.capacityBytes = uint64_t(2) << 30;
        p.spaceBopResidueUnsigned = true;
    }
    return p;
}

// The products that are not the maker's VRK drives.
Profile otherProduct(const std::string& product) {
    Profile p;
    p.name = product;
    p.identity.product = product;
    if (product == "Pelmar 7TQ52-311") {
        // The "other" tape drive that the canned tests skip: no console, no vendor pages.
        p.identity.vendor = "PELMAR  ";
        p.identity.revision = "A311";
        p.identity.serial = "PL00000001";
        p.familyName = "DDS4";
        p.hasConsole = false;
        p.limits = BlockLimits{0, 0xFFFFFF, 1};
        p.medium.mediumType = 0;
        p.medium.density = 0x26;
        return p;
    }
    // Non-tape devices for the scan: every tape command is switched off.
    p.identity.vendor = "VIRTUAL ";
    p.identity.revision = "1.00";
    p.identity.serial = product == "VDISK" ? "VD00000001" : "VC00000001";
    p.familyName = product;
    p.hasConsole = false;
    p.deviceType = product == "VDISK" ? 0x00 : 0x05;
    for (int op : {0x01, 0x05, 0x08, 0x0A, 0x10, 0x11, 0x13, 0x19, 0x2B, 0x34}) p.disabledOpcodes.set(op);
    return p;
}

const char* const kOtherProducts[] = {"Pelmar 7TQ52-311", "VDISK", "VCDROM"};

// A VRK1 with the plus module (found by the name "VRK1+"; its INQUIRY product is "VRK1"): byte 52
// 0xFF, and REPORT LUNS, REPORT DENSITY SUPPORT and the device identifier, which the plain VRK1
// lacks.
constexpr const char* kVrk1Plus = "VRK1+";

bool baseProfile(const std::string& product, Profile* out);

Profile vrk1Plus() {
    Profile p;
    baseProfile("VRK1", &p);
    p.name = kVrk1Plus;
    p.identity.serial = "P000000103";
    p.identity.moduleRevision = "\xFF" "001";
    return p;
}

bool baseProfile(const std::string& product, Profile* out) {
    if (product == kVrk1Plus) {
        *out = vrk1Plus();
        return true;
    }
    for (const auto& r : kProducts)
        if (product == r.product) {
            *out = fromRow(r);
            return true;
        }
    for (const char* o : kOtherProducts)
        if (product == o) {
            *out = otherProduct(product);
            return true;
        }
    return false;
}

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

bool parsePersonality(const std::string& s, Personality* p) {
    for (Personality c : {Personality::Morvale, Personality::Krt, Personality::Krtx, Personality::Vq, Personality::Brix})
        if (upper(s) == personalityName(c)) {
            *p = c;
            return true;
        }
    return false;
}

bool parseBus(const std::string& s, BusType* b) {
    for (BusType c : {BusType::Scsi, BusType::Sata, BusType::Fc, BusType::Sas})
        if (upper(s) == busName(c)) {
            *b = c;
            return true;
        }
    return false;
}

void applyPersonality(Profile& p, Personality per) {
    p.personality = per;
    switch (per) {
        case Personality::Krt:
            p.sense.length = 44;
            p.medium.trackBytes = uint64_t(80) << 20;
            p.medium.stripesPerEnvelope = 40;
            p.defaultWriteDelay = 0x012C;
            p.preventStopsUnload = false;
            p.currentWriteFault = true;
            p.busyWhileLoading = true;
            p.cleaningCheck = true;
            // Its test cartridge takes the immediate rewind test's 5,000 buffered 64 KiB blocks
            // uncompressed, with room before early warning for what earlier sub-tests wrote.
            p.medium.capacityBytes = uint64_t(384) << 20;
            break;
        case Personality::Vq:
            p.defaultWriteDelay = 0x0064;
            // The VRK-P3 drive keeps its native reset behaviour in the VQ personality.
            p.resetReportsMediumChange = p.identity.product != "VRK-P3";
            break;
        default: break;
    }
}

void applyBus(Profile& p, BusType bus) {
    p.interface = bus;
    if (bus == BusType::Sata) {
        p.busyAnswer = BusyAnswer::OperationInProgress;
        // Every command crosses the bridge: a millisecond more than on the parallel bus, so that a
        // host polling TEST UNIT READY through a load asks about as often as it does of a real one.
        p.timing.commandOverhead = std::chrono::milliseconds(1);
        p.quirks.evenDataIn = true;
        p.quirks.evenDataOut = true;
        // The SATA bridge passes no control byte: its flag, link and reserved bits are ignored.
        p.controlRejectMask = 0;
        // REQUEST SENSE over SATA answers its sense data whatever its reserved bits hold.
        p.reservedBitsIgnored.set(0x03);
    }
}

}  // namespace

Profile makeProfile(const std::string& product, Personality per, BusType bus) {
    Profile p;
    if (!baseProfile(product, &p)) baseProfile("VRK-M2", &p);
    applyPersonality(p, per);
    applyBus(p, bus);
    p.name = product == kVrk1Plus ? product : p.identity.product;
    if (per != Personality::Morvale || bus != BusType::Scsi)
        p.name += std::string("/") + personalityName(per) + "/" + busName(bus);
    completeProfile(p);
    return p;
}

std::vector<std::string> profileNames() {
    std::vector<std::string> v;
    for (const auto& r : kProducts) v.push_back(r.product);
    for (const char* o : kOtherProducts) v.push_back(o);
    return v;
}

bool findProfile(const std::string& name, Profile* out) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t slash = name.find('/', start);
        parts.push_back(name.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // "VRK TQ 40/80" holds a slash itself.
    std::string product = parts[0];
    size_t i = 1;
    Profile base;
    if (!baseProfile(product, &base) && parts.size() > 1) {
        product += "/" + parts[1];
        i = 2;
    }
    if (!baseProfile(product, &base)) return false;
    Personality per = Personality::Morvale;
    BusType bus = BusType::Scsi;
    if (i < parts.size() && !parsePersonality(parts[i++], &per)) return false;
    if (i < parts.size() && !parseBus(parts[i++], &bus)) return false;
    if (i != parts.size()) return false;
    *out = makeProfile(product, per, bus);
    return true;
}

Profile profileByName(const std::string& name) {
    Profile p;
    if (!findProfile(name, &p)) p = makeProfile("VRK-M2", Personality::Morvale, BusType::Scsi);
    return p;
}

}  // namespace sim
