// The log pages of the built-in profiles, as data, and their values.
//
// Where the drives answer differently, the difference is data here:
//   - the VRK-M2 family and the older TQ/VRK1 drives list 00 02 03 07 2E 32 33 3E (the KRT and
//     KRTX personalities add the drive usage page 3C); their LOG SELECT takes whole pages only
//     (list lengths that are sums of distinct whole writable pages, page lengths in full);
//   - the VQ personality's error counter pages carry 21 parameters (0x0000-0x0006, 0x8000-0x8005,
//     0x9000-0x9003, 0xA000-0xA003, 176 bytes);
//   - the HVRK families and UltraVRK1, which the tester validation harness drives, add the
//     sequential access page 0x0C and the temperature page 0x0D, report their device status page
//     0x3E with the harness's 27 parameters and control bytes, and take LOG SELECT lists of partial
//     pages (any parameters, page length = what follows); the harness expects control byte 0x40 on
//     the TapeAlert flags and 0x41 on the error events and wellness parameters, where the
//     compliance tests of the maker's drives expect 0x60, 0x61 and 0x60;
//   - VRK-P3 lists 00 02 03 07 0C 0D 2E 33 3E (no 0x32), reports 43 write error and 27 read error
//     parameters, accepts PPC, names a parameter pointer that is too high without a bit pointer,
//     and takes partial LOG SELECT lists; its TapeAlert, error event and wellness control bytes are
//     those of the compliance tests (the harness's differ; its compliance suite decides);
//   - the older drives (generations 1 and 2) report three device status parameters (0x3E length 0x18);
//   - an error event of page 0x07 is one parameter on the VRK, TQ, VRK-M2 drives and UltraVRK1, a
//     pair of parameters (time stamp, text) on the HVRK drives, and a run of those two parameters
//     from a code that is a multiple of 16 on VRK-P3 (a read from parameter pointer 2 starts at
//     code 0x0010 there).
#include "sim/log_pages.h"

#include <algorithm>
#include <cstdio>

#include "sim/bytes.h"
#include "sim/drive_core.h"
#include "sim/mode_pages.h"
#include "sim/profile.h"
#include "sim/tape_alert.h"

