// The vendor interfaces of the virtual drive: the serial-over-SCSI console and the teletype
// (sim/cmd_console.cpp), firmware download (sim/cmd_firmware.cpp), the vendor diagnostic pages
// 0x30, 0x98 and 0x99 with the boot monitor (sim/cmd_vendor_diag.cpp), and the memory, event-log
// and dump buffers (sim/ev_buffers.cpp). They reach the drive through the buffer registry and the
// diagnostic page registry of sim2's families (sim/buffers.h, sim/diagnostics.h).
//
// What differs between products is VendorData, a profile extension filled by
// addVendorProfileData. The state of one drive lives in DriveCore::ext<...>() (ConsoleState,
// FirmwareState, VendorDiagState, EventLogState); the functions below are how the families act on
// each other (a console command that sets a system parameter, a diagnostic action that logs an
// event).
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/dispatch.h"
#include "sim/drive_core.h"
#include "sim/firmware_image.h"
#include "sim/profile.h"

namespace sim {

class Command;

// Where the console's answer is read.
enum class ConsoleLayout : uint8_t {
    AnswerBuffer,  // READ BUFFER descriptor of 0x36 gives the length, mode-2 reads of 0x36 the text
    Streamed,      // 0x36 says length 0 and refuses mode 2; the text streams from 0x37 until 0/00/05
};

// Which buffer ids hold the drive's diagnostic dumps.
enum class DumpSet : uint8_t {
    None,    // no dump buffers
    First,   // 0x81 bugcheck, 0x82 live, 0x83 follow-up (0xA0 reports capacity 0)
    Second,  // 0xA0 directory (capacity not 0), 0xA1 bugcheck, 0xA2 live, 0xA3 follow-up
};

struct VendorData {
    bool maker = true;  // the maker's drives: firmware download, vendor pages, memory buffers
    ConsoleLayout console = ConsoleLayout::AnswerBuffer;
    bool teletype = true;  // buffer 0xA8
    uint32_t consoleCapacity = 8192;   // buffer 0x11
    uint32_t teletypeCapacity = 256;   // buffer 0xA8, command direction
    // Memory buffers that READ BUFFER reads (id -> capacity): flash, boot code, DRAM, SRAM.
    std::map<uint8_t, uint32_t> memory;
    // Event log: the short (flash) form inside a memory buffer, and the long form the boot monitor
    // copies to SRAM and serves from the console's answer buffer (0x36) or stream buffer (0x37).
    uint8_t evFlashBuffer = 0x30;
    uint32_t evFlashStart = 0x160000, evFlashEnd = 0x1E0000;
    uint8_t evSramBuffer = 0x36;
    uint32_t evSramBytes = 0x200000;
    DumpSet dumps = DumpSet::None;
    bool zippedDumps = false;      // newer drives send a dump as a zip file with one ".dmp" member
    uint32_t liveDumpBytes = 0x18000;
    uint32_t bugcheckDumpBytes = 0x240000;
    // Firmware download.
    std::vector<uint8_t> firmwareBufferIds{0x00, 0x03};  // control code; control and boot monitor
    uint32_t maxImageBytes = 4u << 20;
    Ns flashTime = std::chrono::seconds(2);         // the final download command writes the flash
    Ns reprogramTime = std::chrono::seconds(60);    // then the drive is away, restarting
};

// The profile's vendor data (a constant default for hand-made profiles).
const VendorData& vendorData(const Profile& p);
void addVendorProfileData(Profile& p);

// ---- console -------------------------------------------------------------------------------------

// Where a console line comes from: numbers are hexadecimal on the serial-over-SCSI console and
// decimal on the teletype, which also needs its access code before its parameter commands.
enum class ConsoleChannel : uint8_t { SerialOverScsi, Teletype };

struct ConsoleParam {
    std::string name;  // as the console shows it
    int64_t value = 0;
    int64_t defaultValue = 0;
};

struct ConsoleState {
    std::string answer;      // the last command's answer
    size_t streamed = 0;     // bytes of it already read from 0x37
    std::vector<uint8_t> teletypeAnswer;  // 60-byte head, then the text
    bool unlocked = false;   // the teletype's access code came with the previous command
    std::map<std::string, ConsoleParam> params;   // drive parameters by lower-case name
    std::map<std::string, std::string> mfg;       // manufacturing records set from the console
    LogCounters statsBase;   // the counters when "zstats" zeroed the statistics
    bool headClog = false;
    std::string appendErr;   // the error injection "appenderr" armed ("" = none)
};

// Runs one console line and answers its text.
std::string runConsoleCommand(DriveCore& core, const std::string& line, ConsoleChannel channel);
// The access code that unlocks the teletype: the drive's setting sim.teletype.access-code.
std::string teletypeAccessCode(const DriveCore& core);
// The first word of the teletype's set command: the setting sim.teletype.set-verb.
std::string teletypeSetVerb(const DriveCore& core);
// A drive parameter of the console (names compare without regard to case); nothing when unknown.
std::optional<int64_t> consoleParam(DriveCore& core, const std::string& name);

// ---- firmware -------------------------------------------------------------------------------------

// Fault switches of the firmware download (tests; also the settings sim.firmware.keep-old-revision
// and sim.firmware.refuse-images).
struct FirmwareSwitches {
    bool keepOldRevision = false;  // an accepted image installs, but the drive comes back unchanged
    bool refuseImages = false;     // every image is refused at its final command (5/26/00)
};

struct FirmwareState {
    std::vector<uint8_t> staged;   // the pieces received so far
    uint8_t stagedBuffer = 0;
    bool headerChecked = false;
    std::optional<FirmwareImageInfo> stagedInfo;
    std::vector<uint8_t> installed;             // the image last installed (header and payload)
    std::optional<FirmwareImageInfo> installedInfo;
    uint32_t installs = 0;
    // The personality override of the drive's EEPROM ("eepersovr 1"): an image of another
    // personality is refused without it (5/24/8B). It outlives resets.
    bool personalityOverride = false;
    FirmwareSwitches switches;
};

FirmwareSwitches& firmwareSwitches(DriveCore& core);
void setPersonalityOverride(DriveCore& core, bool on);
// The personality override also arrives as the console command "eepersovr 1" carried in a record
// of the vendor text mode page (0x3E, or 0x30 on VQ): the mode-page family hands every record it
// takes to this hook (onVendorSetting), which keeps "eepersovr" and ignores the others.
void personalityOverrideFromVendorPage(DriveCore& core, const std::string& name, const std::string& value);

// ---- diagnostics, boot monitor --------------------------------------------------------------------

// The system parameter whose value is the drive's repair code (an error code that makes the self
// test fail with the sense it translates to).
inline constexpr uint32_t kRepairCodeParameter = 0x218;

struct VendorDiagState {
    bool bootMonitor = false;  // entered through page 0x99; left by a power cycle
    bool evInSram = false;     // the long-form event log was copied to SRAM (boot monitor)
};

// Sets a system parameter (page 0x98 and the console's "sys"); the value is cut to `width` bytes.
void setSystemParameter(DriveCore& core, uint32_t index, uint32_t value, unsigned width = 4);
// The sense a repair code translates to.
Sense repairCodeSense(uint32_t code);
bool inBootMonitor(DriveCore& core);

// ---- event log and dumps --------------------------------------------------------------------------

struct EventLogState {
    struct Event {
        uint32_t sequence = 0;
        uint16_t code = 0;
        Ns at{0};
        std::string text;
    };
    std::deque<Event> events;
    uint32_t next = 1;
    uint32_t flashFrom = 0;  // events before this sequence number were cleared from the flash copy
    // The flash copy reads erased (0xFF) whatever was logged, as on a drive whose event-log area
    // was never written (also the setting sim.ev.flash-erased).
    bool flashErased = false;
    struct Dump {
        std::vector<uint8_t> bytes;
    };
    std::optional<Dump> bugcheck;  // kept until the follow-up buffer's descriptor is read
    std::optional<Dump> live;      // the snapshot of the last descriptor read of the live buffer
};

// Adds an event to the drive's event log (kept to the last 200).
void logEvent(DriveCore& core, uint16_t code, const std::string& text);
// The event log as the drive's flash keeps it (short form) or as the boot monitor copies it to
// SRAM (long form): text lines ending with a run of 64 'M' bytes.
std::string eventLogText(DriveCore& core, bool longForm);
// Takes a bugcheck dump of the drive's state (page 0x99 bug check).
void captureBugcheck(DriveCore& core);
// Answers a READ BUFFER of the long-form event log in SRAM (the boot monitor's copy).
void answerEventSram(Command& cmd, uint32_t offset, uint32_t allocation);

// Registration (sim/families.cpp). The boot-monitor family wraps the medium commands and so
// registers after every other family.
void registerConsoleCommands(Dispatch& d);
void registerFirmwareCommands(Dispatch& d);
void registerVendorDiagnosticCommands(Dispatch& d);
void registerEventBufferCommands(Dispatch& d);

}  // namespace sim
