// The dispatch table of the virtual drive: one entry per opcode (all 256; a missing entry answers
// ILLEGAL REQUEST, invalid command operation code 5/20/00), each with its handler, its CDB layout
// (length, reserved bits per byte) and flags. The checks common to all commands (unit attention,
// reservation, reserved bits and control byte, busy, deferred error, medium ready, buffer flush)
// run once, before the handler, in Drive (sim/drive.cpp) from these flags.
//
// Command families register their entries from their own files, one function per family:
//   void registerSequentialCommands(Dispatch&);   // sim/cmd_sequential.cpp
// and sim/families.cpp calls every registration function. A profile switches opcodes off
// (Profile::disabledOpcodes) or answers one with a named alternative entry (Profile::opcodeHandlers,
// registered here with addNamed).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace sim {

class Command;
class DriveCore;
struct Profile;

using Handler = std::function<void(Command&)>;

enum CommandFlag : uint32_t {
    kNeedsMedium = 1u << 0,                 // NOT READY unless a medium is loaded and ready
    kAllowedWithUnitAttention = 1u << 1,    // answered although a unit attention is pending
    kAllowedUnderReservation = 1u << 2,     // an initiator that does not hold a reservation may send it
    kFlushesBuffer = 1u << 3,               // buffered write data goes to the medium first
    kWaitsForOperation = 1u << 4,           // waits until a running immediate operation ends
    kAnswersBusy = 1u << 5,                 // answers the profile's busy answer during an immediate operation
    kKeepsDeferredError = 1u << 6,          // does not report a pending deferred error
    kSkipsCdbCheck = 1u << 7,               // the handler checks its own CDB (service actions)
};

// Reserved bits of a CDB, byte by byte. The control byte (last byte) is checked by the profile's
// control-byte rule instead, so it stays 0 here. Byte 1 bits 5-7 (the old LUN field) are left out
// where the drive ignores the LUN.
struct ReservedBits {
    std::array<uint8_t, 16> mask{};
    ReservedBits& byte(size_t i, uint8_t m) {
        mask[i] = m;
        return *this;
    }
    ReservedBits& bytes(size_t first, size_t last, uint8_t m = 0xFF) {
        for (size_t i = first; i <= last; ++i) mask[i] = m;
        return *this;
    }
};

struct CommandSpec {
    std::string name;
    uint8_t cdbLength = 0;  // 0: from the opcode's group (6, 10, 16, 12)
    ReservedBits reserved;
    uint32_t flags = 0;
    Handler handler;
};

// CDB length of an opcode by its group (0 for the vendor groups 6 and 7 and the reserved group 3).
uint8_t cdbLengthOfGroup(uint8_t opcode);

class Dispatch {
public:
    void add(uint8_t opcode, CommandSpec spec);
    // An alternative entry a profile can select for an opcode: Profile::opcodeHandlers[op] = name.
    void addNamed(const std::string& name, CommandSpec spec);
    // The entry that answers opcode under profile p, or nullptr (unsupported: 5/20/00).
    const CommandSpec* find(uint8_t opcode, const Profile& p) const;
    const CommandSpec* standard(uint8_t opcode) const;
    const CommandSpec* named(const std::string& name) const;

    // Data that several families share through the table, made on first use as T() and kept as
    // long as the table: the registries of buffer ids (sim/buffers.h) and diagnostic pages
    // (sim/diagnostics.h), to which later families add their entries. Handlers keep the pointer.
    template <class T>
    std::shared_ptr<T> shared() {
        auto& slot = shared_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return std::static_pointer_cast<T>(slot);
    }

    // Functions run once for every drive built on this table, before its first cartridge is
    // loaded: a family installs its hooks in the drive's state there (reset and medium hooks, the
    // reservation hook).
    void onAttach(std::function<void(DriveCore&)> f) { attach_.push_back(std::move(f)); }
    void attach(DriveCore& core) const {
        for (const auto& f : attach_) f(core);
    }

private:
    std::array<std::optional<CommandSpec>, 256> table_;
    std::map<std::string, CommandSpec> named_;
    std::map<std::type_index, std::shared_ptr<void>> shared_;
    std::vector<std::function<void(DriveCore&)>> attach_;
};

// Registration functions of the command families.
void registerCoreCommands(Dispatch& d);        // TEST UNIT READY, REQUEST SENSE (sim/cmd_core.cpp)
void registerSequentialCommands(Dispatch& d);  // the sequential-access commands (sim/cmd_sequential.cpp)
void registerIdentityCommands(Dispatch& d);     // INQUIRY, REPORT LUNS, REPORT DENSITY, MAINTENANCE IN/OUT
void registerReservationCommands(Dispatch& d);  // RESERVE/RELEASE (6, 10), PERSISTENT RESERVE IN/OUT
// READ/WRITE ATTRIBUTE (16- and 12-byte) and the WORM rules of the writing commands, which it
// wraps: registered after the sequential commands.
void registerAttributeCommands(Dispatch& d);
void registerBufferCommands(Dispatch& d);       // READ/WRITE BUFFER and the buffer registry
void registerDiagnosticCommands(Dispatch& d);   // SEND/RECEIVE DIAGNOSTIC and the page registry
void registerModeCommands(Dispatch& d);        // MODE SENSE/SELECT (sim/cmd_mode.cpp); wraps REQUEST SENSE
void registerLogCommands(Dispatch& d);         // LOG SENSE/SELECT (sim/cmd_log.cpp)
// Every family (sim/families.cpp).
void registerAllCommands(Dispatch& d);

}  // namespace sim
