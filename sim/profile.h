// Profiles of the virtual drive: what one kind of VRK drive (product, personality, host interface)
// answers, as data. The model reads every drive-specific value from here; the few truly specific
// behaviours are named switches (Quirks) or replacement handlers (opcodeHandlers). Later command
// families add their own data (INQUIRY data, VPD, mode and log pages ...) either as fields here or,
// without touching this file, as typed extensions: profile.setExt(MyPages{...}) and
// profile.ext<MyPages>().
#pragma once

#include <bitset>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "sim/sense.h"
#include "sim/target.h"

namespace sim {

using Ns = std::chrono::nanoseconds;

enum class Personality : uint8_t { Morvale, Krt, Krtx, Vq, Brix };
const char* personalityName(Personality p);

// The unit serial number page's field: bytes of a serial beyond it are not answered.
inline constexpr size_t kSerialBytes = 10;

struct Identity {
    std::string vendor = "MORVALE ";  // 8 bytes
    std::string product;              // up to 16 bytes
    std::string revision = "V100";    // 4 bytes
    std::string serial = "VS00000001";  // up to kSerialBytes
    // Standard INQUIRY bytes 52-55 of the maker's drives. A VRK1 whose byte 52 is 0xFF carries the
    // plus module: the programs call it "VRK1+".
    std::string moduleRevision = "M001";
};

struct BlockLimits {
    uint8_t granularity = 1;    // block lengths are multiples of 2^granularity
    uint32_t maximum = 0xFFFFFE;
    uint16_t minimum = 2;
};

// How long things take, on the drive's clock.
struct Timing {
    Ns commandOverhead = std::chrono::microseconds(200);  // every command, also a BUSY answer
    double hostBytesPerSecond = 300e6;                    // into or out of the drive's buffer
    double tapeBytesPerSecond = 160e6;                    // between buffer and medium
    double windBytesPerSecond = 4e9;                      // rewind, space, locate over tape
    Ns rewindAtBop = std::chrono::milliseconds(100);
    Ns rewindBase = std::chrono::milliseconds(2000);
    Ns spaceBase = std::chrono::milliseconds(300);
    Ns locateBase = std::chrono::milliseconds(1500);
    Ns filemarkBase = std::chrono::milliseconds(1500);  // writing filemarks to the medium
    Ns perFilemark = std::chrono::microseconds(100);
    Ns flushBase = std::chrono::milliseconds(200);       // a flush of a non-empty buffer
    Ns load = std::chrono::seconds(5);
    Ns calibration = std::chrono::seconds(20);           // NOT READY, becoming ready, after a load
    Ns unload = std::chrono::seconds(10);
    Ns reloadDelay = std::chrono::seconds(5);            // auto-reload: cartridge back after unload
    Ns eraseShort = std::chrono::seconds(2);
    Ns eraseLongBase = std::chrono::seconds(10);
    double eraseBytesPerSecond = 1e9;
    Ns rejectDelay = std::chrono::seconds(8);            // an unusable cartridge is ejected after
    // A cleaning cartridge threads (load) without calibrating, cleans for this long (NOT READY
    // 30/03), then the drive ejects it.
    Ns cleaning = std::chrono::seconds(90);
    Ns resetRecovery = std::chrono::seconds(3);
};

// How long `bytes` take at `perSecond` bytes a second.
inline Ns transferTime(uint64_t bytes, double perSecond) {
    if (perSecond <= 0) return Ns(0);
    return Ns(static_cast<int64_t>(static_cast<double>(bytes) * 1e9 / perSecond));
}

// How the drive answers TEST UNIT READY while an immediate operation runs.
enum class BusyAnswer : uint8_t {
    Busy,                 // status BUSY
    OperationInProgress,  // CHECK CONDITION, NO SENSE 00/16
};

// Named behaviours in which the drives differ.
struct Quirks {
    // WRITE FILEMARKS with IMMED writes the buffered data to the medium. Generation-2 drives do;
    // generation-3 drives keep it buffered (the runnable tests expect generation 3).
    bool immediateFilemarksFlush = false;
    // Over SATA a data-in transfer is an even number of bytes: an odd allocation length below the
    // full response returns one byte less, and a response of odd length that the allocation
    // length leaves room for gains a zero pad byte.
    bool evenDataIn = false;
    // Over SATA a data-out transfer is an even number of bytes too: an odd parameter list loses its
    // last byte on the way (the families that read parameter lists honour it).
    bool evenDataOut = false;
    // Opcode 0x0B (sent in place of REWIND by some harness targets) is taken as REWIND.
    bool rewindAlias0B = false;
    // READ POSITION's count of buffered objects (bytes 13-15) takes in the buffered filemarks; the
    // VRK-P3 counts blocks only.
    bool bufferedCountsFilemarks = true;
};

// Typed, immutable extension data that later families attach to a profile.
class ProfileExtensions {
public:
    template <class T>
    const T* get() const {
        auto it = items_.find(std::type_index(typeid(T)));
        return it == items_.end() ? nullptr : static_cast<const T*>(it->second.get());
    }
    template <class T>
    void set(T value) {
        items_[std::type_index(typeid(T))] = std::make_shared<const T>(std::move(value));
    }

private:
    std::map<std::type_index, std::shared_ptr<const void>> items_;
};

struct MediumDefaults {
    uint8_t mediumType = 0x85;
    uint8_t density = 0x50;
    uint64_t capacityBytes = uint64_t(64) << 20;  // default cartridge of a virtual drive
    uint64_t earlyWarningMargin = uint64_t(2) << 20;
    uint64_t filemarkTapeBytes = 64;              // what one filemark takes on tape
    uint64_t trackBytes = uint64_t(16) << 20;     // tape length per track (sense byte 37)
    // Stripes of one envelope: a block written with e extra stripes (the vendor setting
    // "EnvExtension") takes e / stripesPerEnvelope more tape. 0: the setting changes nothing.
    uint32_t stripesPerEnvelope = 0;
};

struct Profile {
    std::string name;  // key: "VRK-M2", "VRK-M2/KRT/SATA" ...
    Identity identity;
    int family = 0;           // family number the tools derive from VPD and INQUIRY (4 TQ80 ... 10 VRK-P3)
    // Firmware generation of the compliance tests (1 VRK1, 2 the TQ drives, 3 VRK-M2 and later):
    // the families answer the generation-2 or the generation-3 form where the two differ.
    int generation = 3;
    std::string familyName;   // "VRK-M2", "TQ160" ...
    Personality personality = Personality::Morvale;
    BusType interface = BusType::Scsi;
    uint8_t deviceType = 0x01;  // peripheral device type: 1 sequential access
    bool hasConsole = true;     // serial-over-SCSI console

