// The state of one virtual drive and the medium operations the command handlers share. Handlers of
// every family reach it through Command::core(); it is guarded by the drive's lock for the whole of
// a command, so handlers use it freely and never call the Drive's public (locking) methods.
//
// Time: nothing runs in the background. Every timed change (an immediate operation ending, a
// calibration finishing, the write-delay flush, a cartridge coming back after an unload, an
// unusable cartridge being ejected) has its due time here and is applied by advance(now) at the
// start of the next command, judged by the drive's clock.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/settings.h"
#include "sim/faults.h"
#include "sim/medium.h"
#include "sim/profile.h"
#include "sim/sense.h"

namespace sim {

class Command;
struct CommandSpec;

// The medium settings MODE SELECT changes (the mode-page family wires its pages to these).
struct ModeSettings {
    uint32_t blockLength = 0;   // fixed block length; 0 = variable-block mode
    uint8_t bufferedMode = 1;   // device-specific parameter bits 4-6; 0 = writes go straight to the medium
    uint16_t writeDelay = 200;  // 100 ms units; buffered data is flushed this long after the last write; 0 = never
    bool compression = false;   // DCE
    bool decompression = true;  // DDE
    bool cleaningCheck = false;  // CLNCHK of the device configuration page
};

// Counters the log pages report; driven by the medium operations. An unload resets them; LOG
// SELECT with PCR resets the log pages' own bases over them (the attribute pages read them too).
struct LogCounters {
    uint64_t hostBytesWritten = 0, tapeBytesWritten = 0;
    uint64_t hostBytesRead = 0, tapeBytesRead = 0;
    uint64_t blocksWritten = 0, blocksRead = 0, filemarksWritten = 0;
    uint64_t writeErrorsCorrected = 0, writeErrorsUncorrected = 0, rewrites = 0;
    uint64_t readErrorsCorrected = 0, readErrorsUncorrected = 0, rereads = 0;
};

enum class LoadState : uint8_t {
    Empty,      // no cartridge: NOT READY 3A/00
    Loading,    // threading and calibrating: NOT READY 04/01 until readyAt
    Ready,      // data cartridge ready
    Held,       // unloaded with HOLD, still in the drive: counts as not present until LOAD
    Cleaning,   // cleaning cartridge accepted: NOT READY 30/03 until it is ejected at ejectAt
    Rejecting,  // unusable cartridge: NOT READY 30/00 until it is ejected at ejectAt
};

enum class ResetKind : uint8_t { HardReset, PowerCycle };

// What happens to the cartridge: medium hooks run after a cartridge has been inserted (before it
// calibrates) and before one leaves the drive (after its buffered data is written, while the
// counters of its load still hold).
enum class MediumEvent : uint8_t { Inserted, Ejecting };

// Unit attentions, kept per initiator. An initiator the drive has not heard from yet gets the
// conditions posted for everyone (power on, reset).
class UnitAttentions {
public:
    void post(AscQ code, std::optional<uint32_t> except = std::nullopt);
    // Replaces every pending condition by one (a reset supersedes what was pending).
    void resetAll(AscQ code);
    std::optional<AscQ> peek(uint32_t initiator);
    std::optional<AscQ> take(uint32_t initiator);
    void clear(uint32_t initiator);

private:
    std::deque<AscQ>& queueOf(uint32_t initiator);
    std::map<uint32_t, std::deque<AscQ>> pending_;
    std::deque<AscQ> forNew_;
};

// Reservation checks belong to the reservation family; the core asks it before every command.
class ReservationHook {
public:
    virtual ~ReservationHook() = default;
    // True when the command must end with RESERVATION CONFLICT.
    virtual bool conflicts(const Command& cmd, const CommandSpec& spec) = 0;
    virtual void onReset(ResetKind) {}
};

struct Background {
    bool active = false;
    Ns end{0};
    bool turWaits = false;  // TEST UNIT READY waits for it (filemarks) instead of answering busy
    const char* what = "";
    // Set: the commands that answer busy get NOT READY with this code while it runs.
    std::optional<AscQ> notReady;
};

struct WriteOutcome {
    enum Kind { Written, EarlyWarning, PhysicalEnd, StoreFailed } kind = Written;
    Ns cost{0};
};

class DriveCore {
public:
    DriveCore(Profile p, std::shared_ptr<pf::Clock> clock, std::shared_ptr<ContentStore> store);

    Profile profile;
    Identity identity;  // what the drive reports now (changes after a firmware download)
    std::shared_ptr<pf::Clock> clock;
    std::shared_ptr<ContentStore> store;
    // The drive's settings ("sim." keys the families read, such as the teletype's access code);
    // may be null.
    std::shared_ptr<const pf::Settings> settings;
    FaultInjector faults;
    Trace trace;