namespace sim {

const LogParamDef* LogPageDef::find(uint16_t c) const {
    for (const auto& p : params)
        if (p.code == c) return &p;
    return nullptr;
}

size_t LogPageDef::fullLength() const {
    size_t n = 4;
    for (const auto& p : params) n += 4 + p.length;
    return n;
}

const LogPageDef* LogPageSet::find(uint8_t c) const {
    for (const auto& p : pages)
        if (p.code == c) return &p;
    return nullptr;
}

const LogPageSet* logPageSet(const Profile& p) { return p.ext<LogPageSet>(); }

const LogPageSet& logPagesOf(const Profile& p) {
    static const LogPageSet kNone;
    const LogPageSet* set = logPageSet(p);
    return set ? *set : kNone;
}

namespace {

constexpr uint8_t kDsTsd = 0x60;  // DS and TSD set, the rest clear
constexpr uint8_t kEventStampBytes = 12;

void addRange(std::vector<LogParamDef>& v, uint16_t first, uint16_t last, uint8_t length, uint8_t control) {
    for (uint32_t c = first; c <= last; ++c) v.push_back(LogParamDef{static_cast<uint16_t>(c), length, control});
}

uint16_t highestCode(const std::vector<LogParamDef>& v) { return v.empty() ? 0 : v.back().code; }

LogPageDef page(uint8_t code, LogPageKind kind, std::vector<LogParamDef> params, bool writable = false) {
    LogPageDef d;
    d.code = code;
    d.kind = kind;
    d.maxPointer = highestCode(params);
    d.params = std::move(params);
    d.writable = writable;
    return d;
}

// A page whose parameters first..last all have one length and one control byte.
LogPageDef uniformPage(uint8_t code, LogPageKind kind, uint16_t first, uint16_t last, uint8_t length,
                       uint8_t control) {
    std::vector<LogParamDef> v;
    addRange(v, first, last, length, control);
    return page(code, kind, std::move(v));
}

enum class ErrorLayout { Native, Vq, P3Write, P3Read };

LogPageDef errorPage(uint8_t code, ErrorLayout layout) {
    std::vector<LogParamDef> v;
    addRange(v, 0x0000, 0x0006, 4, kDsTsd);
    v[5].length = 8;  // total bytes processed
    switch (layout) {
        case ErrorLayout::Native: break;
        case ErrorLayout::Vq:
            addRange(v, 0x8000, 0x8005, 4, kDsTsd);
            addRange(v, 0x9000, 0x9003, 4, kDsTsd);
            addRange(v, 0xA000, 0xA003, 4, kDsTsd);
            break;
        case ErrorLayout::P3Write:
        case ErrorLayout::P3Read:
            addRange(v, 0x8000, 0x8003, 4, kDsTsd);
            addRange(v, 0x9000, 0x900F, 4, kDsTsd);
            if (layout == ErrorLayout::P3Write) addRange(v, 0x9080, 0x908F, 4, kDsTsd);
            break;
    }
    return page(code, code == 0x02 ? LogPageKind::WriteErrors : LogPageKind::ReadErrors, std::move(v), true);
}

constexpr uint16_t kEventsKept = 30;

// How the drives lay out one event of page 0x07. Each takes 256 bytes:
//   - the VRK, TQ and VRK-M2 drives: one parameter of 252 bytes, codes 0, 1, 2, ...;
//   - the HVRK drives: a pair, the time stamp (12 bytes) and the text (236), codes 2n and 2n + 1;
//     every length is a multiple of 4, so each parameter starts on a 4-byte boundary;
//   - VRK-P3: the same two parameters as a run from a code that is a multiple of 16.
enum class EventLayout { Single, Pair, Run16 };

LogPageDef eventsPage(uint8_t control, EventLayout layout = EventLayout::Single) {
    std::vector<LogParamDef> parts;
    uint16_t step = 1;
    if (layout == EventLayout::Single) {
        parts = {LogParamDef{0, 0xFC, control}};
    } else {
        parts = {LogParamDef{0, kEventStampBytes, control}, LogParamDef{1, 0xEC, control}};
        step = layout == EventLayout::Pair ? 2 : 16;
    }
    LogPageDef d = page(0x07, LogPageKind::ErrorEvents, std::move(parts));
    d.eventCodeStep = step;
    d.maxPointer = static_cast<uint16_t>((kEventsKept - 1) * step + d.params.back().code);
    return d;
}

LogPageDef sequentialAccessPage() { return uniformPage(0x0C, LogPageKind::SequentialAccess, 0, 3, 8, kDsTsd); }
LogPageDef temperaturePage() { return uniformPage(0x0D, LogPageKind::Temperature, 0, 1, 2, 0x43); }
LogPageDef tapeAlertPage(uint8_t control) { return uniformPage(0x2E, LogPageKind::TapeAlert, 1, 64, 1, control); }

LogPageDef compressionPage() {
    std::vector<LogParamDef> v;
    addRange(v, 0, 1, 2, kDsTsd);  // read and write compression ratio, in hundredths
    addRange(v, 2, 9, 4, kDsTsd);  // megabytes and bytes to host, from tape, from host, to tape
    return page(0x32, LogPageKind::Compression, std::move(v), true);
}

LogPageDef wellnessPage(uint8_t control) { return uniformPage(0x33, LogPageKind::Wellness, 0, 15, 12, control); }

LogPageDef driveUsagePage() {
    std::vector<LogParamDef> v;
    addRange(v, 1, 5, 8, 0x40);
    addRange(v, 6, 9, 3, 0x40);
    addRange(v, 10, 16, 2, 0x40);
    addRange(v, 17, 18, 1, 0x40);
    addRange(v, 19, 20, 3, 0x40);
    addRange(v, 21, 21, 12, 0x40);
    return page(0x3C, LogPageKind::DriveUsage, std::move(v));
}

enum class StatusLayout { Gen2, Gen3, Harness };

LogPageDef deviceStatusPage(StatusLayout layout) {
    std::vector<LogParamDef> v;
    if (layout == StatusLayout::Harness) {
        const uint8_t controls[] = {0x63, 0x63, 0x60, 0x63, 0x63, 0x63, 0x61};
        for (uint16_t c = 0; c <= 6; ++c) v.push_back(LogParamDef{c, 4, controls[c]});
        v.push_back(LogParamDef{0x0007, 2, 0x61});
        v.push_back(LogParamDef{0x0008, 2, 0x60});
        v.push_back(LogParamDef{0x0009, 16, 0x61});
        v.push_back(LogParamDef{0x000A, 16, 0x61});
        v.push_back(LogParamDef{0x000B, 4, 0x60});
        v.push_back(LogParamDef{0x000C, 4, 0x63});
        v.push_back(LogParamDef{0x000D, 4, 0x60});
    } else {
        addRange(v, 0, 2, 4, 0x40);
    }
    if (layout != StatusLayout::Gen2) {
        const uint8_t control = layout == StatusLayout::Harness ? 0x60 : 0x40;
        v.push_back(LogParamDef{0x7000, 8, control});
        addRange(v, 0x8000, 0x8005, 4, control);
        addRange(v, 0x9000, 0x9005, 4, control);
    }
    return page(0x3E, LogPageKind::DeviceStatus, std::move(v));
}

}  // namespace

void addLogPageData(Profile& p) {
    LogPageSet set;
    auto& pages = set.pages;
    if (p.deviceType != 0x01) {
        pages.push_back(page(0x00, LogPageKind::SupportedPages, {}));
        p.setExt(std::move(set));
        return;
    }
    const bool maker = p.identity.vendor == "MORVALE ";
    const bool p3 = maker && p.family == 10;
    const bool harness = maker && (p.family == 3 || (p.family >= 7 && p.family <= 9));
    const bool vq = p.personality == Personality::Vq && !p3 && !harness;
    const bool usage = p.personality == Personality::Krt || p.personality == Personality::Krtx;

    if (!maker) {  // the other maker's drive: the standard counters only
        pages.push_back(errorPage(0x02, ErrorLayout::Native));
        pages.push_back(errorPage(0x03, ErrorLayout::Native));
        pages.push_back(tapeAlertPage(kDsTsd));
        set.wholePageSelects = false;
    } else if (p3) {
        pages.push_back(errorPage(0x02, ErrorLayout::P3Write));
        pages.push_back(errorPage(0x03, ErrorLayout::P3Read));
        pages.push_back(eventsPage(0x61, EventLayout::Run16));
        pages.push_back(sequentialAccessPage());
        pages.push_back(temperaturePage());
        pages.push_back(tapeAlertPage(kDsTsd));
        pages.push_back(wellnessPage(kDsTsd));
        pages.push_back(deviceStatusPage(StatusLayout::Harness));
        set.wholePageSelects = false;
        set.ppcAccepted = true;
        set.pointerErrorBitPointer = false;
    } else if (harness) {
        pages.push_back(errorPage(0x02, ErrorLayout::Native));
        pages.push_back(errorPage(0x03, ErrorLayout::Native));
        pages.push_back(eventsPage(0x41, p.family == 3 ? EventLayout::Single : EventLayout::Pair));
        pages.push_back(sequentialAccessPage());
        pages.push_back(temperaturePage());
        pages.push_back(tapeAlertPage(0x40));
        pages.push_back(compressionPage());
        pages.push_back(wellnessPage(0x41));
        pages.push_back(deviceStatusPage(StatusLayout::Harness));
        set.wholePageSelects = false;
    } else {
        const ErrorLayout layout = vq ? ErrorLayout::Vq : ErrorLayout::Native;
        pages.push_back(errorPage(0x02, layout));
        pages.push_back(errorPage(0x03, layout));
        pages.push_back(eventsPage(0x61));
        pages.push_back(tapeAlertPage(kDsTsd));
        pages.push_back(compressionPage());
        pages.push_back(wellnessPage(kDsTsd));
        if (usage) pages.push_back(driveUsagePage());
        pages.push_back(deviceStatusPage(p.generation >= 3 ? StatusLayout::Gen3 : StatusLayout::Gen2));
    }
    pages.insert(pages.begin(), page(0x00, LogPageKind::SupportedPages, {}));
    p.setExt(std::move(set));
}

// ---- counters -----------------------------------------------------------------------------------

namespace {

uint64_t maxOf(uint8_t length) { return length >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * length)) - 1; }

