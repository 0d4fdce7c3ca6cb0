// Memory, event-log and dump buffers of the maker's drives (READ BUFFER data and descriptor modes).
//
//   0x30-0x35, 0x38  memory windows (flash, boot code, DRAM, SRAM); 0x30 holds the installed code
//                    image and, on the drives that answer 0x36, the short-form event log at
//                    0x160000; 0x38 holds the short form on VRK-M2. Each read returns what the
//                    window holds, up to its capacity.
//   0x81-0x83        first dump set: bugcheck, live, follow-up
//   0xA0-0xA3        second dump set: directory, bugcheck, live, follow-up
//
// The event log is text: one line an event, then a run of 64 'M' bytes that marks the end. The
// flash copy (short form) begins after a 4096-byte directory block (its text, then erased bytes) and
// keeps the newest events that fit in the rest of the first 8 KiB; erased flash reads 0xFF (all of
// it on a drive set up with an erased flash copy, EventLogState::flashErased). The long form, which
// the boot monitor copies to SRAM (page 0x99 action 0x08), starts at byte 0 and is followed by zeros.
//
// A dump is a header and text sections describing the drive (identity, counters, position, the
// last commands, the event log), padded to the dump's size; newer drives send it as a zip file
// with one stored member "<serial>.dmp". The live buffer's descriptor read takes the snapshot that
// the data reads then return; a bugcheck dump stays until the follow-up buffer's descriptor is read.
#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <zlib.h>

#include "sim/buffers.h"
#include "sim/bytes.h"
#include "sim/command.h"
#include "sim/vendor.h"

namespace sim {

namespace {

constexpr size_t kMaxEvents = 200;
constexpr size_t kEndMarkBytes = 64;
constexpr size_t kFlashDirectoryBytes = 4096;
constexpr size_t kFlashTextLimit = 8192 - kFlashDirectoryBytes - kEndMarkBytes - 8;

EventLogState& evState(DriveCore& core) { return core.ext<EventLogState>(); }

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return std::string(buf, static_cast<size_t>(std::clamp(n, 0, int(sizeof buf) - 1)));
}

// Only printable ASCII goes into the log: the texts come from cartridges and commands.
std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) out.push_back(c >= 0x20 && c < 0x7F ? char(c) : '.');
    return out;
}

std::string identityLine(const DriveCore& core) {
    return format("MORVALE %s firmware %s S/N %s", printable(core.identity.product).c_str(),
                  printable(core.identity.revision).c_str(), printable(core.identity.serial).c_str());
}

std::string eventLine(const EventLogState::Event& e, bool longForm) {
    if (!longForm) return format("EV%04X %06u %s\r\n", unsigned(e.code), unsigned(e.sequence), e.text.c_str());
    const long long ms = static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(e.at).count());
    const long long s = ms / 1000;
    return format("%06u %5lld:%02lld:%02lld.%03lld EV%04X %s\r\n", unsigned(e.sequence), s / 3600, s / 60 % 60,
                  s % 60, ms % 1000, unsigned(e.code), e.text.c_str());
}

// ---- memory windows -------------------------------------------------------------------------------

uint8_t patternByte(uint8_t id, uint32_t offset) {
    uint32_t x = (offset / 4) * 2654435761u ^ (uint32_t(id) * 40503u);
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return static_cast<uint8_t>(x >> (8 * (offset % 4)));
}

bool flashErased(DriveCore& core) {
    return core.ext<EventLogState>().flashErased ||
           (core.settings && core.settings->getBool("sim.ev.flash-erased", false));
}

// The short-form event log area as the flash holds it.
std::vector<uint8_t> flashArea(DriveCore& core) {
    const VendorData& vd = vendorData(core.profile);
    std::vector<uint8_t> a(vd.evFlashEnd - vd.evFlashStart, 0xFF);
    if (flashErased(core)) return a;
    std::string text = eventLogText(core, false);
    if (text.empty()) return a;  // erased: no event log in flash
    // The directory block keeps its erased bytes after its text: no zero byte lies between the
    // start of the area and the end of the log, which the dump's readers take as its end.
    std::string dir = "VRK EVENT LOG DIRECTORY\r\n" + identityLine(core) + "\r\n";
    std::copy(dir.begin(), dir.end(), a.begin());
    std::copy(text.begin(), text.end(), a.begin() + kFlashDirectoryBytes);
    return a;
}

