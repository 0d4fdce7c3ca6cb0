// READ ATTRIBUTE, WRITE ATTRIBUTE, the vendor attribute commands 0xCC/0xCD, the medium
// auxiliary memory kept across loads, and the WORM rules of WRITE(6), WRITE FILEMARKS(6), ERASE(6)
// and READ(6).
//
// Profile differences:
//   - the attribute table: 28 read-only attributes on the VRK-M2 and older drives; VRK-P3 adds
//     VOLUME IDENTIFIER (0x0008) and the eleven writable host attributes 0x0800-0x080A (40);
//   - MAXIMUM CAPACITY 160,000 MB and MEDIUM LENGTH 1,700 on VRK-M2, 163,840 and 640 on VRK-P3;
//   - sense-key-specific bytes: the vendor commands never carry them, READ/WRITE ATTRIBUTE only
//     over SCSI; a refused volume or partition number points at bit 7 of its byte on VRK-M2, and
//     on VRK-P3 at the byte alone in READ ATTRIBUTE (WRITE ATTRIBUTE keeps bit 7);
//   - over SATA an odd parameter list loses its last byte, and the vendor write refuses an odd
//     list too short for one attribute as an invalid CDB field.
// WORM rules: a WORM cartridge takes writes and filemarks only at the end of data (elsewhere
// 7/50/95) and no erase (3/83/90); the first refusal of a load raises TapeAlert flag 60. A
// cartridge is made WORM by MEDIUM TYPE 0x80, which only a degaussed cartridge of the drive's own
// format, or one holding a single filemark at BOP, accepts (3/83/93 otherwise; 7/27/80 when
// write-protected). A tampered WORM cartridge reads up to its corrupted part; there READ and WRITE
// end with 3/11/01.
#include <algorithm>
#include <optional>

#include "sim/attributes.h"
#include "sim/cdb_fields.h"
#include "sim/command.h"
#include "sim/tape_alert.h"