bool rawCounters(DriveCore& core) { return vendorSetting(core, "EnaLogSnsRawErr").value_or("0") == "1"; }

// The medium counter behind a parameter of an error counter page.
uint64_t counterOf(DriveCore& core, LogPageKind kind, uint16_t code) {
    const LogCounters& c = core.counters;
    const bool write = kind == LogPageKind::WriteErrors;
    const uint64_t corrected = write ? c.writeErrorsCorrected : c.readErrorsCorrected;
    const uint64_t uncorrected = write ? c.writeErrorsUncorrected : c.readErrorsUncorrected;
    switch (code) {
        case 0x0000:
        case 0x0003:
        case 0x0004: return corrected;                                   // corrected, total corrected, algorithm runs
        case 0x0002: return write ? c.rewrites : c.rereads;              // total rewrites / rereads
        case 0x0005: return write ? c.hostBytesWritten : c.hostBytesRead;  // total bytes processed
        case 0x0006: return uncorrected;
        case 0x8002: return rawCounters(core) ? corrected + uncorrected : 0;  // raw: bad blocks
        case 0x8003: return rawCounters(core) ? (write ? c.blocksWritten : c.blocksRead) : 0;  // raw: total blocks
        default: return 0;
    }
}

uint64_t byteCounterSource(DriveCore& core, bool compression, size_t i) {
    const LogCounters& c = core.counters;
    if (compression) {
        const uint64_t v[] = {c.hostBytesRead, c.tapeBytesRead, c.hostBytesWritten, c.tapeBytesWritten};
        return v[i];
    }
    const uint64_t v[] = {c.hostBytesWritten, c.tapeBytesWritten, c.tapeBytesRead, c.hostBytesRead};
    return v[i];
}

