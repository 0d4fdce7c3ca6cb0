// Fault injection and the trace of received CDBs.
//
// Every fault is a rule owned by a FaultScope: the rule is active from the call that makes it until
// the scope is destroyed (or release()d), so a test cannot leave a fault behind.
//
//   auto f = drive.faults().failCommand(status::kCheckCondition,
//                                       Sense::fixed(key::kMediumError, asc::kWriteError),
//                                       {.opcode = 0x0A, .nth = 3});   // the 3rd WRITE(6) from now
//   auto b = drive.faults().busy(5);                                   // BUSY for the next 5 commands
//   auto m = drive.faults().mediumError(12);                           // READ at object 12: 3/11/00
//   auto c = drive.faults().corruptData(100);                          // flip byte 100 of the next data-in
//   auto d = drive.faults().dropOffBus();                              // Gone until d ends
//   auto t = drive.faults().transport(Transport::TimedOut, {.opcode = 0x01});  // next REWIND times out
//   auto s = drive.faults().imageFull(4096);                           // tape image saves find the disk full
//
// Matching: a rule with an opcode sees only commands of that opcode; `nth` skips nth-1 matching
// commands, then the rule acts on `times` commands (busy: n) and goes quiet.
#pragma once

#include <cerrno>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "sim/profile.h"
#include "sim/tape_image.h"
#include "sim/sense.h"
#include "sim/target.h"

namespace sim {

struct FaultMatch {
    std::optional<uint8_t> opcode;
    uint32_t nth = 1;    // 1 = the next matching command
    uint32_t times = 1;  // how many matching commands it affects
};

class FaultInjector;

class FaultScope {
public:
    FaultScope() = default;
    FaultScope(FaultScope&& o) noexcept : owner_(std::move(o.owner_)), id_(o.id_) { o.id_ = 0; }
    FaultScope& operator=(FaultScope&& o) noexcept;
    ~FaultScope();
    FaultScope(const FaultScope&) = delete;
    FaultScope& operator=(const FaultScope&) = delete;

    // Commands the rule acted on so far.
    uint32_t fired() const;
    // Leaves the rule in place for the drive's lifetime.
    void release() { id_ = 0; owner_.reset(); }

    struct Impl;  // the rules (faults.cpp)

private:
    friend class FaultInjector;
    FaultScope(std::weak_ptr<Impl> owner, uint64_t id) : owner_(std::move(owner)), id_(id) {}
    std::weak_ptr<Impl> owner_;
    uint64_t id_ = 0;
};

// What a rule does to a command (Drive consults the injector before and after each command).
struct FaultAction {
    enum Kind { None, Fail, Busy, TransportOutcome, Corrupt } kind = None;
    uint8_t status = status::kGood;
    std::optional<Sense> sense;
    Transport transport = Transport::Delivered;
    size_t offset = 0;
    uint8_t xorMask = 0xFF;
};

class FaultInjector {
public:
    FaultInjector();
    ~FaultInjector();

    FaultScope failCommand(uint8_t status, std::optional<Sense> sense, FaultMatch m = {});
    FaultScope busy(uint32_t commands, std::optional<uint8_t> opcode = {});
    FaultScope transport(Transport outcome, FaultMatch m = {});
    FaultScope corruptData(size_t byteOffset, uint8_t xorMask = 0xFF, FaultMatch m = {});
    // READ and VERIFY of the object at `position` of `partition` fail with `sense` (default
    // MEDIUM ERROR, unrecovered read error) as long as the scope lives.
    FaultScope mediumError(uint64_t position, uint32_t partition = 0,
                           Sense sense = Sense::fixed(key::kMediumError, asc::kUnrecoveredReadError));
    // The drive is gone from the bus (every command: Transport::Gone) until the scope ends.
    FaultScope dropOffBus();
    // The file system under the drive's tape image is full: every save of the image fails with
    // `error` (ENOSPC: no space left) once `afterBytes` of its new file are written, until the
    // scope ends.
    FaultScope imageFull(uint64_t afterBytes = 0, int error = ENOSPC);

    // Used by the drive.
    FaultAction before(uint8_t opcode);  // Fail, Busy or TransportOutcome
    FaultAction after(uint8_t opcode);   // Corrupt (data-in of the command just run)
    std::optional<Sense> mediumErrorAt(uint32_t partition, uint64_t position) const;
    bool offBus() const;
    std::optional<TapeImageWriteFault> imageWriteFault() const;

private:
    std::shared_ptr<FaultScope::Impl> impl_;
};

struct TraceEntry {
    Ns time{0};
    uint32_t initiator = 0;
    uint8_t cdbLength = 0;
    std::array<uint8_t, 16> cdb{};
    Transport transport = Transport::Delivered;
    uint8_t status = 0;
    uint8_t senseKey = 0;
    AscQ code{};
    uint32_t transferred = 0;
    uint8_t opcode() const { return cdb[0]; }
};

// The last `limit` commands received, oldest first.
class Trace {
public:
    explicit Trace(size_t limit = 4096) : limit_(limit) {}
    void setLimit(size_t n);
    TraceEntry& push(const TraceEntry& e);
    TraceEntry& back() { return q_.back(); }
    std::vector<TraceEntry> entries() const { return {q_.begin(), q_.end()}; }
    uint64_t total() const { return total_; }
    void clear() { q_.clear(); }

private:
    size_t limit_;
    std::deque<TraceEntry> q_;
    uint64_t total_ = 0;
};

}  // namespace sim