void readMemory(Command& cmd, const BufferAccess& a) {
    DriveCore& core = cmd.core();
    const VendorData& vd = vendorData(cmd.profile());
    const uint32_t cap = vd.memory.at(a.id);
    if (a.offset > cap) return cmd.invalidField(3, 7);
    const uint32_t n = std::min(a.length, cap - a.offset);
    std::vector<uint8_t> b(n);
    std::vector<uint8_t> flash;
    const FirmwareState& fw = core.ext<FirmwareState>();
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t at = a.offset + i;
        if (a.id == vd.evFlashBuffer && at >= vd.evFlashStart && at < vd.evFlashEnd) {
            if (flash.empty()) flash = flashArea(core);
            b[i] = flash[at - vd.evFlashStart];
        } else if (a.id == 0x30 && at < fw.installed.size()) {
            b[i] = fw.installed[at];
        } else {
            b[i] = patternByte(a.id, at);
        }
    }
    cmd.respond(b, a.length);
}

std::array<uint8_t, 4> capacityDescriptor(uint32_t capacity, uint8_t boundary = 0) {
    capacity = std::min<uint32_t>(capacity, 0xFFFFFF);
    return {boundary, uint8_t(capacity >> 16), uint8_t(capacity >> 8), uint8_t(capacity)};
}

// ---- dumps ----------------------------------------------------------------------------------------

void putLe16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void putLe32(std::vector<uint8_t>& b, uint32_t v) {
    putLe16(b, uint16_t(v));
    putLe16(b, uint16_t(v >> 16));
}

// A zip file holding one stored member.
std::vector<uint8_t> storedZip(const std::string& name, const std::vector<uint8_t>& data) {
    const uint32_t crc = static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), data.data(), static_cast<uInt>(data.size())));
    const uint32_t size = static_cast<uint32_t>(data.size());
    const uint16_t time = 0, date = (1 << 5) | 1;  // 1980-01-01 00:00
    std::vector<uint8_t> z;
    auto entry = [&](bool central) {
        putLe32(z, central ? 0x02014b50 : 0x04034b50);
        if (central) putLe16(z, 20);  // made by
        putLe16(z, 20);               // needed to extract
        putLe16(z, 0);                // flags
        putLe16(z, 0);                // stored
        putLe16(z, time);
        putLe16(z, date);
        putLe32(z, crc);
        putLe32(z, size);
        putLe32(z, size);
        putLe16(z, static_cast<uint16_t>(name.size()));
        putLe16(z, 0);  // extra field
        if (central) {
            putLe16(z, 0);  // comment
            putLe16(z, 0);  // disk
            putLe16(z, 0);  // internal attributes
            putLe32(z, 0);  // external attributes
            putLe32(z, 0);  // local header offset
        }
        z.insert(z.end(), name.begin(), name.end());
    };
    entry(false);
    z.insert(z.end(), data.begin(), data.end());
    const uint32_t centralAt = static_cast<uint32_t>(z.size());
    entry(true);
    const uint32_t centralSize = static_cast<uint32_t>(z.size()) - centralAt;
    putLe32(z, 0x06054b50);
    putLe16(z, 0);
    putLe16(z, 0);
    putLe16(z, 1);
    putLe16(z, 1);
    putLe32(z, centralSize);
    putLe32(z, centralAt);
    putLe16(z, 0);
    return z;
}

