// What every fuzz target stands on: a reader of the input, a fresh platform context per input (a
// virtual clock, settings whose drive letters map into a scratch folder, a registry in memory), and
// drive answers read from the input.
//
// Drive answers. A target that fuzzes what the programs make of a drive's answers builds a storage
// stack whose units answer every command with the next answer record of the input (AnswerTape). The
// same records can be written by a recorder around a real backend (a virtual drive), which is how
// the seed corpora of those targets are made: run the target with VRK_FUZZ_RECORD=<folder> and it
// writes one seed per recipe instead of fuzzing.
//
// An answer record:
//   u8 control     bits 0-1: 0 the unit answered, 1 not delivered (a Windows error),
//                  bit 2: this answer stays for every later command (a unit that repeats itself)
//   delivered SCSI: u8 status, u8 sense length (at most 252), the sense bytes,
//                   u16 count (big-endian), and for a data-in command the count's bytes
//                   (the count moved is cut to the request's length)
//   delivered ATA:  16 register bytes (current, then previous), u16 count, data-in bytes
//   not delivered:  u8 index into kErrors
// A tape that runs out answers every further command with ERROR_DEVICE_NOT_CONNECTED: the unit
// is gone, which every loop of the programs must survive.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/context.h"
#include "platform/win32/storage/backend.h"
#include "platform/win32/storage/stack.h"

namespace sim {
class Drive;
}

namespace vrkfuzz {

// Reads an input front to back; past its end every read gives zeros.
class Input {
public:
    Input(const uint8_t* data, size_t size) : p_(data), n_(size) {}
    size_t remaining() const { return n_ - at_; }
    size_t consumed() const { return at_; }
    const uint8_t* here() const { return p_ + at_; }
    bool empty() const { return at_ >= n_; }
    uint8_t u8();
    uint16_t u16();  // big-endian
    uint32_t u32();  // big-endian
    // Up to n bytes (fewer at the end of the input).
    std::vector<uint8_t> bytes(size_t n);
    // A text of at most maxLength bytes: a length byte, then the bytes.
    std::string text(size_t maxLength = 255);
    // Whatever is left.
    std::vector<uint8_t> rest();
    std::string restText();

private:
    const uint8_t* p_;
    size_t n_;
    size_t at_ = 0;
};

// A folder of this process for the files the targets write (removed at exit).
const std::string& scratchDir();
// Writes bytes to a file (replacing it); false on failure.
bool writeFile(const std::string& path, const void* data, size_t size);
std::string readFile(const std::string& path);

// A platform context for one input: virtual clock (the calling thread registered), settings from
// `settingsText` after "drive.C = <scratch>", a registry that persists nothing, and the previous
// context back when it ends.
class Session {
public:
    explicit Session(const std::string& settingsText = "");
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    pf::Context& context() { return *ctx_; }

private:
    std::shared_ptr<pf::Context> ctx_;
    std::unique_ptr<pf::ScopedContext> scope_;
    std::unique_ptr<pf::ClockThreadScope> reg_;
};

// ---- drive answers ------------------------------------------------------------------------------

inline constexpr uint8_t kAnswerDelivered = 0;
inline constexpr uint8_t kAnswerNotDelivered = 1;
inline constexpr uint8_t kAnswerSticky = 0x04;
// The Windows errors a backend may give (backend.h), in the order the record's index names them.
extern const uint32_t kErrors[8];

// The answers of an input, shared by every unit of the stack: the units take them in the order the
// commands arrive. The bytes must outlive the tape.
class AnswerTape {
public:
    AnswerTape(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    pf::win32::storage::ScsiOutcome next(const pf::win32::storage::ScsiCommand& cmd);
    pf::win32::storage::AtaOutcome nextAta(const pf::win32::storage::AtaCommand& cmd);

private:
    // The record at at_; a sticky record stays there and is read again for every later command.
    template <class Outcome, class Command>
    Outcome take(const Command& cmd);
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    bool sticky_ = false;
};

// A unit whose answers come from the tape.
std::shared_ptr<pf::win32::storage::LunBackend> makeScriptedLun(std::shared_ptr<AnswerTape> tape);

// A unit that passes every command to `inner` and appends its answer to `out` as a record.
std::shared_ptr<pf::win32::storage::LunBackend> makeRecordingLun(
    std::shared_ptr<pf::win32::storage::LunBackend> inner, std::shared_ptr<std::vector<uint8_t>> out);

// What serves the units of a drive-answer scenario.
class UnitSource {
public:
    virtual ~UnitSource() = default;
    // The backend of the index-th unit the scenario attaches.
    virtual std::shared_ptr<pf::win32::storage::LunBackend> unit(int index) = 0;
};

// A drive-answer scenario: the input's first kLayoutBytes bytes say how the stack looks (which the
// scenario reads as it likes), the units come from `units`.
inline constexpr size_t kLayoutBytes = 4;
using Layout = std::array<uint8_t, kLayoutBytes>;
using Scenario = std::function<void(const Layout& layout, UnitSource& units)>;

// The fuzzing entry of a drive-answer target: the layout and the answers from the input.
void runScenario(const Scenario& scenario, const uint8_t* data, size_t size);

// A seed: the layout and the profiles of the virtual drives that serve the units (unit i is a drive
// of profiles[i % size]); `prepare` may change each drive before it answers (a tape, a state).
struct SeedRecipe {
    SeedRecipe(std::string n, Layout l, std::vector<std::string> p, std::function<void(sim::Drive&)> prep = {})
        : name(std::move(n)), layout(l), profiles(std::move(p)), prepare(std::move(prep)) {}
    std::string name;
    Layout layout{};
    std::vector<std::string> profiles;
    std::function<void(sim::Drive&)> prepare;
};
// In LLVMFuzzerInitialize: with VRK_FUZZ_RECORD set, runs each recipe against virtual drives, writes
// the recorded inputs into that folder as seed-<name> and ends the process.
void recordSeedsIfAsked(const Scenario& scenario, const std::vector<SeedRecipe>& recipes);

// A stack installed into the current context for the life of the object (and uninstalled after).
class InstalledStack {
public:
    InstalledStack();
    ~InstalledStack();
    InstalledStack(const InstalledStack&) = delete;
    InstalledStack& operator=(const InstalledStack&) = delete;
    pf::win32::storage::Stack& operator*() { return *stack_; }
    pf::win32::storage::Stack* operator->() { return stack_.get(); }
    const std::shared_ptr<pf::win32::storage::Stack>& ptr() const { return stack_; }

private:
    std::shared_ptr<pf::win32::storage::Stack> stack_;
};

// Stops the target with a message: an input broke a rule the target checks (abort, so libFuzzer
// keeps the input as a crash).
[[noreturn]] void fail(const std::string& what);

}  // namespace vrkfuzz