    // Medium.
    std::shared_ptr<Cartridge> cartridge;
    LoadState loadState = LoadState::Empty;
    Ns readyAt{0}, ejectAt{0};
    std::shared_ptr<Cartridge> returning;  // auto-reload: comes back at returnAt
    Ns returnAt{0};
    // Auto-reload: the host has sent a command since the unload. The loader puts the cartridge back
    // reloadDelay after the unload while a program uses the drive (polls for it); a drive left alone
    // for longer keeps it in the loader until the host's next command and puts it back reloadDelay
    // after that, so that a user who unloads and later starts a firmware download finds it out.
    bool returnHeard = false;
    // The loader keeps the cartridge (kHeldInLoader) for the firmware download under way: it comes
    // back once the drive is up with the new code, or reloadDelay after a download that ends without.
    bool returnAwaitsDownload = false;
    bool autoReload = false;
    // Auto-reload: the drive refused a firmware download because of its cartridge, so the loader
    // keeps the cartridge of the next unload out (the user was asked to remove it) until a LOAD or
    // the end of the drive's restart after a download.
    bool keepNextReturnOut = false;
    static constexpr Ns kHeldInLoader = Ns::max();  // returnAt of a cartridge kept out
    uint32_t partition = 0;
    uint64_t pos = 0;
    uint64_t onMedium = 0;  // objects of the current partition that are on the medium; the rest is buffered
    uint64_t bufferedBytes = 0;
    Ns lastBufferedWrite{0};
    std::set<uint32_t> preventing;  // initiators that prevent medium removal
    bool skipCalibration = false;  // a loaded cartridge is ready without calibrating (console "param ignorecals 1")
    std::optional<uint32_t> readyQuietFor;  // the initiator whose LOAD makes the medium ready gets no 6/28/00
    bool readyQuiet = false;                // nobody gets 6/28/00 when the medium is ready (power cycle)

    ModeSettings mode;
    // Extra stripes per envelope (the vendor setting "EnvExtension"); see MediumDefaults.
    uint32_t envelopeExtension = 0;
    LogCounters counters;
    UnitAttentions attentions;
    std::optional<Sense> deferredError;   // reported with the next command
    std::optional<Sense> writeFault;      // armed: the next flush of buffered data fails with it (deferred)
    // A write error under CLNCHK: the drive wants a cleaning cartridge, and tells the next
    // tape-motion command (again after every load) until one has run (Profile::cleaningCheck).
    bool cleaningNeeded = false;
    bool cleaningReportDue = false;
    std::shared_ptr<ReservationHook> reservations;
    std::vector<std::function<void(DriveCore&, ResetKind)>> resetHooks;
    std::vector<std::function<void(DriveCore&, MediumEvent)>> mediumHooks;
    // Families whose log data go with the counters (log pages, TapeAlert flags) add a function here:
    // it runs whenever the counters are reset (unload, unload with hold).
    std::vector<std::function<void(DriveCore&)>> counterResetHooks;
    // The image file a cartridge lives in between runs (Drive::keepInImage): that cartridge is
    // saved there whenever it is unloaded or ejected.
    struct ImageHome {
        std::weak_ptr<Cartridge> cartridge;
        std::string path;
        std::function<void(const std::string&)> report;  // a failed save
        std::shared_ptr<TapeImageLock> lock;              // held while the drive keeps the image
    };
    std::optional<ImageHome> imageHome;
    // Saves c to the image file if c is the image's cartridge; false when that save failed.
    bool saveToImage(Cartridge& c);
    Background background;
    Ns awayUntil{0};
    Ns poweredOnAt{0};
    Ns motion{0};  // tape motion time, for the sense vendor bytes

    Ns now() const;
    void advance(Ns now);
    // A command from the host arrives at t (before advance(t)): see returnHeard.
    void hostCommand(Ns t);

    // Medium state.
    bool mediumReady() const {
        return loadState == LoadState::Ready && cartridge != nullptr && partition < cartridge->partitionCount();
    }
    Partition* part();
    // The NOT READY sense for the medium's state, or nothing when it is ready.
    std::optional<Sense> notReadySense() const;
    bool pastEarlyWarning(uint64_t position);
    bool eodPastEarlyWarning();
    uint64_t bufferedObjects() const;

    // Buffer. flush() writes the buffered objects to the medium; it fails with the armed write
    // fault (a deferred error, or a current one for a command's flush where the profile says so),
    // which then loses the buffered data. A command's flush passes its cost, the drive's own none.
    std::optional<Sense> flush(Ns* cost);
    // Writes the oldest buffered objects until the buffer is within its limits.
    Ns writeBehind();
    // Drops the objects from `position` on (writing anywhere truncates what follows).
    void truncateAt(uint64_t position);
    WriteOutcome writeBlock(const uint8_t* data, uint32_t n);
    WriteOutcome writeFilemark();
    // Moves to a position of the current partition; returns the motion time.
    Ns moveTo(uint64_t position);
    Ns rewindTime() const;

    // Formats the loaded medium with `partitions` partitions (everything on it is lost) and
    // positions at BOP of partition 0.
    void formatMedium(uint32_t partitions);

    // Loading.
    void insert(std::shared_ptr<Cartridge> c, Ns now, bool calibrate);
    std::shared_ptr<Cartridge> eject(Ns now);
    void resetCounters() {
        counters = LogCounters{};
        for (auto& h : counterResetHooks) h(*this);
    }

    // Resets.
    void hardReset(Ns now);
    void powerCycle(Ns now, Ns away);

    // Sense bytes of a command's answer: the fields plus the drive's vendor bytes.
    size_t encodeSense(const Sense& s, uint8_t* out, size_t n);
    void fillVendorSense(uint8_t* s, size_t n);

    // Family state: made on first use as T().
    template <class T>
    T& ext() {
        auto it = ext_.find(std::type_index(typeid(T)));
        if (it == ext_.end()) it = ext_.emplace(std::type_index(typeid(T)), std::make_shared<T>()).first;
        return *static_cast<T*>(it->second.get());
    }

private:
    void becomeReady(Ns when, bool attention);
    void beginReset(ResetKind kind);
    std::map<std::type_index, std::shared_ptr<void>> ext_;
};

}  // namespace sim
