// The virtual VRK drive: a Target (sim/target.h) that answers CDBs as a drive of its profile would.
//
// Clock: the drive runs on the clock given in DriveOptions, or else on the clock of the platform
// context current when it is built; each drive keeps its own, so several drives (and stacks) live
// in one process. A command that takes D blocks its caller for D on that clock (capped at the
// request's time-out, after which the caller gets Transport::TimedOut while the drive finishes);
// immediate operations return at once and end later, judged by the clock's now().
//
// Locking: commands run one at a time per drive (callers queue through the clock, so a virtual
// clock sees them waiting). The public methods below lock too and may be called from any thread;
// command handlers must not call them (they work on Command::core()).
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/base/clock.h"
#include "sim/dispatch.h"
#include "sim/drive_core.h"
#include "sim/profile.h"
#include "sim/target.h"

namespace sim {

struct DriveOptions {
    std::shared_ptr<pf::Clock> clock;         // default: the current platform context's clock
    std::shared_ptr<const pf::Settings> settings;  // the drive's "sim." settings; default: the context's
    std::shared_ptr<ContentStore> store;      // default: a store of its own with storeOptions
    ContentStore::Options storeOptions;
    bool loadCartridge = true;                // start with a blank data cartridge loaded and ready
    std::optional<CartridgeSpec> cartridge;   // that cartridge; default: defaultCartridgeSpec()
    bool autoReload = false;                  // an unloaded cartridge comes back after reloadDelay
    size_t traceLimit = 4096;
    bool powerOnAttention = true;             // every initiator's first command sees 6/29/00
};

class Drive : public Target {
public:
    explicit Drive(Profile profile, DriveOptions options = {});
    ~Drive() override;
    Drive(const Drive&) = delete;
    Drive& operator=(const Drive&) = delete;

    ScsiResult execute(const ScsiRequest& request) override;
    AtaResult executeAta(const AtaRequest& request) override;
    BusType busType() const override { return profile_.interface; }

    const Profile& profile() const { return profile_; }
    pf::Clock& clock() { return *clock_; }
    const std::shared_ptr<ContentStore>& store() const { return store_; }

    // Medium handling by the operator or a test hook.
    // A cartridge of the kind with the profile's medium type, density and geometry (cleaning
    // cartridges report medium type 0x81 and density 0).
    CartridgeSpec defaultCartridgeSpec(MediumKind kind = MediumKind::Data) const;
    std::shared_ptr<Cartridge> newCartridge(const CartridgeSpec& spec) const;
    std::shared_ptr<Cartridge> newCartridge() const { return newCartridge(defaultCartridgeSpec()); }
    // Inserts a cartridge: it threads and calibrates (NOT READY 04/01), then is ready and every
    // initiator sees 6/28/00. With calibrate false it is ready at once, without a unit attention.
    void insertCartridge(std::shared_ptr<Cartridge> c, bool calibrate = true);
    // Takes the cartridge out (whatever the drive is doing); buffered data is written first.
    std::shared_ptr<Cartridge> removeCartridge();
    std::shared_ptr<Cartridge> cartridge() const;
    // The front panel's eject button: the drive writes its buffered data and ejects the cartridge
    // (returned), unless an initiator prevents medium removal (Profile::preventLocksFrontPanel) or
    // the cartridge is still loading; then nothing happens (nullptr).
    std::shared_ptr<Cartridge> pressEject();
    // The loaded cartridge lives in an image file (sim/tape_image.h): it is saved there on every
    // unload and eject and when the image is closed (closeImage, or the drive's end). A failed save
    // is told to `report` and leaves the file as it was. The drive holds `lock` (the program's lock
    // on the image, when it has one) until the image is closed; each save hands it to the new file.
    // A `path` that is a symbolic link stands for its target (sim::imageTarget).
    void keepInImage(std::string path, std::function<void(const std::string&)> report,
                     std::shared_ptr<TapeImageLock> lock = nullptr);
    // Saves the image's cartridge if the drive still holds it (loaded, held or coming back), then
    // forgets the image; false when that save failed.
    bool closeImage();
    void setAutoReload(bool on);
    LoadState loadState() const;

    // Events.
    void postUnitAttention(AscQ code, std::optional<uint32_t> exceptInitiator = std::nullopt);
    void hardReset();   // bus reset: aborts an immediate operation, rewinds, 6/29/02 (profile) for all
    void powerCycle();  // away for a moment, then recalibrating, 6/29/01 for all
    void goAway(Ns d);  // resetting or away: Transport::Away until then
    void setWriteFault(std::optional<Sense> deferredSense);

    // Medium settings (MODE SELECT).
    ModeSettings modeSettings() const;
    void setFixedBlockLength(uint32_t bytes);
    void setBufferedMode(uint8_t mode);
    void setWriteDelay(uint16_t tenthsOfSecond);
    void setCompression(bool on);
    void setDecompression(bool on);

    LogCounters counters() const;
    void resetCounters();

    struct Position {
        uint32_t partition = 0;
        uint64_t object = 0;
        uint64_t eod = 0;
        uint64_t buffered = 0;
    };
    Position position() const;

    FaultInjector& faults() { return core_.faults; }
    std::vector<TraceEntry> trace() const;
    uint64_t commandsReceived() const;
    void clearTrace();

    // Runs f on the drive's state under its lock (families' tests, tools).
    template <class F>
    auto withCore(F&& f) {
        std::lock_guard<std::mutex> g(m_);
        core_.advance(core_.now());
        return f(core_);
    }

private:
    void acquireLun();
    void releaseLun();
    void runCommand(const ScsiRequest& req, ScsiResult& res, const uint8_t* cdb, Ns* duration, bool* timedOutAsBusy);
    std::shared_ptr<Cartridge> takeOut(Ns now);  // m_ held

    Profile profile_;
    std::shared_ptr<pf::Clock> clock_;
    std::shared_ptr<ContentStore> store_;
    Dispatch dispatch_;
    mutable std::mutex m_;
    DriveCore core_;
    bool lunBusy_ = false;  // guarded by clock_->mutex()
};

}  // namespace sim