uint64_t totalOf(const ByteCounter& b, uint64_t source) {
    return b.base + (source >= b.snapshot ? source - b.snapshot : 0);
}

void clearByteCounters(DriveCore& core, std::array<ByteCounter, 4>& counters, bool compression) {
    for (size_t i = 0; i < counters.size(); ++i) counters[i] = ByteCounter{0, byteCounterSource(core, compression, i), false, 0, 0};
}

uint64_t cumulativeOf(DriveCore& core, LogPageKind kind, uint16_t code, const ErrorParamState& s, uint8_t length) {
    uint64_t now = counterOf(core, kind, code);
    uint64_t grown = now >= s.snapshot ? now - s.snapshot : 0;
    uint64_t max = maxOf(length);
    return s.base > max - std::min(grown, max) ? max : s.base + grown;  // saturates at the maximum
}

void setCumulative(DriveCore& core, LogPageKind kind, uint16_t code, ErrorParamState& s, uint64_t value) {
    s.base = value;
    s.snapshot = counterOf(core, kind, code);
}

// The raw counters (bad and total blocks ...) that raw error rate logging adds to an error counter
// page of its own layout that lacks them.
std::vector<LogParamDef> rawCounterParams() {
    std::vector<LogParamDef> v;
    addRange(v, 0x8000, 0x8003, 4, kDsTsd);
    return v;
}

// Every parameter of the error counter pages, and with rawToo the added raw counters: a reset
// clears those as it clears the page's own (until the first reset they count from power-on).
template <class F>
void forEachErrorParam(DriveCore& core, LogState& st, F&& f, bool rawToo = true) {
    const LogPageSet* set = logPageSet(core.profile);
    if (!set) return;
    for (const auto& d : set->pages) {
        if (d.kind != LogPageKind::WriteErrors && d.kind != LogPageKind::ReadErrors) continue;
        for (const auto& p : d.params) f(d, p, st.errorPages[d.code][p.code]);
        if (rawToo && !d.find(0x8000))
            for (const auto& p : rawCounterParams()) f(d, p, st.errorPages[d.code][p.code]);
    }
}

void factoryDefaults(DriveCore& core, LogState& st, bool rawToo = true) {
    forEachErrorParam(core, st, [&](const LogPageDef& d, const LogParamDef& p, ErrorParamState& s) {
        s = ErrorParamState{};
        s.control.fill(p.control);
        setCumulative(core, d.kind, p.code, s, 0);
    }, rawToo);
    clearByteCounters(core, st.compression, true);
    clearByteCounters(core, st.sequential, false);
}

