/*
 * Holds the state of the drive and its tape: unit attentions, load state, position, write buffer,
 * resets. No timer runs here: ends of operations, loads, ejects and delayed flushes are kept as
 * times, and advance(t) applies those that are due, so it has to run before the state is used.
 * Written objects enter the partition at once; onMedium counts those that are on tape, and the
 * rest form the buffer. Methods that take time change the state immediately and hand the time back
 * for the caller to charge. Nothing here locks: Drive calls it under its own mutex.
 */
#include "sim/drive_core.h"

#include <algorithm>
#include <cstring>

#include "sim/bytes.h"
#include "sim/tape_alert.h"
#include "sim/tape_image.h"

namespace sim {

namespace {

constexpr size_t kMaxPendingAttentions = 8;

// A code already queued keeps its place. When eight are pending the oldest makes room, so a ninth
// code pushes out the first.
void pushUnique(std::deque<AscQ>& q, AscQ code) {
    if (std::find(q.begin(), q.end(), code) != q.end()) return;
    if (q.size() >= kMaxPendingAttentions) q.pop_front();
    q.push_back(code);
}

}  // namespace

// ---- unit attentions ----------------------------------------------------------------------------

std::deque<AscQ>& UnitAttentions::queueOf(uint32_t initiator) {
    // An initiator seen for the first time starts with a copy of forNew_, and so hears of
    // conditions posted before its first command.
    auto it = pending_.find(initiator);
    if (it == pending_.end()) it = pending_.emplace(initiator, forNew_).first;
    return it->second;
}

void UnitAttentions::post(AscQ code, std::optional<uint32_t> except) {
    for (auto& [init, q] : pending_)
        if (!except || init != *except) pushUnique(q, code);
    pushUnique(forNew_, code);
}

// Replaces the queues instead of adding to them: a reset makes the earlier conditions pointless,
// and every initiator is left with this one code.
void UnitAttentions::resetAll(AscQ code) {
    for (auto& [init, q] : pending_) q.assign(1, code);
    forNew_.assign(1, code);
}

// Not const, because asking about an unknown initiator creates its queue.
std::optional<AscQ> UnitAttentions::peek(uint32_t initiator) {
    auto& q = queueOf(initiator);
    if (q.empty()) return std::nullopt;
    return q.front();
}

std::optional<AscQ> UnitAttentions::take(uint32_t initiator) {
    auto& q = queueOf(initiator);
    if (q.empty()) return std::nullopt;
    AscQ c = q.front();
    q.pop_front();
    return c;
}

// Going through queueOf matters for an unknown initiator: it gets its copy of forNew_ now and
// loses it, instead of finding it on a later command.
void UnitAttentions::clear(uint32_t initiator) { queueOf(initiator).clear(); }

// ---- drive state --------------------------------------------------------------------------------

DriveCore::DriveCore(Profile p, std::shared_ptr<pf::Clock> c, std::shared_ptr<ContentStore> s)
    : profile(std::move(p)), identity(profile.identity), clock(std::move(c)), store(std::move(s)) {
    mode.writeDelay = profile.defaultWriteDelay;
    mode.compression = profile.defaultCompression;
    poweredOnAt = clock->now();
}

Ns DriveCore::now() const { return clock->now(); }

// Null without a cartridge or when the partition number is out of range. The pointer goes into the
// cartridge, so it must not be kept across an eject or a format.
Partition* DriveCore::part() {
    if (!cartridge || partition >= cartridge->partitionCount()) return nullptr;
    return &cartridge->partition(partition);
}

std::optional<Sense> DriveCore::notReadySense() const {
    switch (loadState) {
        case LoadState::Ready:
            // Ready without a cartridge is answered like an empty drive, so handlers behind this
            // check can rely on a cartridge.
            if (cartridge) return std::nullopt;
            return Sense::fixed(key::kNotReady, asc::kMediumNotPresent);
        case LoadState::Empty: return Sense::fixed(key::kNotReady, asc::kMediumNotPresent);
        case LoadState::Loading: return Sense::fixed(key::kNotReady, asc::kBecomingReady);
        case LoadState::Held: return Sense::fixed(key::kNotReady, profile.heldNotReady);
        case LoadState::Cleaning: return Sense::fixed(key::kNotReady, asc::kCleaningCartridgeInstalled);
        case LoadState::Rejecting: return Sense::fixed(key::kNotReady, asc::kIncompatibleMedium);
    }
    return std::nullopt;
}

bool DriveCore::pastEarlyWarning(uint64_t position) {
    Partition* p = part();
    // Strictly beyond: a position exactly at the early warning mark does not count yet.
    return p && p->tapeOffset(position) > p->earlyWarning();
}

bool DriveCore::eodPastEarlyWarning() {
    Partition* p = part();
    return p && pastEarlyWarning(p->size());
}

uint64_t DriveCore::bufferedObjects() const {
    if (!cartridge || partition >= cartridge->partitionCount()) return 0;
    uint64_t n = cartridge->partition(partition).size();
    // With 10 objects in the partition and onMedium at 7, three are buffered. The test keeps the
    // unsigned subtraction from wrapping.
    return n > onMedium ? n - onMedium : 0;
}

// Ends a load according to the kind of cartridge; one must be present. A cleaning or unusable
// cartridge does not become ready but gets an eject time, which advance acts on.
void DriveCore::becomeReady(Ns when, bool attention) {
    switch (cartridge->kind()) {
        case MediumKind::Data:
        case MediumKind::Degaussed:
            loadState = LoadState::Ready;
            // readyQuiet silences this attention for all and readyQuietFor for one initiator. Both
            // serve for one load and are cleared below.
            if (attention && !readyQuiet) attentions.post(asc::kNotReadyToReady, readyQuietFor);
            readyQuietFor.reset();
            readyQuiet = false;
            break;
        case MediumKind::Cleaning:
            if (cartridge->cleaningAccepted() &&
                !(profile.refusesClothCleaning && cartridge->cleaningMedia() == CleaningMedia::Cloth)) {
                // Cleans, then ejects the cartridge by itself.
                loadState = LoadState::Cleaning;
                ejectAt = when + profile.timing.cleaning;
                raiseTapeAlert(*this, tapealert::kCleaningMedia);
            } else {
                loadState = LoadState::Rejecting;
                ejectAt = when + profile.timing.rejectDelay;
            }
            break;
        case MediumKind::Incompatible:
            loadState = LoadState::Rejecting;
            ejectAt = when + profile.timing.rejectDelay;
            break;
    }
}

// Applies one event per round and looks again, because an event can create the next: a returned
// cartridge starts a load that may also end before t. Each event gets its own due time, not t, so
// delays that follow from it are counted correctly even when the drive was not asked for a long
// time. The loop ends when nothing is due.
void DriveCore::advance(Ns t) {
    for (;;) {
        // The earliest event due by t, applied in time order.
        enum { None, BackgroundEnd, Calibrated, Ejected, Cleaned, Returned, DelayFlush } what = None;
        Ns when = t;
        // Keeps the earliest event so far: with one due at 5 s and another at 3 s, the one at 3 s
        // wins. At equal times the one considered later wins.
        auto consider = [&](bool due, Ns at, decltype(what) w) {
            if (due && at <= when) {
                when = at;
                what = w;
            }
        };
        consider(background.active, background.end, BackgroundEnd);
        consider(loadState == LoadState::Loading && cartridge, readyAt, Calibrated);
        consider(loadState == LoadState::Rejecting, ejectAt, Ejected);
        consider(loadState == LoadState::Cleaning && cartridge, ejectAt, Cleaned);
        // A cartridge returns only into an empty drive and only after a host command was heard
        // since the unload.
        consider(returning != nullptr && loadState == LoadState::Empty && returnHeard, returnAt, Returned);
        // The delay is in tenths of a second after the last buffered write: 5 means 500 ms, and 0
        // turns the timer off. A flush leaves no buffered objects whether it succeeds or fails, so
        // this event cannot repeat without a new write.
        if (mediumReady() && bufferedObjects() > 0 && mode.writeDelay > 0)
            consider(true, lastBufferedWrite + std::chrono::milliseconds(100) * mode.writeDelay, DelayFlush);
        switch (what) {
            case None: return;
            case BackgroundEnd: background.active = false; break;
            case Calibrated: becomeReady(when, true); break;
            case Ejected:
                cartridge.reset();
                loadState = LoadState::Empty;
                break;
            case Cleaned:
                // The drive's own eject at the end of the cleaning: the cartridge stays out.
                cleaningNeeded = cleaningReportDue = false;
                eject(when);
                returning.reset();
                break;
            case Returned: {
                auto c = std::move(returning);
                returning.reset();
                insert(std::move(c), when, true);
                break;
            }
            case DelayFlush:
                if (auto e = flush(nullptr)) deferredError = e;
                break;
        }
    }
}

// Only the first command after an unload counts. With a reload delay of 5 s and an unload at 0 s,
// a command at 2 s leaves the return at 5 s, while a first command at 60 s moves it to 65 s, so
// the host still sees an empty drive. A cartridge held in the loader keeps its time.
void DriveCore::hostCommand(Ns t) {
    if (!returning || returnHeard) return;
    returnHeard = true;
    if (returnAt != kHeldInLoader && t > returnAt) returnAt = t + profile.timing.reloadDelay;
}

std::optional<Sense> DriveCore::flush(Ns* cost) {
    Partition* p = part();
    if (!p || bufferedObjects() == 0) return std::nullopt;
    if (writeFault) {
        // The buffered data cannot be written: it is lost, and the error is deferred, unless the
        // profile reports it to the command that flushed (a flush of the drive's own has no cost
        // to charge to a command).
        p->truncate(onMedium, *store);
        // The position may have been among the lost objects; it must not lie beyond the new end of
        // data.
        pos = std::min<uint64_t>(pos, p->size());
        bufferedBytes = 0;
        ++counters.writeErrorsUncorrected;
        if (profile.cleaningCheck && mode.cleaningCheck) cleaningNeeded = cleaningReportDue = true;
        Sense s = *writeFault;
        // The error is current only when a command flushed (cost given) and the profile wants it
        // so; in all other cases it is deferred.
        s.deferred(!(cost && profile.currentWriteFault));
        return s;
    }
    Ns c = profile.timing.flushBase + transferTime(bufferedBytes, profile.timing.tapeBytesPerSecond);
    // The objects are already in the partition, so moving this mark is the whole write. The time
    // goes to the motion total even when no command pays for it.
    onMedium = p->size();
    bufferedBytes = 0;
    motion += c;
    if (cost) *cost += c;
    return std::nullopt;
}

// Moves the oldest buffered objects to tape until both the object and the byte limit hold. With a
// limit of 4 objects, 10 in the partition and onMedium at 5, one object goes and onMedium becomes
// 6. Returns the tape time, which the writing command pays.
Ns DriveCore::writeBehind() {
    Partition* p = part();
    if (!p) return Ns(0);
    uint64_t bytes = 0;
    while (onMedium < p->size() &&
           (p->size() - onMedium > profile.writeBufferObjects || bufferedBytes > profile.writeBufferBytes)) {
        const TapeObject& o = p->at(onMedium);
        // Limited to what is left, so the unsigned count cannot wrap.
        bufferedBytes -= std::min<uint64_t>(bufferedBytes, o.length);
        bytes += o.length;
        ++onMedium;
    }
    Ns c = transferTime(bytes, profile.timing.tapeBytesPerSecond);
    motion += c;
    return c;
}

// Cuts the data at position and brings the buffer figures back in line. With 10 objects and
// onMedium at 6, a cut at 8 leaves objects 6 and 7 buffered; a cut at 4 lowers onMedium to 4 and
// leaves the buffer empty.
void DriveCore::truncateAt(uint64_t position) {
    Partition* p = part();
    if (!p || position >= p->size()) return;
    p->truncate(position, *store);
    if (onMedium > position) onMedium = position;
    bufferedBytes = 0;
    for (uint64_t i = onMedium; i < p->size(); ++i) bufferedBytes += p->at(i).length;
}

// Writes one block at pos; the caller must have made sure that a partition is there. PhysicalEnd
// and StoreFailed leave the block unwritten and pos where it was; EarlyWarning means that it was
// written.
WriteOutcome DriveCore::writeBlock(const uint8_t* data, uint32_t n) {
    WriteOutcome out;
    Partition* p = part();
    // A write in the middle of the tape ends the data there: whatever followed is gone, even if
    // the block then does not fit.
    if (pos < p->size()) truncateAt(pos);
    uint64_t start = p->tapeOffset(pos);
    // Without compression the length is known, so a block that does not fit is turned away before
    // it is stored. A compressed one can be judged only after packing, further down.
    if (!mode.compression && start + n > p->capacity()) {
        out.kind = WriteOutcome::PhysicalEnd;
        return out;
    }
    if (!p->appendBlock(data, n, n, *store)) {
        out.kind = WriteOutcome::StoreFailed;
        return out;
    }
    uint64_t tapeBytes = n;
    if (mode.compression) {
        const uint64_t ratio = std::max<uint32_t>(profile.maxCompressionRatio, 1);
        // The packed length, but not below what the drive's best ratio allows, rounded up: 10
        // bytes at a ratio of 4 take at least (10 + 3) / 4 = 3 bytes.
        tapeBytes = std::max<uint64_t>(p->packedLength(pos, *store), (n + ratio - 1) / ratio);
    }
    // Adds the share of tape lost to the extension: 1000 bytes with an extension of 2 and 8
    // stripes become 1250.
    if (profile.medium.stripesPerEnvelope && envelopeExtension)
        tapeBytes += tapeBytes * envelopeExtension / profile.medium.stripesPerEnvelope;
    if (mode.compression || tapeBytes != n) {
        if (start + tapeBytes > p->capacity()) {
            // Takes back the block just appended at pos, which turned out too long for the tape
            // that is left.
            p->truncate(pos, *store);
            out.kind = WriteOutcome::PhysicalEnd;
            return out;
        }
        p->setLastTapeBytes(tapeBytes);
    }
    ++pos;
    counters.hostBytesWritten += n;
    counters.tapeBytesWritten += tapeBytes;
    ++counters.blocksWritten;
    if (mode.bufferedMode) {
        // The buffer counts host bytes, before compression; writeBehind takes off object lengths.
        bufferedBytes += n;
        // Each buffered write starts the write delay again.
        lastBufferedWrite = now();
        // The host pays for the transfer into the buffer, plus the tape time of whatever had to
        // make room.
        out.cost = transferTime(n, profile.timing.hostBytesPerSecond) + writeBehind();
    } else {
        onMedium = p->size();
        out.cost = transferTime(tapeBytes, profile.timing.tapeBytesPerSecond);
        motion += out.cost;
    }
    if (pastEarlyWarning(pos)) out.kind = WriteOutcome::EarlyWarning;
    return out;
}

WriteOutcome DriveCore::writeFilemark() {
    WriteOutcome out;
    Partition* p = part();
    if (pos < p->size()) truncateAt(pos);
    uint64_t fm = profile.medium.filemarkTapeBytes;
    if (p->tapeOffset(pos) + fm > p->capacity()) {
        out.kind = WriteOutcome::PhysicalEnd;
        return out;
    }
    p->appendFilemark(fm);
    ++pos;
    ++counters.filemarksWritten;
    // A buffered filemark adds nothing to bufferedBytes; it counts as one object against the
    // object limit.
    if (mode.bufferedMode) {
        lastBufferedWrite = now();
        out.cost = writeBehind();
    } else {
        onMedium = p->size();
    }
    if (pastEarlyWarning(pos)) out.kind = WriteOutcome::EarlyWarning;
    return out;
}

// Moves within the partition and stops at the end of data. The time depends on the distance on
// tape, not on the number of objects, and the larger offset comes first because they are unsigned.
// Buffered data is not flushed here.
Ns DriveCore::moveTo(uint64_t position) {
    Partition* p = part();
    if (!p) return Ns(0);
    position = std::min<uint64_t>(position, p->size());
    uint64_t a = p->tapeOffset(pos), b = p->tapeOffset(position);
    pos = position;
    Ns c = transferTime(a > b ? a - b : b - a, profile.timing.windBytesPerSecond);
    motion += c;
    return c;
}

// Computes the time without moving, so it must be called while pos is still the old position.
Ns DriveCore::rewindTime() const {
    if (!cartridge || partition >= cartridge->partitionCount() || pos == 0) return profile.timing.rewindAtBop;
    return profile.timing.rewindBase +
           transferTime(cartridge->partition(partition).tapeOffset(pos), profile.timing.windBytesPerSecond);
}

void DriveCore::formatMedium(uint32_t partitions) {
    if (!cartridge) return;
    cartridge->formatPartitions(partitions);
    partition = 0;
    pos = 0;
    onMedium = 0;
    bufferedBytes = 0;
}

// Loads c, which must not be null, at the start of partition 0. What the cartridge already holds
// counts as on tape, so nothing is buffered.
void DriveCore::insert(std::shared_ptr<Cartridge> c, Ns t, bool calibrate) {
    cartridge = std::move(c);
    partition = 0;
    pos = 0;
    onMedium = cartridge->partition(0).size();
    bufferedBytes = 0;
    cartridge->countLoad();
    // The need for cleaning outlasts the cartridge, so the report comes up again with each load
    // until a cleaning has run.
    if (cleaningNeeded) cleaningReportDue = true;
    // The hooks see the new cartridge, but the load state and readyAt are not set for it yet.
    for (auto& h : mediumHooks) h(*this, MediumEvent::Inserted);
    if (calibrate) {
        loadState = LoadState::Loading;
        // A cleaning cartridge is not calibrated: its load takes just the load time.
        const bool calibrates = !skipCalibration && cartridge->kind() != MediumKind::Cleaning;
        readyAt = t + profile.timing.load + (calibrates ? profile.timing.calibration : Ns(0));
    } else {
        becomeReady(t, false);
    }
}

bool DriveCore::saveToImage(Cartridge& c) {
    // A cartridge that is not the image's has nothing to save, which is a success and not a
    // failure.
    if (!imageHome || imageHome->cartridge.lock().get() != &c) return true;
    std::string error;
    const std::optional<TapeImageWriteFault> full = faults.imageWriteFault();
    if (saveTapeImage(c, imageHome->path, &error, imageHome->lock.get(), full ? &*full : nullptr)) return true;
    if (imageHome->report) imageHome->report(error);
    return false;
}

std::shared_ptr<Cartridge> DriveCore::eject(Ns t) {
    if (mediumReady()) {
        // Flushing needs the cartridge and the position, so it comes before everything else. If it
        // fails, the error outlives the cartridge and goes to a later command.
        if (auto e = flush(nullptr)) deferredError = e;
    }
    if (cartridge) {
        for (auto& h : mediumHooks) h(*this, MediumEvent::Ejecting);
        // Saved after the flush and the hooks, so the image holds the last data and whatever the
        // hooks changed.
        saveToImage(*cartridge);
    }
    auto c = std::move(cartridge);
    cartridge.reset();
    loadState = LoadState::Empty;
    partition = 0;
    pos = 0;
    onMedium = 0;
    bufferedBytes = 0;
    resetCounters();
    if (autoReload && c) {
        // The caller and returning share the same cartridge; a caller that takes it out by hand
        // has to clear returning.
        returning = c;
        // keepNextReturnOut works for one eject and is cleared below.
        returnAt = keepNextReturnOut ? kHeldInLoader : t + profile.timing.reloadDelay;
        returnHeard = false;
        returnAwaitsDownload = false;
        keepNextReturnOut = false;
    }
    return c;
}

void DriveCore::beginReset(ResetKind kind) {
    // A reset ends any immediate operation; buffered data is written first, so nothing is lost.
    background.active = false;
    if (mediumReady())
        if (auto e = flush(nullptr)) deferredError = e;
    // Reservations and hooks run after the flush, when the buffer is already empty.
    if (reservations) reservations->onReset(kind);
    for (auto& h : resetHooks) h(*this, kind);
    preventing.clear();
}

void DriveCore::hardReset(Ns t) {
    beginReset(ResetKind::HardReset);
    // Must come before the post below: resetAll replaces the queues and would wipe out the medium
    // change.
    attentions.resetAll(AscQ{0x29, profile.resetAscq});
    if (profile.resetReportsMediumChange && mediumReady()) attentions.post(asc::kNotReadyToReady);
    if (mediumReady() && pos != 0) {
        // Taken before moveTo, since at position 0 it would give just the time for a tape already
        // at its beginning. The position changes at once, and the background operation stands for
        // the time the rewind takes.
        Ns d = rewindTime();
        moveTo(0);
        background = Background{true, t + d, false, "rewind after reset", std::nullopt};
    }
}

void DriveCore::powerCycle(Ns t, Ns away) {
    beginReset(ResetKind::PowerCycle);
    // Also drops an error that the flush in beginReset has just deferred: a power cycle forgets
    // it.
    deferredError.reset();
    mode = ModeSettings{};
    mode.writeDelay = profile.defaultWriteDelay;
    mode.compression = profile.defaultCompression;
    awayUntil = t + away;
    // Lies in the future while the drive is away; fillVendorSense counts that time as zero hours.
    poweredOnAt = t + away;
    attentions.resetAll(asc::kPowerOnOccurred);
    readyQuiet = true;  // the power-on condition says it all
    // An empty drive, a cleaning and a rejected cartridge keep their state and their eject time.
    if (cartridge && (loadState == LoadState::Ready || loadState == LoadState::Loading || loadState == LoadState::Held)) {
        // The drive comes up with the tape where it was and finds its way back to BOP.
        partition = 0;
        pos = 0;
        onMedium = cartridge->partition(0).size();
        bufferedBytes = 0;
        loadState = LoadState::Loading;
        // Calibration starts when the drive is back: a power cycle at 100 s with 3 s away and 20 s
        // of calibration is ready at 123 s.
        readyAt = awayUntil + (skipCalibration ? Ns(0) : profile.timing.calibration);
    }
}

size_t DriveCore::encodeSense(const Sense& s, uint8_t* out, size_t n) {
    size_t len = s.encode(out, n, profile.sense);
    // Works on the length actually encoded, not on the size of the buffer, so no vendor field
    // lands beyond the sense data.
    fillVendorSense(out, len);
    return len;
}

// Writes each field only if it fits whole in n bytes, so shorter sense data simply ends earlier.
// Values too large for a field stay at its maximum instead of wrapping.
void DriveCore::fillVendorSense(uint8_t* s, size_t n) {
    auto hours = [](Ns d) { return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::hours>(d).count()); };
    // Whole hours of tape motion in bytes 19 and 20: 90 minutes give 1.
    if (n >= 21) be::put16(s + 19, static_cast<uint16_t>(std::min<uint64_t>(hours(motion), 0xFFFF)));
    if (n >= 25) {
        Ns up = now() - poweredOnAt;
        be::put32(s + 21, static_cast<uint32_t>(std::min<uint64_t>(hours(up < Ns(0) ? Ns(0) : up), 0xFFFFFFFF)));
    }
    Partition* p = cartridge ? part() : nullptr;
    if (n >= 29 && p) {
        uint64_t at = p->tapeOffset(pos);
        // Zero, not a wrapped number, when the position lies at or beyond the capacity.
        uint64_t left = p->capacity() > at ? p->capacity() - at : 0;
        // The remaining tape in the profile's unit: 10240 bytes left in units of 1024 give 10. A
        // unit of 0 is taken as 1 to avoid dividing by zero.
        be::put32(s + 25, static_cast<uint32_t>(std::min<uint64_t>(left / std::max<uint32_t>(profile.tapeRemainingUnit, 1), 0xFFFFFFFF)));
    }
    if (n >= 38 && p) {
        // The current track, for the drives whose sense data is long enough to carry it.
        uint64_t track = profile.medium.trackBytes ? p->tapeOffset(pos) / profile.medium.trackBytes : 0;
        s[37] = static_cast<uint8_t>(std::min<uint64_t>(track, 0xFF));
    }
}

}  // namespace sim