    BlockLimits limits;
    SenseFormat sense;                 // additional length 0x16 (0x18 VRK-P3), 30 bytes (44 KRT)
    uint32_t tapeRemainingUnit = 4096;  // sense bytes 25-28 count this many bytes
    uint8_t controlRejectMask = 0x3F;   // control byte bits refused with 05/24/00 (6-7 are vendor's)
    // Opcodes whose control byte refuses the vendor bits 6-7 as well.
    std::bitset<256> vendorControlBitsRefused;
    uint8_t controlRejectMaskOf(uint8_t opcode) const {
        return uint8_t(controlRejectMask | (vendorControlBitsRefused.test(opcode) ? 0xC0 : 0x00));
    }
    uint8_t resetAscq = 0x02;           // unit attention 29/xx after the vendor reset
    // After a hard reset with a cartridge loaded, a second unit attention 28/00 (not ready to
    // ready change) follows the reset's own (the VQ personality).
    bool resetReportsMediumChange = false;
    BusyAnswer busyAnswer = BusyAnswer::Busy;
    // DATA PROTECT on a write-protected cartridge: 27/80 (the vendor qualifier the compliance tests
    // expect).
    AscQ writeProtected{0x27, 0x80};
    // NOT READY while a cartridge is held after UNLOAD with HOLD: the generation-3 drives report it
    // as not present (3A/00); VRK-P3 reports 04/02 (initializing command required).
    AscQ heldNotReady{0x3A, 0x00};
    // While an immediate unload runs, the commands that answer busy get NOT READY with this code
    // instead (VRK-P3: 5A/01, operator medium removal request); unset: the busy answer.
    std::optional<AscQ> unloadingNotReady;
    // PREVENT ALLOW MEDIUM REMOVAL keeps LOAD UNLOAD from unloading (5/53/02). On the KRT
    // personality it locks the front panel's eject button only: an unload command still unloads.
    bool preventStopsUnload = true;
    // The front panel's eject button is locked while an initiator prevents medium removal.
    bool preventLocksFrontPanel = true;
    // With CLNCHK (device configuration page byte 10 bit 1) set, a write error makes the drive ask
    // for cleaning: the next tape-motion command, and the first after each load, ends with
    // RECOVERED ERROR 00/17 until a cleaning cartridge has run (the KRT personality).
    bool cleaningCheck = false;
    // A flush that the forced write fault fails is reported to the command that flushed as a current
    // error (error code 0x70) on the KRT personality; the other drives defer it (0x71). A flush of
    // the drive's own (the write delay, a reset) is deferred on every drive.
    bool currentWriteFault = false;
    // TEST UNIT READY answers the busy answer (BUSY, or 00/16 over SATA) for the whole of a
    // cartridge's load and calibration (the KRT personality; the unit attention 28/00 follows); the
    // other drives answer NOT READY 04/01.
    bool busyWhileLoading = false;
    // A SPACE stopped at BOP reports the part of its count not done as a positive information field,
    // and none for sequential filemarks (VRK-P3); the other drives report the signed residue.
    bool spaceBopResidueUnsigned = false;
    // ILLEGAL REQUEST for a long ERASE away from BOP: the vendor code 82/00 of the native drives.
    AscQ eraseAwayFromBop{0x82, 0x00};
    // LOAD with EOT: generation 3 answers 05/24/00 pointing at byte 4 bit 2; generation 2 05/00/00.
    bool loadEotWithoutFieldPointer = false;
    // A cloth cleaning cartridge is refused (NOT READY 30/00, then ejected): the generation-3 drives
    // clean with the abrasive cartridge only.
    bool refusesClothCleaning = false;
    // Formats (density codes) the drive reads but does not write: a WRITE or WRITE FILEMARKS on
    // such a cartridge ends DATA PROTECT 30/05, and MODE SELECT takes no other density for it than
    // its own (VRK-M2: the VRK1 and TQ-160 formats; VRK TQ160: VRK1).
    std::vector<uint8_t> readOnlyDensities;
    bool readsOnly(uint8_t density) const {
        for (uint8_t d : readOnlyDensities)
            if (d == density) return true;
        return false;
    }
    uint64_t writeBufferBytes = uint64_t(32) << 20;
    uint32_t writeBufferObjects = 2048;
    uint16_t defaultWriteDelay = 200;  // 100 ms units
    // Data compression at power-on and after a reset: the default values of the mode pages (set by
    // the mode-page family from its page data).
    bool defaultCompression = false;
    // The compressor's best ratio (data of one byte value): a compressed block never takes less
    // than its length / maxCompressionRatio of tape.
    uint32_t maxCompressionRatio = 64;
    MediumDefaults medium;
    Timing timing;
    Quirks quirks;