// Current thresholds and cumulative values back to their defaults (a reset).
void currentToDefaults(DriveCore& core, LogState& st) {
    forEachErrorParam(core, st, [&](const LogPageDef& d, const LogParamDef& p, ErrorParamState& s) {
        s.threshold = s.defaultThreshold;
        s.control[0] = s.control[2];
        setCumulative(core, d.kind, p.code, s, s.defaultCumulative);
        s.control[1] = s.control[3];
    });
    clearByteCounters(core, st.compression, true);
    clearByteCounters(core, st.sequential, false);
}

}  // namespace

LogState& logState(DriveCore& core) {
    LogState& st = core.ext<LogState>();
    if (!st.ready) {
        st.ready = true;
        factoryDefaults(core, st, false);
        // The drive's own history: what it logged while starting up.
        const LogPageSet* set = logPageSet(core.profile);
        if (set && set->find(0x07))
            for (const char* e : {"Power on", "Self test passed", "Drive ready"}) st.events.push_back(ErrorEvent{e});
    }
    return st;
}

void attachLogState(DriveCore& core) {
    // The pages count from power-on, not from their first read.
    logState(core);
    core.resetHooks.push_back([](DriveCore& c, ResetKind) { currentToDefaults(c, logState(c)); });
    core.counterResetHooks.push_back([](DriveCore& c) { currentToDefaults(c, logState(c)); });
}

void resetLogThresholds(DriveCore& core) {
    LogState& st = logState(core);
    forEachErrorParam(core, st, [](const LogPageDef&, const LogParamDef&, ErrorParamState& s) {
        s.threshold = s.defaultThreshold;
        s.control[0] = s.control[2];
    });
}

void resetLogCumulative(DriveCore& core) {
    LogState& st = logState(core);
    forEachErrorParam(core, st, [&](const LogPageDef& d, const LogParamDef& p, ErrorParamState& s) {
        setCumulative(core, d.kind, p.code, s, s.defaultCumulative);
        s.control[1] = s.control[3];
    });
    clearByteCounters(core, st.compression, true);
}

void resetAllLogParameters(DriveCore& core) {
    // The medium model's counters go on (the cartridge's attributes count the load with them): the
    // pages start again from their bases.
    factoryDefaults(core, logState(core));
    clearTapeAlerts(core);
}

uint64_t errorCounterValue(DriveCore& core, uint8_t pageCode, uint16_t code) {
    const LogPageSet* set = logPageSet(core.profile);
    const LogPageDef* d = set ? set->find(pageCode) : nullptr;
    const LogParamDef* p = d ? d->find(code) : nullptr;
    if (!p || (d->kind != LogPageKind::WriteErrors && d->kind != LogPageKind::ReadErrors)) return 0;
    return cumulativeOf(core, d->kind, code, logState(core).errorPages[pageCode][code], p->length);
}

void addErrorEvent(DriveCore& core, const std::string& text) {
    LogState& st = logState(core);
    const Ns up = core.now() - core.poweredOnAt;
    st.events.push_back(ErrorEvent{text, up < Ns(0) ? Ns(0) : up});
    while (st.events.size() > kEventsKept) st.events.pop_front();
}

void applyLogParams(DriveCore& core, int pc, const std::vector<SelectedLogParam>& params) {
    LogState& st = logState(core);
    const LogPageSet* set = logPageSet(core.profile);
    for (const auto& sp : params) {
        const LogPageDef* d = set ? set->find(sp.page) : nullptr;
        if (!d) continue;
        if (d->kind == LogPageKind::Compression) {
            if (sp.code < 2 || sp.code > 9) continue;  // the ratios are not set, they follow the counters
            ByteCounter& b = st.compression[(sp.code - 2) / 2];
            if (!b.written) {
                uint64_t total = totalOf(b, byteCounterSource(core, true, (sp.code - 2) / 2));
                b.megabytes = static_cast<uint32_t>(total >> 20);
                b.bytes = static_cast<uint32_t>(total & 0xFFFFF);
            }
            if (sp.code % 2 == 0) b.megabytes = static_cast<uint32_t>(sp.value);
            else b.bytes = static_cast<uint32_t>(sp.value);
            b.written = true;
            b.base = (uint64_t(b.megabytes) << 20) + b.bytes;
            b.snapshot = byteCounterSource(core, true, (sp.code - 2) / 2);
            continue;
        }
        ErrorParamState& s = st.errorPages[sp.page][sp.code];
        s.control[pc & 3] = sp.control;
        switch (pc & 3) {
            case 0: s.threshold = sp.value; break;
            case 1: setCumulative(core, d->kind, sp.code, s, sp.value); break;
            case 2: s.defaultThreshold = sp.value; break;
            case 3: s.defaultCumulative = sp.value; break;
        }
    }
}

