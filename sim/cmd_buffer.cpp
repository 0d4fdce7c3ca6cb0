// READ BUFFER and WRITE BUFFER: modes 0 (header and data), 2 (data), 3 (descriptor), 0x0A (echo
// buffer) and 0x0B (echo buffer descriptor), buffer 0, and the registry of further buffer ids and
// modes (sim/buffers.h).
//
// Profile differences: the VRK-M2 drives take echo buffer writes only in multiples of 4 bytes
// (their compliance tests refuse the others), while the harness writes every length from 4 to
// 251 to its targets; generation 3 refuses odd lengths in header-and-data mode.
#include <algorithm>

#include "sim/buffers.h"
#include "sim/cdb_fields.h"
#include "sim/command.h"

namespace sim {

const BufferEntry* BufferRegistry::find(uint8_t id, const Profile& p) const {
    auto it = ids_.find(id);
    if (it == ids_.end() || (it->second.available && !it->second.available(p))) return nullptr;
    return &it->second;
}

const Handler* BufferRegistry::readMode(uint8_t mode) const {
    auto it = readModes_.find(mode);
    return it == readModes_.end() ? nullptr : &it->second;
}

const Handler* BufferRegistry::writeMode(uint8_t mode) const {
    auto it = writeModes_.find(mode);
    return it == writeModes_.end() ? nullptr : &it->second;
}

void addBufferProfileData(Profile& p) {
    BufferData d;
    d.echoLengthMultipleOf4 = p.family == 6;
    d.oddHeaderDataRefused = p.generation >= 3;
    p.setExt(d);
}

namespace {

enum Mode : uint8_t { kHeaderData = 0x00, kData = 0x02, kDescriptor = 0x03, kEcho = 0x0A, kEchoDescriptor = 0x0B };

const BufferData& data(const Command& cmd) {
    static const BufferData kDefault;  // constant: profiles built without completeProfile
    const BufferData* d = cmd.profile().ext<BufferData>();
    return d ? *d : kDefault;
}

BufferState& state(Command& cmd) {
    BufferState& s = cmd.core().ext<BufferState>();
    const BufferData& d = data(cmd);
    if (s.data.size() != d.dataCapacity) s.data.resize(d.dataCapacity, 0);
    if (s.echo.size() != d.echoCapacity) s.echo.resize(d.echoCapacity, 0);
    return s;
}

BufferAccess access(const Command& cmd) {
    return BufferAccess{static_cast<uint8_t>(cmd.byte(1) & 0x0F), cmd.byte(2), cmd.u24(3), cmd.u24(6)};
}

// ---- buffer 0 -----------------------------------------------------------------------------------

// Offsets in buffer 0 are multiples of 4 (the offset boundary 2^2) within its capacity.
bool checkOffset(Command& cmd, const BufferAccess& a) {
    if (a.offset % 4 == 0 && a.offset <= data(cmd).dataCapacity) return true;
    cmd.invalidField(3, 7);
    return false;
}

void readData0(Command& cmd, const BufferAccess& a) {
    if (!checkOffset(cmd, a)) return;
    BufferState& s = state(cmd);
    cmd.respond(s.data.data() + a.offset, s.data.size() - a.offset, a.length);
}

void writeData0(Command& cmd, const BufferAccess& a) {
    if (!checkOffset(cmd, a)) return;
    BufferState& s = state(cmd);
    if (a.offset + a.length > s.data.size()) return cmd.invalidField(6, 7);
    const size_t n = parameterBytes(cmd, a.length);
    std::copy_n(cmd.dataOut(), n, s.data.begin() + a.offset);
}

std::array<uint8_t, 4> descriptor0(Command& cmd) {
    const uint32_t cap = data(cmd).dataCapacity;
    return {0x02, uint8_t(cap >> 16), uint8_t(cap >> 8), uint8_t(cap)};  // offset boundary 2^2
}

// ---- READ BUFFER --------------------------------------------------------------------------------

void readBuffer(Command& cmd, const BufferRegistry& reg) {
    const BufferAccess a = access(cmd);
    const BufferData& d = data(cmd);
    switch (a.mode) {
        case kHeaderData: {
            if (a.id) return cmd.invalidField(2, 7);
            if (a.offset) return cmd.invalidField(3, 7);
            BufferState& s = state(cmd);
            std::vector<uint8_t> b(4 + s.data.size());
            be::put24(b.data() + 1, static_cast<uint32_t>(s.data.size()));
            std::copy(s.data.begin(), s.data.end(), b.begin() + 4);
            return cmd.respond(b, a.length);
        }
        case kData: {
            const BufferEntry* e = reg.find(a.id, cmd.profile());
            if (!e || !e->read) return cmd.invalidField(2, 7);
            return e->read(cmd, a);
        }
        case kDescriptor: {
            // Every buffer id has a descriptor; one the drive does not have is all zeros.
            const BufferEntry* e = reg.find(a.id, cmd.profile());
            std::array<uint8_t, 4> b{};
            if (e && e->descriptor) b = e->descriptor(cmd);
            return cmd.respond(b.data(), b.size(), a.length);
        }
        case kEcho: {
            // The buffer id and the offset are not looked at; after a reset the buffer must be
            // written before it is read.
            BufferState& s = state(cmd);
            if (!s.echoWritten) return cmd.check(Sense::fixed(key::kIllegalRequest, asc::kCommandSequenceError));
            return cmd.respond(s.echo, a.length);
        }
        case kEchoDescriptor: {
            if (a.offset) return cmd.invalidField(3, 7);
            // EBOS (one echo buffer for all initiators), then the capacity.
            const uint8_t b[4] = {0x01, 0x00, uint8_t((d.echoCapacity >> 8) & 0x1F), uint8_t(d.echoCapacity)};
            return cmd.respond(b, sizeof b, a.length);
        }
        default:
            if (const Handler* h = reg.readMode(a.mode)) return (*h)(cmd);
            return cmd.invalidField(1, 3);
    }
}

// ---- WRITE BUFFER -------------------------------------------------------------------------------

void writeBuffer(Command& cmd, const BufferRegistry& reg) {
    const BufferAccess a = access(cmd);
    const BufferData& d = data(cmd);
    switch (a.mode) {
        case kHeaderData: {
            if (a.id) {
                const BufferEntry* e = reg.find(a.id, cmd.profile());
                if (!e || !e->write) return cmd.invalidField(2, 7);
                return e->write(cmd, a);
            }
            if (a.offset) return cmd.invalidField(3, 7);
            if (a.length > d.dataCapacity + 4 || (d.oddHeaderDataRefused && (a.length & 1))) return cmd.invalidField(6, 7);
            const size_t n = parameterBytes(cmd, a.length);
            const uint8_t* p = cmd.dataOut();
            // The four header bytes are reserved.
            for (size_t i = 0; i < std::min<size_t>(4, n); ++i)
                if (p[i]) return cmd.check(listField(static_cast<uint16_t>(i), be::highestSetBit(p[i])));
            if (n > 4) std::copy_n(p + 4, n - 4, state(cmd).data.begin());
            return;
        }
        case kData: {
            const BufferEntry* e = reg.find(a.id, cmd.profile());
            if (!e || !e->write) return cmd.invalidField(2, 7);
            return e->write(cmd, a);
        }
        case kEcho: {
            if (a.length > d.echoCapacity || (d.echoLengthMultipleOf4 && a.length % 4)) return cmd.invalidField(6, 7);
            BufferState& s = state(cmd);
            const size_t n = parameterBytes(cmd, a.length);
            std::copy_n(cmd.dataOut(), n, s.echo.begin());
            s.echoWritten = true;
            return;
        }
        default:
            if (const Handler* h = reg.writeMode(a.mode)) return (*h)(cmd);
            return cmd.invalidField(1, 3);
    }
}

}  // namespace

void registerBufferCommands(Dispatch& d) {
    auto reg = d.shared<BufferRegistry>();
    reg->add(0x00, BufferEntry{readData0, writeData0, descriptor0, nullptr});
    // Byte 1 bit 4 is reserved (the mode field is bits 0 to 3); bits 5 to 7 are the old LUN field.
    const ReservedBits bits = ReservedBits{}.byte(1, 0x10);
    d.add(0x3C, CommandSpec{"READ BUFFER", 10, bits, 0, [reg](Command& c) { readBuffer(c, *reg); }});
    d.add(0x3B, CommandSpec{"WRITE BUFFER", 10, bits, 0, [reg](Command& c) { writeBuffer(c, *reg); }});
    d.onAttach([](DriveCore& core) {
        core.resetHooks.push_back([](DriveCore& c, ResetKind) { c.ext<BufferState>().echoWritten = false; });
    });
}

}  // namespace sim