    // Opcodes this profile does not support (answered 05/20/00).
    std::bitset<256> disabledOpcodes;
    // Opcodes whose reserved CDB bits this profile does not look at (the command runs as if they
    // were clear); the control byte keeps its own rule.
    std::bitset<256> reservedBitsIgnored;
    // Opcodes answered by a named alternative handler registered in the dispatch table.
    std::map<uint8_t, std::string> opcodeHandlers;

    ProfileExtensions extensions;
    template <class T>
    const T* ext() const { return extensions.get<T>(); }
    template <class T>
    void setExt(T v) { extensions.set(std::move(v)); }

    uint8_t senseAdditionalLength() const { return sense.additionalLength; }
};

// Adds every command family's own data to a profile built from the product table (INQUIRY data,
// VPD and mode pages ... of the later families). Defined in sim/families.cpp, which calls one
// function per family; makeProfile() calls it last.
void completeProfile(Profile& p);

// The built-in profiles. Names: a product ("VRK-M2", "VRK TQ160", ...), optionally followed by
// "/<personality>" (MORVALE, KRT, KRTX, VQ, BRIX) and "/<interface>" (SCSI, SATA, FC, SAS).
std::vector<std::string> profileNames();
// False (and *out untouched) for an unknown name.
bool findProfile(const std::string& name, Profile* out);
// The profile of a name, or the "VRK-M2" profile for an unknown one.
Profile profileByName(const std::string& name);
// A product's base profile with a personality and an interface applied.
Profile makeProfile(const std::string& product, Personality p, BusType bus);

}  // namespace sim
