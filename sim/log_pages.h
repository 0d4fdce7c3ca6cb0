// Log pages of the virtual drive. A profile declares its pages as data (LogPageSet, attached by
// addLogPageData); each drive keeps the values LOG SELECT wrote and the bases of its counters
// (LogState, in DriveCore::ext). Counter values come from the medium model (DriveCore::counters):
// a cumulative value is what was last selected or reset plus what the counter grew since.
//
// Other families use this header for addErrorEvent() (an entry of the last-n-error-events page
// 0x07) and errorCounterValue() (a cumulative value as LOG SENSE reports it).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class DriveCore;
struct Profile;

enum class LogPageKind : uint8_t {
    SupportedPages,    // 0x00
    WriteErrors,       // 0x02
    ReadErrors,        // 0x03
    ErrorEvents,       // 0x07: the last n error events, ASCII
    SequentialAccess,  // 0x0C
    Temperature,       // 0x0D
    TapeAlert,         // 0x2E
    Compression,       // 0x32
    Wellness,          // 0x33
    DriveUsage,        // 0x3C
    DeviceStatus,      // 0x3E
};

struct LogParamDef {
    uint16_t code;
    uint8_t length;   // value bytes
    uint8_t control;  // control byte reported (DriveUsage: 0x40, 0xC0 when every value byte is 0xFF)
};

struct LogPageDef {
    uint8_t code = 0;
    LogPageKind kind = LogPageKind::SupportedPages;
    // ErrorEvents: the parameters of one event, in order, each code counted from the event's first
    // code (0, 1, ...); the first parameters of two events lie eventCodeStep codes apart.
    std::vector<LogParamDef> params;
    uint16_t eventCodeStep = 1;
    uint16_t maxPointer = 0;          // the highest parameter pointer LOG SENSE takes
    bool writable = false;            // LOG SELECT may write it

    const LogParamDef* find(uint16_t code) const;
    size_t fullLength() const;  // header and every parameter
};

struct LogPageSet {
    std::vector<LogPageDef> pages;  // in page-code order
    // LOG SELECT lists are whole pages: the list length must be a sum of distinct whole writable
    // pages (else 5/24/00 at byte 7) and each page length its full length; otherwise a list is a
    // sequence of pages with any subset of their parameters.
    bool wholePageSelects = true;
    bool ppcAccepted = false;           // PPC set: answered as if clear (else 5/24/00 byte 1 bit 1)
    bool pointerErrorBitPointer = true; // a parameter pointer too high: SKS C/D with BPV, bit 7 (else no BPV)

    const LogPageDef* find(uint8_t code) const;
};

const LogPageSet* logPageSet(const Profile& p);
// The same as a reference: an empty set (no pages) for a profile without one.
const LogPageSet& logPagesOf(const Profile& p);
void addLogPageData(Profile& p);

// Per-drive state.
struct ErrorParamState {
    uint64_t threshold = 0, defaultThreshold = 0, defaultCumulative = 0;
    uint64_t base = 0, snapshot = 0;    // cumulative value = base + (counter - snapshot)
    uint64_t lastCompared = 0;
    std::array<uint8_t, 4> control{};   // by page control
};

// A counter of bytes that LOG SELECT may set in megabytes and bytes (pages 0x0C and 0x32).
struct ByteCounter {
    uint64_t base = 0, snapshot = 0;
    bool written = false;  // the values LOG SELECT wrote read back as written until the counter moves
    uint32_t megabytes = 0, bytes = 0;
};

// An entry of the error events page: its text and when it happened, counted from power-on.
struct ErrorEvent {
    std::string text;
    std::chrono::nanoseconds at{0};
};

struct LogState {
    bool ready = false;
    std::map<uint8_t, std::map<uint16_t, ErrorParamState>> errorPages;  // page 0x02/0x03, by code
    std::array<ByteCounter, 4> compression;  // to host, read from tape, from host, written to tape
    std::array<ByteCounter, 4> sequential;   // from host, written to tape, read from tape, to host
    std::deque<ErrorEvent> events;           // oldest first, at most 30
};

LogState& logState(DriveCore& core);
// Hooks the log state to resets and counter resets (a drive being built).
void attachLogState(DriveCore& core);

// The page as LOG SENSE answers it for a page control and a parameter pointer.
std::vector<uint8_t> buildLogPage(DriveCore& core, const LogPageDef& def, int pageControl, uint16_t pointer);

// A cumulative value of page 0x02 or 0x03 as LOG SENSE reports it.
uint64_t errorCounterValue(DriveCore& core, uint8_t page, uint16_t code);
void addErrorEvent(DriveCore& core, const std::string& text);

// Resets, as LOG SELECT asks for them.
void resetLogThresholds(DriveCore& core);    // page control 2, no list: thresholds to their defaults
void resetLogCumulative(DriveCore& core);    // page control 3, no list: cumulative values, page 0x32 cleared
void resetAllLogParameters(DriveCore& core); // PCR: everything to the drive's own defaults

// One parameter of a LOG SELECT list, checked.
struct SelectedLogParam {
    uint8_t page;
    uint16_t code;
    uint8_t control;
    uint64_t value;
};
void applyLogParams(DriveCore& core, int pageControl, const std::vector<SelectedLogParam>& params);

// What LOG SENSE of an error counter page raises with RLEC set: a threshold met posts UNIT ATTENTION
// 6/5B/01 to every initiator; a counter at its maximum ends the command 1/5B/02 (answered true).
bool checkLogExceptions(DriveCore& core, const LogPageDef& def);

}  // namespace sim