namespace sim {

namespace {

constexpr uint8_t kBinary = 0x80, kAscii = 0x81;

const AttributeDesc kBaseTable[] = {
    {0x0000, kBinary, 8},  {0x0001, kBinary, 8},  {0x0002, kBinary, 8},  {0x0003, kBinary, 8},
    {0x0004, kBinary, 8},  {0x0005, kAscii, 8},   {0x0006, kBinary, 1},  {0x0007, kBinary, 2},
    {0x020A, kAscii, 40},  {0x020B, kAscii, 40},  {0x020C, kAscii, 40},  {0x020D, kAscii, 40},
    {0x0220, kBinary, 8},  {0x0221, kBinary, 8},  {0x0222, kBinary, 8},  {0x0223, kBinary, 8},
    {0x0340, kBinary, 90}, {0x0341, kBinary, 60},
    {0x0400, kAscii, 8},   {0x0401, kAscii, 32},  {0x0402, kBinary, 4},  {0x0403, kBinary, 4},
    {0x0404, kAscii, 8},   {0x0405, kBinary, 1},  {0x0406, kAscii, 8},   {0x0407, kBinary, 8},
    {0x0408, kBinary, 1},  {0x0409, kBinary, 2},
};

// VRK-P3's additions: VOLUME IDENTIFIER and the host attributes (writable).
const AttributeDesc kP3Table[] = {
    {0x0008, kAscii, 32},
    {0x0800, 0x01, 8},   {0x0801, 0x01, 32}, {0x0802, 0x01, 8},  {0x0803, 0x02, 160},
    {0x0804, 0x01, 12},  {0x0805, 0x00, 1},  {0x0806, 0x01, 32}, {0x0807, 0x02, 80},
    {0x0808, 0x02, 160}, {0x0809, 0x01, 16}, {0x080A, 0x00, 1},
};

constexpr const char* kOrganization = "MORVALE ";
constexpr const char* kManufactureDate = "20060314";
constexpr uint64_t kMegabyte = 1000000;

// Usage history counters (fifteen per attribute).
enum HistoryField {
    kCurrentWritten = 0, kCurrentRead = 2, kPreviousWritten = 4, kPreviousRead = 6,
    kTotalWritten = 8, kTotalRead = 10, kHistoryLoadCount = 12,
};

std::vector<uint8_t> text(const std::string& s, size_t n) {
    std::vector<uint8_t> v(n, ' ');
    std::copy_n(s.begin(), std::min(n, s.size()), v.begin());
    return v;
}

std::vector<uint8_t> number(uint64_t value, size_t n) {
    std::vector<uint8_t> v(n, 0);
    for (size_t i = 0; i < n && i < 8; ++i) v[n - 1 - i] = static_cast<uint8_t>(value >> (8 * i));
    return v;
}

uint64_t readNumber(const uint8_t* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

const AttributeData* attributeData(const Profile& p) { return p.ext<AttributeData>(); }

MamAttribute& put(std::map<uint16_t, MamAttribute>& m, uint16_t id, uint8_t header, std::vector<uint8_t> v) {
    MamAttribute& a = m[id];
    a.format = header & 0x03;
    a.readOnly = header & 0x80;
    a.value = std::move(v);
    return a;
}

void ensure(std::map<uint16_t, MamAttribute>& m, uint16_t id, uint8_t header, std::vector<uint8_t> v) {
    if (!m.count(id)) put(m, id, header, std::move(v));
}

const std::vector<uint8_t>* stored(const Cartridge& c, uint16_t id) {
    auto it = c.attributes().find(id);
    return it == c.attributes().end() ? nullptr : &it->second.value;
}

uint64_t storedNumber(const Cartridge& c, uint16_t id) {
    const std::vector<uint8_t>* v = stored(c, id);
    return v ? readNumber(v->data(), v->size()) : 0;
}

std::optional<uint64_t> tamperedFrom(const Cartridge& c) {
    const std::vector<uint8_t>* v = stored(c, mam::kTamperedFrom);
    if (!v || v->size() != 8) return std::nullopt;
    return readNumber(v->data(), 8);
}

// The stored attributes of a cartridge that the drive has not seen yet.
void fillDefaults(Cartridge& c, const Profile& p) {
    auto& m = c.attributes();
    ensure(m, mam::kTapeAlertFlags, kBinary, number(0, 8));
    ensure(m, mam::kInitializationCount, kBinary, number(c.kind() == MediumKind::Degaussed ? 0 : 1, 2));
    for (uint16_t id = 0x020A; id <= 0x020D; ++id) ensure(m, id, kAscii, text("", 40));
    ensure(m, mam::kMbWrittenInLife, kBinary, number(0, 8));
    ensure(m, mam::kMbReadInLife, kBinary, number(0, 8));
    ensure(m, mam::kMediumUsageHistory, kBinary, std::vector<uint8_t>(90, 0));
    ensure(m, mam::kPartitionUsageHistory, kBinary, std::vector<uint8_t>(60, 0));
    ensure(m, 0x0400, kAscii, text(kOrganization, 8));
    ensure(m, 0x0401, kAscii, text(c.label() + "-" + p.identity.serial, 32));
    ensure(m, 0x0406, kAscii, text(kManufactureDate, 8));
    ensure(m, mam::kMediumType, kBinary, number(c.worm() ? mam::kWormMediumType : 0, 1));
}

// Megabytes moved during the present load.
uint64_t loadWrittenMb(const DriveCore& core) { return core.counters.hostBytesWritten / kMegabyte; }
uint64_t loadReadMb(const DriveCore& core) { return core.counters.hostBytesRead / kMegabyte; }

// Usage history: fifteen counters of `width` bytes, the current load's counters overlaid.
std::vector<uint8_t> history(const DriveCore& core, uint16_t id, size_t width) {
    const Cartridge& c = *core.cartridge;
    std::vector<uint8_t> v = stored(c, id) ? *stored(c, id) : std::vector<uint8_t>(15 * width, 0);
    v.resize(15 * width, 0);
    auto field = [&](int k) { return readNumber(v.data() + k * width, width); };
    auto set = [&](int k, uint64_t x) {
        std::vector<uint8_t> b = number(x, width);
        std::copy(b.begin(), b.end(), v.begin() + k * width);
    };
    set(kCurrentWritten, loadWrittenMb(core));
    set(kCurrentRead, loadReadMb(core));
    set(kTotalWritten, field(kTotalWritten) + loadWrittenMb(core));
    set(kTotalRead, field(kTotalRead) + loadReadMb(core));
    set(kHistoryLoadCount, c.loadCount());
    return v;
}

// The drive's own density for a cartridge not written yet, else the cartridge's.
uint8_t formattedDensity(const DriveCore& core) {
    const Cartridge& c = *core.cartridge;
    return c.kind() == MediumKind::Degaussed ? core.profile.medium.density : c.density();
}

std::vector<uint8_t> valueOf(DriveCore& core, const AttributeData& ad, const AttributeDesc& d) {
    Cartridge& c = *core.cartridge;
    const Partition& p0 = c.partition(0);
    switch (d.id) {
        case mam::kRemainingCapacity: {
            const uint64_t cap = std::max<uint64_t>(p0.capacity(), 1);
            const uint64_t left = cap > p0.usedBytes() ? cap - p0.usedBytes() : 0;
            return number(uint64_t(ad.maxCapacityMb) * left / cap, 8);
        }
        case mam::kMaximumCapacity: return number(ad.maxCapacityMb, 8);
        case mam::kLoadCount: return number(c.loadCount(), 8);
        case 0x0004: return number(0, 8);  // MAM space remaining
        case 0x0005:
        case 0x0404: return text(kOrganization, 8);
        case 0x0006:
        case 0x0405: return number(formattedDensity(core), 1);
        case mam::kInitializationCount:
            // A cartridge counts as initialized once it has been written.
            if (p0.size() > 0 && storedNumber(c, d.id) == 0)
                put(c.attributes(), d.id, kBinary, number(1, 2));
            break;
        case 0x0008: return text(c.label(), 32);
        case mam::kMbWrittenInLife: return number(storedNumber(c, d.id) + loadWrittenMb(core), 8);
        case mam::kMbReadInLife: return number(storedNumber(c, d.id) + loadReadMb(core), 8);
        case 0x0222: return number(loadWrittenMb(core), 8);
        case 0x0223: return number(loadReadMb(core), 8);
        case mam::kMediumUsageHistory: return history(core, d.id, 6);
        case mam::kPartitionUsageHistory: return history(core, d.id, 4);
        case 0x0402: return number(ad.mediumLength, 4);
        case 0x0403: return number(ad.mediumWidth, 4);
        case 0x0407: return number(0, 8);  // MAM capacity
        case mam::kMediumType: return number(c.worm() ? mam::kWormMediumType : 0, 1);
        default: break;
    }
    std::vector<uint8_t> v = stored(c, d.id) ? *stored(c, d.id) : std::vector<uint8_t>(d.length, 0);
    v.resize(d.length, 0);
    return v;
}

// ---- loads and unloads --------------------------------------------------------------------------

void onMedium(DriveCore& core, MediumEvent e) {
    const AttributeData* ad = attributeData(core.profile);
    Cartridge* c = core.cartridge.get();
    TapeAlertState& ta = core.ext<TapeAlertState>();
    if (!ad || !c || (c->kind() != MediumKind::Data && c->kind() != MediumKind::Degaussed)) return;
    auto& m = c->attributes();
    if (e == MediumEvent::Inserted) {
        fillDefaults(*c, core.profile);
        // The device history moves one load on.
        for (uint16_t id = 0x020D; id > mam::kDeviceAtLastLoad; --id) m[id] = m[uint16_t(id - 1)];
        put(m, mam::kDeviceAtLastLoad, kAscii, text(core.identity.vendor + core.identity.serial, 40));
        ta.raisedThisLoad = 0;
        return;
    }
    // Ejecting: the load's counters go into the lifetime and history attributes, and the TapeAlert
    // flags of the load are kept for the next one.
    fillDefaults(*c, core.profile);
    const uint64_t w = loadWrittenMb(core), r = loadReadMb(core);
    for (uint16_t id : {mam::kMbWrittenInLife, mam::kMbReadInLife})
        put(m, id, kBinary, number(storedNumber(*c, id) + (id == mam::kMbWrittenInLife ? w : r), 8));
    for (const auto& field : {std::pair<uint16_t, size_t>{mam::kMediumUsageHistory, 6}, {mam::kPartitionUsageHistory, 4}}) {
        // Named copies: clang 14 refuses a lambda that captures a structured binding.
        const uint16_t id = field.first;
        const size_t width = field.second;
        std::vector<uint8_t> h = history(core, id, width);
        auto set = [&](int k, uint64_t x) {
            std::vector<uint8_t> b = number(x, width);
            std::copy(b.begin(), b.end(), h.begin() + k * width);
        };
        set(kPreviousWritten, w);
        set(kPreviousRead, r);
        set(kCurrentWritten, 0);
        set(kCurrentRead, 0);
        put(m, id, kBinary, std::move(h));
    }
    uint64_t flags = 0;  // flag n is bit 64 - n of the attribute's big-endian value
    for (int n = 1; n <= 64; ++n)
        if (ta.raisedThisLoad & TapeAlertState::bit(n)) flags |= uint64_t(1) << (64 - n);
    put(m, mam::kTapeAlertFlags, kBinary, number(flags, 8));
    ta.clearActive();
    ta.raisedThisLoad = 0;
}

// ---- READ ATTRIBUTE and 0xCC --------------------------------------------------------------------

// Where the fields of the two CDB forms are.
struct AttributeCdb {
    bool vendor;
    uint8_t volumeByte, partitionByte, firstByte, lengthByte;
    bool write = false;
};
constexpr AttributeCdb kRead16{false, 5, 7, 8, 10};
constexpr AttributeCdb kRead12{true, 2, 3, 4, 6};
constexpr AttributeCdb kWrite16{false, 5, 7, 0, 10, true};
constexpr AttributeCdb kWrite12{true, 2, 3, 0, 6, true};

bool pointers(const Command& cmd, const AttributeCdb& f) {
    const AttributeData* ad = attributeData(cmd.profile());
    return !f.vendor && ad && ad->fieldPointers;
}

// The volume and partition numbers: only 0.
bool checkNumber(Command& cmd, const AttributeCdb& f, uint8_t byte) {
    if (cmd.byte(byte) == 0) return true;
    const AttributeData* ad = attributeData(cmd.profile());
    const bool bitPointer = f.write || !ad || ad->volumeBitPointer;
    cmd.check(cdbField(byte, bitPointer ? 7 : -1, pointers(cmd, f)));
    return false;
}

void readAttribute(Command& cmd, const AttributeCdb& f) {
    const AttributeData* ad = attributeData(cmd.profile());
    if (!ad) return cmd.check(Sense::fixed(key::kIllegalRequest, asc::kInvalidOpcode));
    const bool ptr = pointers(cmd, f);
    ReservedBits bits = ReservedBits{}.byte(1, 0xE0);
    if (f.vendor) bits.byte(10, 0xFF);
    else bits.bytes(2, 4).byte(6, 0xFF).byte(14, 0xFF);
    if (!checkCdbFields(cmd, bits, ptr)) return;
    const uint8_t sa = cmd.byte(1) & 0x1F;
    if (sa > 3) return cmd.check(cdbField(1, 4, ptr));
    const uint16_t first = cmd.u16(f.firstByte);
    const uint32_t alloc = cmd.u32(f.lengthByte);
    be::Writer w;
    switch (sa) {
        case 0: {  // ATTRIBUTE VALUES, from the first identifier to the end of the table
            if (!checkNumber(cmd, f, f.volumeByte) || !checkNumber(cmd, f, f.partitionByte)) return;
            auto it = std::find_if(ad->table.begin(), ad->table.end(), [&](const AttributeDesc& d) { return d.id == first; });
            if (it == ad->table.end()) return cmd.check(cdbField(f.firstByte, 7, ptr));
            w.u32(0);
            for (; it != ad->table.end(); ++it) {
                std::vector<uint8_t> v = valueOf(cmd.core(), *ad, *it);
                w.u16(it->id);
                w.u8(it->header);
                w.u16(static_cast<uint16_t>(v.size()));
                w.bytes(v.data(), v.size());
            }
            be::put32(w.at(0), static_cast<uint32_t>(w.size() - 4));
            break;
        }
        case 1:  // ATTRIBUTE LIST (the first identifier is not looked at)
            if (!checkNumber(cmd, f, f.volumeByte)) return;
            w.u32(static_cast<uint32_t>(ad->table.size() * 2));
            for (const AttributeDesc& d : ad->table) w.u16(d.id);
            break;
        case 3:  // PARTITION LIST: the volume number counts, the partition number does not
            if (!checkNumber(cmd, f, f.volumeByte)) return;
            [[fallthrough]];
        case 2:  // VOLUME LIST: one volume (one partition), whatever the fields say
            w.u16(2);
            w.u8(0);
            w.u8(1);
            break;
    }
    cmd.respond(w.buffer(), alloc);
}

// ---- WRITE ATTRIBUTE and 0xCD -------------------------------------------------------------------

// True when the loaded cartridge may become a WORM cartridge; otherwise answers why not.
bool mayBecomeWorm(Command& cmd) {
    DriveCore& core = cmd.core();
    const Cartridge& c = *core.cartridge;
    if (c.writeProtected()) return cmd.check(Sense::fixed(key::kDataProtect, core.profile.writeProtected)), false;
    const Partition& p0 = c.partition(0);
    const bool ownFormat = c.kind() == MediumKind::Degaussed || c.density() == core.profile.medium.density;
    const bool blank = p0.size() == 0 || (p0.size() == 1 && p0.at(0).isFilemark());
    if (c.worm() || !ownFormat || !blank) {
        cmd.check(Sense::fixed(key::kMediumError, asc::kWormCreationRefused));
        return false;
    }
    return true;
}

void writeAttribute(Command& cmd, const AttributeCdb& f) {
    const AttributeData* ad = attributeData(cmd.profile());
    if (!ad) return cmd.check(Sense::fixed(key::kIllegalRequest, asc::kInvalidOpcode));
    const bool ptr = pointers(cmd, f);
    ReservedBits bits = ReservedBits{}.byte(1, 0xFF);
    if (f.vendor) bits.bytes(4, 5).byte(10, 0xFF);
    else bits.bytes(2, 4).byte(6, 0xFF).bytes(8, 9).byte(14, 0xFF);
    if (!checkCdbFields(cmd, bits, ptr)) return;
    if (!checkNumber(cmd, f, f.volumeByte) || !checkNumber(cmd, f, f.partitionByte)) return;
    const uint32_t length = cmd.u32(f.lengthByte);
    if (length == 0) return;
    if (f.vendor && ad->vendorOddShortListIsCdbError && (length & 1) && length < 10)
        return cmd.check(cdbField(f.lengthByte, -1, false));
    const size_t avail = parameterBytes(cmd, length);
    if (avail < 4) return cmd.check(listLength(f.lengthByte, ptr));
    const uint8_t* list = cmd.dataOut();
    const uint32_t dataLength = be::get32(list);
    const size_t end = std::min<size_t>(avail, size_t(4) + dataLength);
    // The attributes as they come; the list is refused when one of them is cut short (or when it
    // stops before the first one it announces) and when one may not be written.
    struct Write {
        const AttributeDesc* desc;
        size_t valueAt;
        uint16_t length;
    };
    std::vector<Write> writes;
    size_t at = 4;
    while (at < end) {
        if (at + 5 > end) return cmd.check(listLength(f.lengthByte, ptr));
        const uint16_t id = be::get16(list + at);
        const uint16_t n = be::get16(list + at + 3);
        if (at + 5 + n > end) return cmd.check(listLength(f.lengthByte, ptr));
        const AttributeDesc* d = ad->find(id);
        if (!d) return cmd.check(listField(static_cast<uint16_t>(at), 7, ptr));
        if (id == mam::kMediumType) {
            // Only the WORM medium type may be written; the READ ONLY bit is not looked at.
            if (n != 1 || list[at + 5] != mam::kWormMediumType)
                return cmd.check(listField(static_cast<uint16_t>(at + 5), 7, ptr));
        } else if (d->readOnly()) {
            return cmd.check(listField(static_cast<uint16_t>(at + 2), 7, ptr));
        } else if (n != 0 && n != d->length) {
            return cmd.check(listField(static_cast<uint16_t>(at + 3), 7, ptr));
        }
        writes.push_back({d, at + 5, n});
        at += 5 + n;
    }
    if (writes.empty() && dataLength > 0) return cmd.check(listLength(f.lengthByte, ptr));
    const bool worm = std::any_of(writes.begin(), writes.end(), [](const Write& w) { return w.desc->id == mam::kMediumType; });
    if (worm && !mayBecomeWorm(cmd)) return;
    Cartridge& c = *cmd.core().cartridge;
    for (const Write& w : writes) {
        if (w.desc->id == mam::kMediumType) {
            makeWorm(c);
        } else if (w.length == 0) {
            c.attributes().erase(w.desc->id);  // back to its default
        } else {
            put(c.attributes(), w.desc->id, w.desc->header,
                std::vector<uint8_t>(list + w.valueAt, list + w.valueAt + w.length));
        }
    }
}

// ---- the WORM rules of the writing commands -----------------------------------------------------

// Refuses a write of a WORM cartridge away from the end of data (tampered cartridges: inside the
// corrupted part); true when the command may go on.
bool wormAllowsWrite(Command& cmd, bool writes) {
    DriveCore& core = cmd.core();
    const Cartridge* c = core.cartridge.get();
    if (!writes || !c || !c->worm() || c->writeProtected()) return true;
    if (auto from = tamperedFrom(*c); from && core.pos >= *from) {
        cmd.check(Sense::fixed(key::kMediumError, asc::kReadRetriesExhausted));
        return false;
    }
    if (core.pos >= core.part()->size()) return true;
    core.ext<TapeAlertState>().raise(tapealert::kWormIntegrity, true);
    cmd.check(Sense::fixed(key::kDataProtect, asc::kWormAppendRefused));
    return false;
}

void wrap(Dispatch& d, uint8_t op, std::function<bool(Command&)> before) {
    const CommandSpec* s = d.standard(op);
    if (!s) return;
    CommandSpec w = *s;
    w.handler = [inner = s->handler, before = std::move(before)](Command& cmd) {
        if (before(cmd)) inner(cmd);
    };
    d.add(op, std::move(w));
}

}  // namespace

const AttributeDesc* AttributeData::find(uint16_t id) const {
    auto it = std::find_if(table.begin(), table.end(), [&](const AttributeDesc& d) { return d.id == id; });
    return it == table.end() ? nullptr : &*it;
}

void addAttributeProfileData(Profile& p) {
    if (p.identity.vendor != "MORVALE ") return;
    AttributeData d;
    d.table.assign(std::begin(kBaseTable), std::end(kBaseTable));
    if (p.identity.product == "VRK-P3") {
        d.table.insert(d.table.end(), std::begin(kP3Table), std::end(kP3Table));
        std::sort(d.table.begin(), d.table.end(), [](const AttributeDesc& a, const AttributeDesc& b) { return a.id < b.id; });
        d.maxCapacityMb = 163840;
        d.mediumLength = 640;
        d.volumeBitPointer = false;
    }
    if (p.interface == BusType::Sata) {
        d.fieldPointers = false;
        d.vendorOddShortListIsCdbError = true;
    }
    p.setExt(std::move(d));
}

void makeWorm(Cartridge& c) {
    c.setWorm(true);
    put(c.attributes(), mam::kMediumType, kBinary, number(mam::kWormMediumType, 1));
}

void makeTamperedWorm(Cartridge& c, uint32_t goodBlocks, uint32_t badBlocks) {
    c.formatPartitions(1);
    Partition& p = c.partition(0);
    p.appendFilemark(64);
    std::vector<uint8_t> block(65536);
    for (uint32_t i = 0; i < 1 + goodBlocks + badBlocks; ++i) {
        for (size_t k = 0; k < block.size(); ++k) block[k] = static_cast<uint8_t>(k * 13 + i);
        p.appendBlock(block.data(), static_cast<uint32_t>(block.size()), block.size(), c.store());
    }
    makeWorm(c);
    put(c.attributes(), mam::kTamperedFrom, 0x00, number(2 + goodBlocks, 8));
}

void registerAttributeCommands(Dispatch& d) {
    const uint32_t flags = kNeedsMedium | kSkipsCdbCheck;
    d.add(0x8C, CommandSpec{"READ ATTRIBUTE", 16, ReservedBits{}, flags, [](Command& c) { readAttribute(c, kRead16); }});
    d.add(0x8D, CommandSpec{"WRITE ATTRIBUTE", 16, ReservedBits{}, flags, [](Command& c) { writeAttribute(c, kWrite16); }});
    d.add(0xCC, CommandSpec{"READ ATTRIBUTE(12)", 12, ReservedBits{}, flags, [](Command& c) { readAttribute(c, kRead12); }});
    d.add(0xCD, CommandSpec{"WRITE ATTRIBUTE(12)", 12, ReservedBits{}, flags, [](Command& c) { writeAttribute(c, kWrite12); }});

    // The WORM rules, ahead of the sequential commands' own checks.
    wrap(d, 0x0A, [](Command& c) {
        const bool fixed = c.byte(1) & 0x01;
        return wormAllowsWrite(c, c.u24(2) != 0 && !(fixed && c.core().mode.blockLength == 0));
    });
    wrap(d, 0x10, [](Command& c) { return wormAllowsWrite(c, c.u24(2) != 0 && !(c.byte(1) & 0x02)); });
    wrap(d, 0x19, [](Command& c) {
        const Cartridge* cart = c.core().cartridge.get();
        if (!cart || !cart->worm() || cart->writeProtected()) return true;
        c.core().ext<TapeAlertState>().raise(tapealert::kWormIntegrity, true);
        c.check(Sense::fixed(key::kMediumError, asc::kWormEraseRefused));
        return false;
    });
    wrap(d, 0x08, [](Command& c) {
        const Cartridge* cart = c.core().cartridge.get();
        if (!cart) return true;
        auto from = tamperedFrom(*cart);
        if (!from || c.core().pos < *from || c.core().pos >= c.core().part()->size()) return true;
        c.check(Sense::fixed(key::kMediumError, asc::kReadRetriesExhausted));
        return false;
    });

    d.onAttach([](DriveCore& core) {
        core.mediumHooks.push_back(onMedium);
        core.resetHooks.push_back([](DriveCore& c, ResetKind) { c.ext<TapeAlertState>().clearActive(); });
    });
}

}  // namespace sim
