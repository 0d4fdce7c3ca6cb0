/*
 * Runs commands one at a time against a DriveCore and charges their time to the clock. execute
 * queues callers by lunBusy_, then holds m_ in two short phases: the first settles what is due and
 * decides whether to wait, the second runs the command through runCommand. It sleeps without m_,
 * so other threads can use the public methods meanwhile. runCommand makes the common checks in a
 * fixed order before it calls the handler. Many of the other methods call core_.advance first,
 * because events fall due by the clock but are applied at the next call.
 */
#include "sim/drive.h"

#include <algorithm>
#include <cstring>

#include "platform/base/context.h"
#include "sim/ata.h"
#include "sim/command.h"
#include "sim/tape_image.h"

namespace sim {

namespace {

std::shared_ptr<pf::Clock> chooseClock(const DriveOptions& o) {
    return o.clock ? o.clock : pf::current().clockPtr();
}

// storeOptions counts only when no store is given; a shared store keeps the options it was made
// with.
std::shared_ptr<ContentStore> chooseStore(const DriveOptions& o) {
    return o.store ? o.store : std::make_shared<ContentStore>(o.storeOptions);
}

}  // namespace

// profile_ is copied before the parameter is moved into core_, which relies on the order in which
// the class declares its members.
Drive::Drive(Profile profile, DriveOptions options)
    : profile_(profile),
      clock_(chooseClock(options)),
      store_(chooseStore(options)),
      core_(std::move(profile), clock_, store_) {
    core_.settings = options.settings ? options.settings : pf::current().settingsPtr();
    registerAllCommands(dispatch_);
    // Hooks go in before the cartridge is inserted below, so the medium hooks hear of the first
    // load too.
    dispatch_.attach(core_);
    core_.trace.setLimit(options.traceLimit);
    core_.autoReload = options.autoReload;
    // Comes before the insert, which runs with calibrate false and so adds no attention of its
    // own.
    if (options.powerOnAttention) core_.attentions.resetAll(asc::kPowerOnOrReset);
    if (options.loadCartridge) {
        core_.insert(newCartridge(options.cartridge ? *options.cartridge : defaultCartridgeSpec()), clock_->now(),
                     false);
    }
}

// After an explicit closeImage this does nothing, since imageHome is already gone.
Drive::~Drive() { closeImage(); }

CartridgeSpec Drive::defaultCartridgeSpec(MediumKind kind) const {
    CartridgeSpec s;
    s.kind = kind;
    s.mediumType = kind == MediumKind::Cleaning ? 0x81 : profile_.medium.mediumType;
    s.density = kind == MediumKind::Cleaning ? 0x00 : profile_.medium.density;
    s.capacityBytes = profile_.medium.capacityBytes;
    s.earlyWarningMargin = profile_.medium.earlyWarningMargin;
    return s;
}

std::shared_ptr<Cartridge> Drive::newCartridge(const CartridgeSpec& spec) const {
    return Cartridge::make(spec, store_);
}

// Waits on the clock's mutex and not on m_, so a virtual clock knows that this thread is waiting.
// There is no deadline here. Each acquireLun needs one releaseLun on every path out, or the next
// caller waits for ever.
void Drive::acquireLun() {
    std::unique_lock<std::mutex> lk(clock_->mutex());
    clock_->waitUntil(lk, std::nullopt, [this] { return !lunBusy_; });
    lunBusy_ = true;
}

void Drive::releaseLun() {
    std::unique_lock<std::mutex> lk(clock_->mutex());
    lunBusy_ = false;
    clock_->notifyAll();
}

ScsiResult Drive::execute(const ScsiRequest& req) {
    ScsiResult res;
    // A malformed request is refused before it queues: it takes no time and leaves no trace entry.
    if (!req.cdb || req.cdbLength == 0 || req.cdbLength > 16 ||
        (req.direction != DataDirection::None && req.transferLength > 0 && !req.data)) {
        res.transport = Transport::Refused;
        return res;
    }
    // Zero-padded to 16 bytes, so that code reading past a short CDB finds zeros and the trace can
    // copy all 16.
    uint8_t cdb[16] = {};
    std::memcpy(cdb, req.cdb, req.cdbLength);
    const Ns overhead = profile_.timing.commandOverhead;

    acquireLun();
    const Ns start = clock_->now();
    std::optional<Ns> deadline;
    // The time-out counts from the moment this command gets the drive, not from when its caller
    // began to queue. Zero means no deadline.
    if (req.timeoutSeconds) deadline = start + std::chrono::seconds(req.timeoutSeconds);

    // Phase 1: is the drive there at all, and must the command wait for an immediate operation?
    Ns waitUntil{0};
    {
        std::lock_guard<std::mutex> g(m_);
        // Lets a cartridge that waits to come back know that a host is talking; until then advance
        // does not return it.
        core_.hostCommand(start);
        core_.advance(start);
        Transport away = Transport::Delivered;
        if (core_.faults.offBus()) away = Transport::Gone;
        else if (start < core_.awayUntil) away = Transport::Away;
        // A drive that is away still traces the command, but the profile, the attentions and the
        // handler are not consulted, so a pending unit attention stays pending.
        if (away != Transport::Delivered) {
            TraceEntry te;
            te.time = start;
            te.initiator = req.initiator;
            te.cdbLength = req.cdbLength;
            std::memcpy(te.cdb.data(), cdb, 16);
            te.transport = away;
            core_.trace.push(te);
            res.transport = away;
        } else if (core_.background.active) {
            // Looked up here just for its flags; runCommand looks it up again once the wait is
            // over.
            const CommandSpec* spec = dispatch_.find(cdb[0], profile_);
            if (spec && ((spec->flags & kWaitsForOperation) ||
                         ((spec->flags & kAnswersBusy) && core_.background.turWaits)))
                waitUntil = core_.background.end;
        }
    }
    if (res.transport != Transport::Delivered) {
        clock_->sleepFor(overhead);
        releaseLun();
        return res;
    }
    if (waitUntil > start) {
        // With an operation that ends at 60 s and a deadline at 30 s, the caller sleeps until 30 s
        // and gets TimedOut. The command itself is not run and gets no trace entry, and the
        // operation goes on.
        if (deadline && waitUntil > *deadline) {
            clock_->sleepUntil(*deadline);
            releaseLun();
            res.transport = Transport::TimedOut;
            return res;
        }
        clock_->sleepUntil(waitUntil);
    }

    // Phase 2: the command itself.
    Ns duration{0};
    Ns begun{0};
    bool outlived = false;
    {
        std::lock_guard<std::mutex> g(m_);
        begun = clock_->now();
        // Time may have passed since phase 1. The operation waited for is due exactly now, and
        // this call ends it; without it the command would still find the drive busy.
        core_.advance(begun);
        runCommand(req, res, cdb, &duration, &outlived);
        // The handler has already done its work; duration is just the time still to be charged. A
        // command begun at 10 s that takes 40 s against a deadline of 30 s has changed the tape,
        // yet its caller gets TimedOut at 30 s and the drive stays occupied until 50 s.
        if (outlived || (deadline && begun + duration > *deadline)) {
            // The host gives up; the drive goes on with the command until it is done.
            Ns end = begun + duration;
            // An operation already running that ends later is kept, so the drive does not become
            // free too early.
            if (!core_.background.active || core_.background.end < end)
                core_.background = Background{true, end, true, "command that outlived its time-out", std::nullopt};
            outlived = true;
        }
    }
    if (outlived) {
        // An injected time-out can arrive without a deadline; the caller then waits no longer than
        // the command overhead.
        if (deadline) clock_->sleepUntil(*deadline); else clock_->sleepFor(overhead);
        releaseLun();
        // A fresh result, so that the status and sense of the command that went on do not reach
        // the caller.
        ScsiResult timedOut;
        timedOut.transport = Transport::TimedOut;
        return timedOut;
    }
    // The LUN stays taken during the sleep, which makes the next command wait for this one's full
    // time, while m_ is free.
    clock_->sleepFor(duration);
    releaseLun();
    return res;
}

namespace {

// The commands that move the tape: REWIND, READ, WRITE, WRITE FILEMARKS, SPACE, VERIFY, ERASE and
// LOCATE.
bool movesTape(uint8_t op) {
    switch (op) {
        case 0x01: case 0x08: case 0x0A: case 0x10: case 0x11: case 0x13: case 0x19: case 0x2B: return true;
        default: return false;
    }
}

}  // namespace

// Runs one command with m_ held. The order of the checks decides which answer wins when several
// apply, and each early return goes through finish, so the trace shows the outcome. *duration
// starts at the overhead and grows by what the command charges; *outlived tells execute to report
// a time-out.
void Drive::runCommand(const ScsiRequest& req, ScsiResult& res, const uint8_t* cdb, Ns* duration, bool* outlived) {
    const uint8_t op = cdb[0];
    const Ns overhead = profile_.timing.commandOverhead;
    *duration = overhead;

    TraceEntry te;
    te.time = core_.now();
    te.initiator = req.initiator;
    te.cdbLength = req.cdbLength;
    std::memcpy(te.cdb.data(), cdb, 16);
    // Pushed before the outcome is known; finish fills in the rest through trace.back(). That is
    // still this entry, since m_ keeps other commands from pushing theirs in between.
    core_.trace.push(te);

    const CommandSpec* spec = dispatch_.find(op, profile_);
    Command cmd(core_, req, res, cdb, spec);

    auto finish = [&] {
        TraceEntry& t = core_.trace.back();
        t.transport = res.transport;
        t.status = res.status;
        t.transferred = res.transferred;
        if (res.senseLength) {
            // Read back from the encoded bytes, so the trace holds the key and code as the host
            // received them.
            SenseView v = SenseView::parse(res.sense.data(), res.senseLength);
            t.senseKey = v.senseKey;
            t.code = v.code;
        }
    };

    // Injected faults come first: they stand for whatever the real drive might do.
    FaultAction fa = core_.faults.before(op);
    // These returns come before attentions.take and the deferred error, so an injected fault uses
    // up neither: the next command still reports them.
    if (fa.kind == FaultAction::Fail) {
        res.status = fa.status;
        if (fa.sense && fa.status == status::kCheckCondition) cmd.check(*fa.sense);
        return finish();
    }
    if (fa.kind == FaultAction::Busy) {
        res.status = status::kBusy;
        return finish();
    }
    if (fa.kind == FaultAction::TransportOutcome) {
        res.transport = fa.transport;
        // execute turns this into a TimedOut result and leaves the drive occupied for the
        // command's overhead.
        if (fa.transport == Transport::TimedOut) *outlived = true;
        return finish();
    }

    // An unsupported opcode reports a pending attention too, before it is rejected. take removes
    // one condition at a time, so an initiator with two queued sees them on two commands, and
    // neither of those commands is carried out.
    if (!spec || !(spec->flags & kAllowedWithUnitAttention)) {
        if (auto ua = core_.attentions.take(req.initiator)) {
            cmd.check(Sense::fixed(key::kUnitAttention, *ua));
            return finish();
        }
    }
    if (!spec) {
        cmd.check(Sense::fixed(key::kIllegalRequest, asc::kInvalidOpcode));
        return finish();
    }
    // reservations is null when no family has installed the hook; then nothing conflicts. A
    // conflict is answered before the CDB is looked at.
    if (core_.reservations && core_.reservations->conflicts(cmd, *spec)) {
        res.status = status::kReservationConflict;
        return finish();
    }
    if (!(spec->flags & kSkipsCdbCheck)) {
        if (!profile_.reservedBitsIgnored.test(op) && !cmd.checkReserved(spec->reserved)) return finish();
        uint8_t last = static_cast<uint8_t>(cmd.cdbLength() - 1);
        // Only the bits this profile rejects count: a control byte of 0xC4 with a mask of 0x04
        // leaves 0x04, and the sense points at that bit.
        if (uint8_t bad = cdb[last] & profile_.controlRejectMaskOf(op)) {
            cmd.invalidField(last, be::highestSetBit(bad));
            return finish();
        }
    }
    if (core_.background.active && (spec->flags & kAnswersBusy)) {
        // An operation that brings its own NOT READY code overrides the profile's choice between
        // BUSY and a NO SENSE answer.
        if (core_.background.notReady) cmd.check(Sense::fixed(key::kNotReady, *core_.background.notReady));
        else if (profile_.busyAnswer == BusyAnswer::Busy) res.status = status::kBusy;
        else cmd.check(Sense::fixed(key::kNoSense, asc::kOperationInProgress));
        return finish();
    }
    // The error belongs to an earlier write. It is reported once, in place of this command, which
    // the host has to send again.
    if (core_.deferredError && !(spec->flags & kKeepsDeferredError)) {
        cmd.check(*core_.deferredError);
        core_.deferredError.reset();
        return finish();
    }
    if (spec->flags & kNeedsMedium) {
        // TEST UNIT READY (0x00) on such a profile answers busy while a cartridge loads; other
        // commands that need the medium fall through to the NOT READY answer below.
        if (op == 0x00 && profile_.busyWhileLoading && core_.loadState == LoadState::Loading) {
            if (profile_.busyAnswer == BusyAnswer::Busy) res.status = status::kBusy;
            else cmd.check(Sense::fixed(key::kNoSense, asc::kOperationInProgress));
            return finish();
        }
        if (auto nr = core_.notReadySense()) {
            cmd.check(*nr);
            return finish();
        }
    }
    if ((spec->flags & kFlushesBuffer) && core_.mediumReady()) {
        Ns c{0};
        // Passing a cost marks the flush as done for a command, which allows DriveCore::flush to
        // return a current error instead of a deferred one. The handler does not run after a
        // failed flush.
        auto e = core_.flush(&c);
        cmd.takes(c);
        if (e) {
            cmd.check(*e);
            *duration += cmd.duration();
            return finish();
        }
    }

    spec->handler(cmd);

    // The drive that wants cleaning says so on a tape-motion command that otherwise went well.
    if (core_.cleaningReportDue && movesTape(op) && !cmd.failed()) {
        cmd.check(Sense::fixed(key::kRecoveredError, asc::kCleaningRequested));
        core_.cleaningReportDue = false;
    }

    if (res.transferred > 0 && req.direction == DataDirection::In) {
        FaultAction c = core_.faults.after(op);
        // An offset past the data is ignored: offset 600 in a transfer of 512 bytes changes
        // nothing.
        if (c.kind == FaultAction::Corrupt && c.offset < res.transferred) req.data[c.offset] ^= c.xorMask;
    }
    *duration += cmd.duration();
    finish();
}

// ATA requests share the queue with SCSI commands, but take just the overhead, are not traced here
// and do not wait for an immediate operation.
AtaResult Drive::executeAta(const AtaRequest& req) {
    AtaResult r;
    acquireLun();
    {
        std::lock_guard<std::mutex> g(m_);
        const Ns t = clock_->now();
        core_.hostCommand(t);
        core_.advance(t);
        if (core_.faults.offBus()) r.transport = Transport::Gone;
        else if (t < core_.awayUntil) r.transport = Transport::Away;
        else r = answerAta(core_, req);
    }
    clock_->sleepFor(profile_.timing.commandOverhead);
    releaseLun();
    return r;
}

void Drive::insertCartridge(std::shared_ptr<Cartridge> c, bool calibrate) {
    std::lock_guard<std::mutex> g(m_);
    Ns t = clock_->now();
    core_.advance(t);
    if (core_.cartridge) core_.eject(t);
    // With autoReload on, eject has set the old cartridge aside to come back; it must not return
    // on top of the new one. A null c leaves the drive empty.
    core_.returning.reset();
    if (c) core_.insert(std::move(c), t, calibrate);
}

std::shared_ptr<Cartridge> Drive::removeCartridge() {
    std::lock_guard<std::mutex> g(m_);
    Ns t = clock_->now();
    core_.advance(t);
    return takeOut(t);
}

std::shared_ptr<Cartridge> Drive::pressEject() {
    std::lock_guard<std::mutex> g(m_);
    Ns t = clock_->now();
    core_.advance(t);
    if (!core_.cartridge || core_.loadState == LoadState::Loading) return nullptr;
    if (!core_.preventing.empty() && profile_.preventLocksFrontPanel) return nullptr;
    return takeOut(t);
}

// The cartridge leaves the drive by hand: it does not come back by itself.
std::shared_ptr<Cartridge> Drive::takeOut(Ns t) {
    core_.background.active = false;
    bool reload = core_.autoReload;
    // eject puts the cartridge in returning when autoReload is set, so the setting is off for this
    // one call and then restored.
    core_.autoReload = false;
    auto c = core_.eject(t);
    core_.autoReload = reload;
    // Also drops a cartridge from an earlier unload that was still on its way back.
    core_.returning.reset();
    return c;
}

std::shared_ptr<Cartridge> Drive::cartridge() const {
    std::lock_guard<std::mutex> g(m_);
    return core_.cartridge;
}

void Drive::keepInImage(std::string path, std::function<void(const std::string&)> report,
                        std::shared_ptr<TapeImageLock> lock) {
    // The image is tied to the cartridge loaded now. One inserted later is not saved to this path,
    // because saveToImage compares the cartridge with the one noted here.
    std::lock_guard<std::mutex> g(m_);
    // A link is followed once, here: the saves replace its target, and the link stays a link.
    core_.imageHome =
        DriveCore::ImageHome{core_.cartridge, imageTarget(path), std::move(report), std::move(lock)};
}

bool Drive::closeImage() {
    std::lock_guard<std::mutex> g(m_);
    // A second call has nothing to do and counts as success.
    if (!core_.imageHome) return true;
    core_.advance(clock_->now());
    // Buffered data belongs on the tape that is saved.
    if (core_.mediumReady())
        if (auto e = core_.flush(nullptr)) core_.deferredError = e;
    bool ok = true;
    // The cartridge may be loaded or waiting to come back. saveToImage returns true for one that
    // is not the image's, so trying both is harmless. The call stands before && ok, so an earlier
    // failure does not skip it.
    for (Cartridge* c : {core_.cartridge.get(), core_.returning.get()})
        if (c) ok = core_.saveToImage(*c) && ok;
    core_.imageHome.reset();
    return ok;
}

void Drive::setAutoReload(bool on) {
    std::lock_guard<std::mutex> g(m_);
    core_.autoReload = on;
}

LoadState Drive::loadState() const {
    std::lock_guard<std::mutex> g(m_);
    // A const query still has to apply what is due: without this a load whose time has passed
    // would be reported as Loading until the next command.
    const_cast<DriveCore&>(core_).advance(clock_->now());
    return core_.loadState;
}

void Drive::postUnitAttention(AscQ code, std::optional<uint32_t> exceptInitiator) {
    std::lock_guard<std::mutex> g(m_);
    core_.attentions.post(code, exceptInitiator);
}

void Drive::hardReset() {
    std::lock_guard<std::mutex> g(m_);
    Ns t = clock_->now();
    core_.advance(t);
    core_.hardReset(t);
}

void Drive::powerCycle() {
    std::lock_guard<std::mutex> g(m_);
    Ns t = clock_->now();
    core_.advance(t);
    core_.powerCycle(t, profile_.timing.resetRecovery);
}

void Drive::goAway(Ns d) {
    std::lock_guard<std::mutex> g(m_);
    // A shorter absence does not cut a longer one: away until 10 s, a call at 5 s for 2 s leaves
    // 10 s.
    core_.awayUntil = std::max(core_.awayUntil, clock_->now() + d);
}

void Drive::setWriteFault(std::optional<Sense> deferredSense) {
    std::lock_guard<std::mutex> g(m_);
    // The fault shows when buffered data is next flushed and stays set until this is called with
    // no sense.
    core_.writeFault = std::move(deferredSense);
}

ModeSettings Drive::modeSettings() const {
    std::lock_guard<std::mutex> g(m_);
    return core_.mode;
}

void Drive::setFixedBlockLength(uint32_t bytes) {
    std::lock_guard<std::mutex> g(m_);
    core_.mode.blockLength = bytes;
}

// There is no command here to report a failed flush to, so the error waits in deferredError for
// the next command that reports one.
void Drive::setBufferedMode(uint8_t mode) {
    std::lock_guard<std::mutex> g(m_);
    core_.advance(clock_->now());
    // Leaving buffered mode writes what the buffer holds.
    if (!mode && core_.mediumReady())
        if (auto e = core_.flush(nullptr)) core_.deferredError = e;
    core_.mode.bufferedMode = mode;
}

void Drive::setWriteDelay(uint16_t tenths) {
    std::lock_guard<std::mutex> g(m_);
    core_.mode.writeDelay = tenths;
}

void Drive::setCompression(bool on) {
    std::lock_guard<std::mutex> g(m_);
    core_.mode.compression = on;
}

void Drive::setDecompression(bool on) {
    std::lock_guard<std::mutex> g(m_);
    core_.mode.decompression = on;
}

LogCounters Drive::counters() const {
    std::lock_guard<std::mutex> g(m_);
    return core_.counters;
}

void Drive::resetCounters() {
    std::lock_guard<std::mutex> g(m_);
    core_.resetCounters();
}

Drive::Position Drive::position() const {
    std::lock_guard<std::mutex> g(m_);
    auto& c = const_cast<DriveCore&>(core_);
    c.advance(clock_->now());
    Position p;
    p.partition = c.partition;
    p.object = c.pos;
    // part() is null without a cartridge, and eod then stays 0. Otherwise it is the number of
    // objects in the partition, those still buffered included.
    if (Partition* part = c.part()) p.eod = part->size();
    p.buffered = c.bufferedObjects();
    return p;
}

std::vector<TraceEntry> Drive::trace() const {
    std::lock_guard<std::mutex> g(m_);
    return core_.trace.entries();
}

uint64_t Drive::commandsReceived() const {
    std::lock_guard<std::mutex> g(m_);
    return core_.trace.total();
}

void Drive::clearTrace() {
    std::lock_guard<std::mutex> g(m_);
    core_.trace.clear();
}

}  // namespace sim