std::vector<uint8_t> makeDump(DriveCore& core, bool bugcheck) {
    const VendorData& vd = vendorData(core.profile);
    std::string t = format("VRKDUMP1 %s dump\r\n", bugcheck ? "bugcheck" : "live");
    t += identityLine(core) + "\r\n";
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(core.now()).count();
    t += format("time %lld ms, load state %d, partition %u, position %" PRIu64 ", buffered objects %" PRIu64 "\r\n",
                static_cast<long long>(now), int(core.loadState), unsigned(core.partition), core.pos,
                core.bufferedObjects());
    const LogCounters& c = core.counters;
    t += format("host bytes written %" PRIu64 " read %" PRIu64 ", tape bytes written %" PRIu64 " read %" PRIu64 "\r\n",
                c.hostBytesWritten, c.hostBytesRead, c.tapeBytesWritten, c.tapeBytesRead);
    t += "-- last commands --\r\n";
    auto trace = core.trace.entries();
    const size_t from = trace.size() > 64 ? trace.size() - 64 : 0;
    for (size_t i = from; i < trace.size(); ++i) {
        const TraceEntry& e = trace[i];
        std::string cdb;
        for (size_t k = 0; k < e.cdbLength && k < 16; ++k) cdb += format("%02X ", unsigned(e.cdb[k]));
        t += format("%s-> %02X %X/%02X/%02X\r\n", cdb.c_str(), unsigned(e.status), unsigned(e.senseKey),
                    unsigned(e.code.asc), unsigned(e.code.ascq));
    }
    t += "-- event log --\r\n" + eventLogText(core, true);
    std::vector<uint8_t> b(t.begin(), t.end());
    const size_t size = bugcheck ? vd.bugcheckDumpBytes : vd.liveDumpBytes;
    const size_t textEnd = b.size();
    if (b.size() < size) b.resize(size);
    for (size_t i = textEnd; i < b.size(); ++i) b[i] = patternByte(0x80, static_cast<uint32_t>(i));
    if (!vd.zippedDumps) return b;
    std::string name;
    for (char ch : core.identity.serial)
        if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) name.push_back(ch);
    return storedZip((name.empty() ? "drive" : name) + ".dmp", b);
}

struct DumpIds {
    uint8_t directory = 0, bugcheck = 0, live = 0, followUp = 0;
};

DumpIds dumpIds(DumpSet s) {
    if (s == DumpSet::First) return {0xA0, 0x81, 0x82, 0x83};
    if (s == DumpSet::Second) return {0xA0, 0xA1, 0xA2, 0xA3};
    return {};
}

const std::vector<uint8_t>* dumpBytes(Command& cmd, uint8_t id) {
    EventLogState& st = evState(cmd.core());
    const DumpIds ids = dumpIds(vendorData(cmd.profile()).dumps);
    if (id == ids.bugcheck) return st.bugcheck ? &st.bugcheck->bytes : nullptr;
    if (id == ids.live) {
        if (!st.live) st.live = EventLogState::Dump{makeDump(cmd.core(), false)};
        return &st.live->bytes;
    }
    return nullptr;
}

std::string directoryText(Command& cmd) {
    const EventLogState& st = evState(cmd.core());
    return format("DUMPS live %u bugcheck %u\r\n", unsigned(vendorData(cmd.profile()).liveDumpBytes),
                  unsigned(st.bugcheck ? st.bugcheck->bytes.size() : 0));
}

void readDump(Command& cmd, const BufferAccess& a) {
    const DumpIds ids = dumpIds(vendorData(cmd.profile()).dumps);
    if (a.id == ids.directory) {
        // The first set's 0xA0 has nothing (capacity 0); the second set's lists its dumps.
        std::string t = vendorData(cmd.profile()).dumps == DumpSet::Second ? directoryText(cmd) : std::string();
        if (a.offset > t.size()) return cmd.invalidField(3, 7);
        return cmd.respond(reinterpret_cast<const uint8_t*>(t.data()) + a.offset, t.size() - a.offset, a.length);
    }
    const std::vector<uint8_t>* b = dumpBytes(cmd, a.id);
    const size_t size = b ? b->size() : 0;
    if (a.offset > size) return cmd.invalidField(3, 7);
    cmd.respond(b ? b->data() + a.offset : nullptr, size - a.offset, a.length);
}

