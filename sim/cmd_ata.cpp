// The ATA task files of the SATA profiles, answered as an ATAPI (PACKET) tape device answers them:
//
//   0xA1 IDENTIFY PACKET DEVICE   512 bytes of identify data: general configuration 0x8180 (ATAPI,
//                                 sequential-access device, removable, 12-byte packets), serial
//                                 number, firmware revision and model from the drive's identity,
//                                 the PACKET and DEVICE RESET feature sets, SATA Gen1/Gen2, and
//                                 the integrity word (0xA5 and the checksum)
//   0xEC IDENTIFY DEVICE          aborted, with the PACKET signature in the registers (sector
//                                 count 01, LBA 01 14 EB), which is how a host tells the device is
//                                 ATAPI
//   0x08 DEVICE RESET             the device resets (as a hard reset: unit attention, rewind) and
//                                 shows the signature, error 01, status 00
//   0x90 EXECUTE DEVICE DIAGNOSTIC  the signature, error 01 (passed)
//   0xE5 CHECK POWER MODE         sector count FF (active)
//   0xE0-0xE3, 0xE6 standby, idle and sleep; 0xE7 FLUSH CACHE writes the tape buffer
//   0xEF SET FEATURES             transfer mode (03) and write cache (02, 82); others aborted
//   anything else, NOP and PACKET (which needs the SCSI command path) are aborted: status DRDY|ERR,
//   error ABRT, the other registers zero
#include <algorithm>
#include <string>

#include "sim/ata.h"

namespace sim {

namespace {

enum Op : uint8_t {
    kNop = 0x00, kDeviceReset = 0x08, kDiagnostic = 0x90, kPacket = 0xA0, kIdentifyPacket = 0xA1,
    kStandbyImmediate = 0xE0, kIdleImmediate = 0xE1, kStandby = 0xE2, kIdle = 0xE3, kCheckPowerMode = 0xE5,
    kSleep = 0xE6, kFlushCache = 0xE7, kIdentify = 0xEC, kSetFeatures = 0xEF,
};

using Reg = AtaTaskFile::Reg;

void putWord(uint8_t* d, size_t word, uint16_t v) {
    d[2 * word] = uint8_t(v);
    d[2 * word + 1] = uint8_t(v >> 8);
}

// An ATA string: two characters a word, the first in the high byte, blank padded.
void putString(uint8_t* d, size_t firstWord, size_t words, const std::string& s) {
    for (size_t i = 0; i < words; ++i) {
        const char a = 2 * i < s.size() ? s[2 * i] : ' ';
        const char b = 2 * i + 1 < s.size() ? s[2 * i + 1] : ' ';
        putWord(d, firstWord + i, uint16_t((uint8_t(a) << 8) | uint8_t(b)));
    }
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::array<uint8_t, 512> identifyPacketData(const DriveCore& core) {
    std::array<uint8_t, 512> d{};
    uint8_t* p = d.data();
    putWord(p, 0, 0x8180);
    putString(p, 10, 10, core.identity.serial);
    putString(p, 23, 4, core.identity.revision);
    putString(p, 27, 20, trimmed(core.identity.vendor) + " " + trimmed(core.identity.product));
    putWord(p, 49, 0x0B00);  // IORDY, LBA, DMA
    putWord(p, 53, 0x0006);  // words 64-70 and 88 valid
    putWord(p, 63, 0x0007);  // multiword DMA 0-2
    putWord(p, 64, 0x0003);  // PIO 3 and 4
    for (size_t w = 65; w <= 68; ++w) putWord(p, w, 0x0078);
    putWord(p, 76, 0x0006);  // SATA Gen1 and Gen2
    putWord(p, 80, 0x00F0);  // ATA/ATAPI-4 to 7
    putWord(p, 81, 0x0021);
    putWord(p, 82, 0x4210);  // NOP, DEVICE RESET, PACKET
    putWord(p, 83, 0x4000);
    putWord(p, 84, 0x4000);
    putWord(p, 85, 0x4210);
    putWord(p, 87, 0x4000);
    putWord(p, 88, 0x203F);  // UDMA 0-5, 5 selected
    putWord(p, 222, 0x1020);  // serial transport
    unsigned sum = 0xA5;
    for (size_t i = 0; i < 510; ++i) sum += p[i];
    p[510] = 0xA5;
    p[511] = uint8_t(0x100 - (sum & 0xFF));
    return d;
}

void signature(AtaTaskFile& tf) {
    tf.current[Reg::kCount] = 0x01;
    tf.current[Reg::kLbaLow] = 0x01;
    tf.current[Reg::kLbaMid] = 0x14;
    tf.current[Reg::kLbaHigh] = 0xEB;
}

void aborted(AtaTaskFile& tf) {
    tf.current[Reg::kStatus] = ata::kStatusDrdy | ata::kStatusErr;
    tf.current[Reg::kError] = ata::kErrorAbrt;
}

void done(AtaTaskFile& tf) {
    tf.current[Reg::kStatus] = ata::kStatusDrdy;
    tf.current[Reg::kError] = 0;
}

}  // namespace

AtaResult answerAta(DriveCore& core, const AtaRequest& req) {
    // The returned registers are the device's: zero unless the command sets them.
    AtaResult r;
    AtaTaskFile& tf = r.taskFile;
    if (core.profile.interface != BusType::Sata) {
        aborted(tf);
        return r;
    }
    switch (req.taskFile.current[Reg::kCommand]) {
        case kIdentifyPacket: {
            done(tf);
            if (req.direction == DataDirection::In && req.data) {
                const auto id = identifyPacketData(core);
                const size_t n = std::min<size_t>(id.size(), req.transferLength);
                std::copy_n(id.begin(), n, req.data);
                r.transferred = static_cast<uint32_t>(n);
            }
            break;
        }
        case kIdentify:
            aborted(tf);
            signature(tf);
            break;
        case kDeviceReset:
            core.hardReset(core.now());
            signature(tf);
            tf.current[Reg::kStatus] = 0x00;
            tf.current[Reg::kError] = 0x01;
            break;
        case kDiagnostic:
            signature(tf);
            tf.current[Reg::kStatus] = 0x00;
            tf.current[Reg::kError] = 0x01;
            break;
        case kCheckPowerMode:
            done(tf);
            tf.current[Reg::kCount] = 0xFF;
            break;
        case kStandbyImmediate:
        case kIdleImmediate:
        case kStandby:
        case kIdle:
        case kSleep:
            done(tf);
            break;
        case kFlushCache:
            if (core.mediumReady()) {
                if (auto e = core.flush(nullptr)) {
                    core.deferredError = e;
                    aborted(tf);
                    break;
                }
            }
            done(tf);
            break;
        case kSetFeatures: {
            const uint8_t sub = req.taskFile.current[Reg::kFeatures];
            if (sub == 0x03 || sub == 0x02 || sub == 0x82) done(tf);
            else aborted(tf);
            break;
        }
        case kNop:
        case kPacket:
        default:
            aborted(tf);
            break;
    }
    return r;
}

}  // namespace sim