bool checkLogExceptions(DriveCore& core, const LogPageDef& d) {
    if (d.kind != LogPageKind::WriteErrors && d.kind != LogPageKind::ReadErrors) return false;
    if (!(currentModeByte(core, 0x0A, 2).value_or(0) & 0x01)) return false;  // RLEC clear
    LogState& st = logState(core);
    bool atMaximum = false, met = false;
    for (const auto& p : d.params) {
        ErrorParamState& s = st.errorPages[d.code][p.code];
        const uint64_t v = cumulativeOf(core, d.kind, p.code, s, p.length);
        if (v == maxOf(p.length)) atMaximum = true;
        const uint8_t control = s.control[1];
        if (control & 0x10) {  // ETC: compare with the threshold as TMC says
            switch ((control >> 2) & 0x03) {
                case 0: met |= v != s.lastCompared; break;  // every update
                case 1: met |= v == s.threshold; break;
                case 2: met |= v != s.threshold; break;
                case 3: met |= v > s.threshold; break;
            }
        }
        s.lastCompared = v;
    }
    if (met) core.attentions.post(asc::kThresholdConditionMet);
    return atMaximum;
}

// ---- building a page ----------------------------------------------------------------------------

namespace {

void putValue(be::Writer& w, uint64_t v, uint8_t length) {
    for (int i = length - 1; i >= 0; --i) w.u8(i >= 8 ? 0 : static_cast<uint8_t>(v >> (8 * i)));
}

uint64_t hours(Ns d) { return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::hours>(d).count()); }

// The time stamp of an event that takes two parameters: power-on hours, minutes and seconds,
// "hhhhh:mm:ss" and a blank.
std::string eventStamp(Ns at) {
    const uint64_t s = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(at).count());
    char text[kEventStampBytes + 1];
    std::snprintf(text, sizeof text, "%05u:%02u:%02u ", static_cast<unsigned>(s / 3600 % 100000),
                  static_cast<unsigned>(s / 60 % 60), static_cast<unsigned>(s % 60));
    return text;
}

uint64_t deviceStatusValue(DriveCore& core, uint16_t code) {
    const uint64_t loads = core.cartridge ? core.cartridge->loadCount() : 0;
    const Ns up = core.now() - core.poweredOnAt;
    switch (code) {
        case 0x0000: return 0x00010000;
        case 0x0001: return 0x01000000;  // status bits in the first value byte only
        case 0x0002: return std::max<uint64_t>(loads, 1);  // loads
        case 0x7000: return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::minutes>(up < Ns(0) ? Ns(0) : up).count());
        case 0x8000: return 1 + hours(up < Ns(0) ? Ns(0) : up);  // power-on hours in the drive's life
        case 0x8003: return 1 + loads;                           // loads in the drive's life
        case 0x9000: return 1 + (core.counters.hostBytesWritten >> 20);
        case 0x9003: return 1 + (core.counters.hostBytesRead >> 20);
        default: return 0;
    }
}

uint64_t driveUsageValue(DriveCore& core, uint16_t code) {
    const Ns up = core.now() - core.poweredOnAt;
    switch (code) {
        case 1: return hours(up < Ns(0) ? Ns(0) : up);
        case 2: return hours(core.motion);
        case 3: return core.counters.hostBytesWritten;
        case 4: return core.counters.hostBytesRead;
        case 5: return core.cartridge ? core.cartridge->loadCount() : 0;
        default: return 0;
    }
}