std::array<uint8_t, 4> dumpDescriptor(Command& cmd, uint8_t id) {
    EventLogState& st = evState(cmd.core());
    const VendorData& vd = vendorData(cmd.profile());
    const DumpIds ids = dumpIds(vd.dumps);
    if (id == ids.directory)
        return capacityDescriptor(vd.dumps == DumpSet::Second ? static_cast<uint32_t>(directoryText(cmd).size()) : 0);
    if (id == ids.followUp) {
        // Reading the follow-up buffer acknowledges the bugcheck dump.
        st.bugcheck.reset();
        return capacityDescriptor(0);
    }
    if (id == ids.live) st.live = EventLogState::Dump{makeDump(cmd.core(), false)};
    const std::vector<uint8_t>* b = dumpBytes(cmd, id);
    return capacityDescriptor(b ? static_cast<uint32_t>(b->size()) : 0);
}

}  // namespace

// ---- event log ------------------------------------------------------------------------------------

void logEvent(DriveCore& core, uint16_t code, const std::string& text) {
    EventLogState& st = evState(core);
    st.events.push_back(EventLogState::Event{st.next++, code, core.now(), printable(text)});
    while (st.events.size() > kMaxEvents) st.events.pop_front();
}

std::string eventLogText(DriveCore& core, bool longForm) {
    EventLogState& st = evState(core);
    std::string body;
    if (longForm) {
        body = "VRK EVENT LOG (LONG FORM)\r\n" + identityLine(core) + "\r\n";
        for (const auto& e : st.events) body += eventLine(e, true);
    } else {
        // The newest events that fit.
        for (auto it = st.events.rbegin(); it != st.events.rend() && it->sequence >= st.flashFrom; ++it) {
            std::string line = eventLine(*it, false);
            if (body.size() + line.size() > kFlashTextLimit) break;
            body.insert(0, line);
        }
        if (body.empty()) return body;
    }
    return body + std::string(kEndMarkBytes, 'M') + "\r\n";
}

void captureBugcheck(DriveCore& core) {
    logEvent(core, 0x0BC0, "Bugcheck requested by diagnostic page 0x99");
    evState(core).bugcheck = EventLogState::Dump{makeDump(core, true)};
}

void answerEventSram(Command& cmd, uint32_t offset, uint32_t allocation) {
    const uint32_t size = vendorData(cmd.profile()).evSramBytes;
    if (offset > size) return cmd.invalidField(3, 7);
    const std::string text = eventLogText(cmd.core(), true);
    const uint32_t n = std::min(allocation, size - offset);
    std::vector<uint8_t> b(n, 0);
    for (uint32_t i = 0; i < n && offset + i < text.size(); ++i) b[i] = static_cast<uint8_t>(text[offset + i]);
    cmd.respond(b, allocation);
}

void registerEventBufferCommands(Dispatch& d) {
    auto reg = d.shared<BufferRegistry>();
    for (uint8_t id : {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x38}) {
        reg->add(id, BufferEntry{
                         readMemory, nullptr,
                         [id](Command& c) { return capacityDescriptor(vendorData(c.profile()).memory.at(id)); },
                         [id](const Profile& p) { return vendorData(p).memory.count(id) > 0; }});
    }
    for (uint8_t id : {0x81, 0x82, 0x83, 0xA0, 0xA1, 0xA2, 0xA3}) {
        reg->add(id, BufferEntry{readDump, nullptr, [id](Command& c) { return dumpDescriptor(c, id); },
                                 [id](const Profile& p) {
                                     const DumpIds ids = dumpIds(vendorData(p).dumps);
                                     return id == ids.directory || id == ids.bugcheck || id == ids.live ||
                                            id == ids.followUp;
                                 }});
    }
    d.onAttach([](DriveCore& core) {
        if (!vendorData(core.profile).maker) return;
        logEvent(core, 0x0001, "Power on, " + identityLine(core));
        core.resetHooks.push_back([](DriveCore& c, ResetKind k) {
            if (k == ResetKind::PowerCycle) logEvent(c, 0x0001, "Power on, " + identityLine(c));
            else logEvent(c, 0x0002, "Reset");
        });
        core.mediumHooks.push_back([](DriveCore& c, MediumEvent e) {
            if (!c.cartridge) return;
            if (e == MediumEvent::Inserted) logEvent(c, 0x0100, "Cartridge loaded, label " + c.cartridge->label());
            else logEvent(c, 0x0101, "Cartridge unloaded, label " + c.cartridge->label());
        });
    });
}

}  // namespace sim
