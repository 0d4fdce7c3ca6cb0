// READ BUFFER and WRITE BUFFER: the data buffer 0 (8,192 bytes; modes 0 header and data, 2 data,
// 3 descriptor), the echo buffer (256 bytes; modes 0x0A echo and 0x0B echo descriptor), and a
// registry through which other families add buffer ids and modes.
//
// The registry lives in the dispatch table (Dispatch::shared<BufferRegistry>()):
//
//   auto buffers = d.shared<BufferRegistry>();
//   buffers->add(0x11, BufferEntry{.write = consoleCommand, .descriptor = ..., .available = hasConsole});
//   buffers->addWriteMode(0x05, downloadAndSave);
//
// A buffer id answers data mode (2) through its read/write functions and descriptor mode (3)
// through its descriptor; descriptor mode answers all zeros for an id nobody registered. A mode
// handler answers the whole command for that mode, after the common checks (reserved bits, the
// control byte and the mode field's reserved bit). Modes and ids nobody registered are refused:
// an unknown mode with 5/24/00 at byte 1 bit 3, an unknown buffer id with 5/24/00 at byte 2.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "sim/dispatch.h"
#include "sim/profile.h"

namespace sim {

class Command;

// The fields of a READ/WRITE BUFFER CDB.
struct BufferAccess {
    uint8_t mode = 0;
    uint8_t id = 0;
    uint32_t offset = 0;
    uint32_t length = 0;  // allocation length (READ BUFFER) or parameter list length (WRITE BUFFER)
};

struct BufferEntry {
    std::function<void(Command&, const BufferAccess&)> read;   // READ BUFFER, data mode
    std::function<void(Command&, const BufferAccess&)> write;  // WRITE BUFFER, data mode
    std::function<std::array<uint8_t, 4>(Command&)> descriptor;  // READ BUFFER, descriptor mode
    std::function<bool(const Profile&)> available;             // default: every profile
};

class BufferRegistry {
public:
    void add(uint8_t id, BufferEntry e) { ids_[id] = std::move(e); }
    void addReadMode(uint8_t mode, Handler h) { readModes_[mode] = std::move(h); }
    void addWriteMode(uint8_t mode, Handler h) { writeModes_[mode] = std::move(h); }
    const BufferEntry* find(uint8_t id, const Profile& p) const;
    const Handler* readMode(uint8_t mode) const;
    const Handler* writeMode(uint8_t mode) const;

private:
    std::map<uint8_t, BufferEntry> ids_;
    std::map<uint8_t, Handler> readModes_, writeModes_;
};

// Profile data of the buffer commands.
struct BufferData {
    uint32_t dataCapacity = 8192;
    uint16_t echoCapacity = 256;
    // The VRK-M2 drives take echo buffer writes in multiples of 4 bytes only; the harness's
    // targets (the HVRK drives, VRK-P3) take any length up to the capacity.
    bool echoLengthMultipleOf4 = false;
    // Generation 3 refuses odd parameter list lengths in header-and-data mode.
    bool oddHeaderDataRefused = true;
};

// The buffers of one drive.
struct BufferState {
    std::vector<uint8_t> data;   // buffer 0
    std::vector<uint8_t> echo;
    bool echoWritten = false;    // a reset forgets the echo buffer: reading it is then out of sequence
};

void addBufferProfileData(Profile& p);

}  // namespace sim