uint64_t compressionValue(DriveCore& core, LogState& st, uint16_t code) {
    auto total = [&](size_t i) { return totalOf(st.compression[i], byteCounterSource(core, true, i)); };
    if (code <= 1) {
        uint64_t host = total(code == 0 ? 0 : 2), tape = total(code == 0 ? 1 : 3);
        return tape ? std::min<uint64_t>(host * 100 / tape, 0xFFFF) : 0;
    }
    const size_t i = (code - 2) / 2;
    const ByteCounter& b = st.compression[i];
    if (b.written && byteCounterSource(core, true, i) == b.snapshot) return code % 2 ? b.bytes : b.megabytes;
    uint64_t t = total(i);
    return code % 2 ? (t & 0xFFFFF) : std::min<uint64_t>(t >> 20, 0xFFFFFFFF);
}

}  // namespace

std::vector<uint8_t> buildLogPage(DriveCore& core, const LogPageDef& d, int pc, uint16_t pointer) {
    LogState& st = logState(core);
    be::Writer w;
    w.u8(d.code);
    w.u8(0);
    w.u16(0);
    auto param = [&](uint16_t code, uint8_t control, uint8_t length, uint64_t value) {
        if (code < pointer) return;
        w.u16(code);
        w.u8(control);
        w.u8(length);
        putValue(w, value, length);
    };
    switch (d.kind) {
        case LogPageKind::SupportedPages:
            if (const LogPageSet* set = logPageSet(core.profile))
                for (const auto& p : set->pages) w.u8(p.code);
            break;
        case LogPageKind::WriteErrors:
        case LogPageKind::ReadErrors: {
            std::vector<LogParamDef> params = d.params;
            if (rawCounters(core) && !d.find(0x8000))
                for (const auto& p : rawCounterParams()) params.push_back(p);
            for (const auto& p : params) {
                ErrorParamState& s = st.errorPages[d.code][p.code];
                if (!d.find(p.code)) s.control.fill(p.control);  // raw counters, reported only
                uint64_t v = 0;
                switch (pc & 3) {
                    case 0: v = s.threshold; break;
                    case 1: v = cumulativeOf(core, d.kind, p.code, s, p.length); break;
                    case 2: v = s.defaultThreshold; break;
                    case 3: v = s.defaultCumulative; break;
                }
                param(p.code, s.control[pc & 3], p.length, v);
            }
            break;
        }
        case LogPageKind::ErrorEvents:
            for (size_t i = 0; i < st.events.size(); ++i) {
                const uint16_t first = static_cast<uint16_t>(i * d.eventCodeStep);
                for (const auto& p : d.params) {
                    if (first + p.code < pointer) continue;
                    w.u16(static_cast<uint16_t>(first + p.code));
                    w.u8(p.control);
                    w.u8(p.length);
                    const bool stamp = d.params.size() > 1 && p.code == 0;
                    w.text(stamp ? eventStamp(st.events[i].at) : st.events[i].text, p.length, '\0');
                }
            }
            break;
        case LogPageKind::SequentialAccess:
            for (const auto& p : d.params)
                param(p.code, p.control, p.length, totalOf(st.sequential[p.code], byteCounterSource(core, false, p.code)));
            break;
        case LogPageKind::Temperature:
            for (const auto& p : d.params) param(p.code, p.control, p.length, p.code == 0 ? 35 : 65);  // degrees Celsius
            break;
        case LogPageKind::TapeAlert: {
            const TapeAlertState& ta = core.ext<TapeAlertState>();
            for (const auto& p : d.params) param(p.code, p.control, p.length, ta.isActive(p.code) ? 1 : 0);
            break;
        }
        case LogPageKind::Compression:
            for (const auto& p : d.params) param(p.code, p.control, p.length, compressionValue(core, st, p.code));
            break;
        case LogPageKind::Wellness:
            for (const auto& p : d.params) param(p.code, p.control, p.length, 0);
            break;
        case LogPageKind::DriveUsage:
            for (const auto& p : d.params) {
                uint64_t v = driveUsageValue(core, p.code);
                param(p.code, v == maxOf(p.length) ? 0xC0 : 0x40, p.length, v);
            }
            break;
        case LogPageKind::DeviceStatus:
            for (const auto& p : d.params) param(p.code, p.control, p.length, deviceStatusValue(core, p.code));
            break;
    }
    be::put16(w.at(2), static_cast<uint16_t>(w.size() - 4));
    return std::move(w.buffer());
}

}  // namespace sim
