// The mode pages of the built-in profiles, as data, and the per-drive page state.
//
// Where the drives answer differently, the difference is data here:
//   - generation 3 (VRK-M2 family 6, the HVRK families 7-9, VRK-P3 family 10, UltraVRK1) adds the data
//     security page 0x26 to the all-pages answer (140/144 bytes), accepts only the medium's own
//     density code (0x00 and 0x7F keep it), refuses buffered-mode bits 5-6 and supports the 26
//     TapeAlert test flags with negative (clearing) flag numbers; the older drives (generation 2
//     TQ80/TQ160, generation 1 VRK1/VRK80) have no page 0x26 (104/108 bytes), select density 0x50,
//     0x98 or 0x99 (0x98 without compression, 0x40 accepted but cosmetic; a cartridge in a format
//     the drive only reads keeps its own) and support 19 test flags;
//   - the VQ personality of the VRK-M2 family adds the peripheral device page 0x09 (saved over a reset), moves the
//     vendor text page to 0x30 and uses 0x3E for the Zunt page (160/164 bytes in all);
//   - the KRT personality may change bits 0-1 of device configuration byte 10 (CLNCHK);
//   - the default write delay comes from the profile (0x00C8 native, 0x012C KRT, 0x0064 VQ and
//     VRK-P3);
//   - the protocol-specific logical unit page 0x18 exists on families 7-10 over SCSI, FC and SAS
//     (protocol identifier 1, 0 and 6); the VRK-M2 family refuses it like any unknown page;
//   - text pages (0x3D, the vendor text page) need an even parameter list length on the VRK-M2
//     family and VRK-P3 (the compliance tests of those drives pad their records); the HVRK and
//     older drives take odd lists (the harness sends "EnvExtension nnn" in 23 bytes). VRK-P3 also
//     runs the harness: its odd-length settings are refused, as its compliance tests require;
//   - page 0x3D separates its records with a blank on generation 3 and a line feed on the older drives;
//   - the "ProductID" record of the vendor text page is the product identification INQUIRY reports.
#include "sim/mode_pages.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "sim/bytes.h"
#include "sim/drive_core.h"
#include "sim/profile.h"
#include "sim/tape_alert.h"

namespace sim {

namespace {

// ---- page data ----------------------------------------------------------------------------------

struct PageBuilder {
    ModePageDef d;
    PageBuilder(uint8_t code, std::vector<uint8_t> defaults) {
        d.code = code;
        d.defaults = std::move(defaults);
        d.defaults[0] = code;
        d.defaults[1] = static_cast<uint8_t>(d.defaults.size() - 2);
        d.changeable.assign(d.defaults.size(), 0);
        d.ignored.assign(d.defaults.size(), 0);
    }
    PageBuilder& change(size_t byte, uint8_t mask) {
        d.changeable[byte] = mask;
        return *this;
    }
    PageBuilder& ignore(size_t first, size_t last, uint8_t mask) {
        for (size_t i = first; i <= last; ++i) d.ignored[i] = mask;
        return *this;
    }
    // Bits `mask` of bytes first..last form one field, named by its first byte and `bit`.
    PageBuilder& field(uint8_t first, uint8_t last, uint8_t mask, int8_t bit) {
        for (uint8_t b = first; b <= last; ++b) d.fields.push_back(ModeField{b, mask, first, bit});
        return *this;
    }
    // A count or a number filling bytes first..last: every change names the first byte, bit 7.
    PageBuilder& number(uint8_t first, uint8_t last) { return field(first, last, 0xFF, 7); }
    PageBuilder& savedOverReset() {
        d.savedOverReset = true;
        return *this;
    }
    PageBuilder& notInAllPages() {
        d.inAllPages = false;
        return *this;
    }
    ModePageDef done() { return d; }
};

ModePageDef errorRecoveryPage() {
    // EER set, read retry count 32, write retry count 15; only PER may change.
    return PageBuilder(0x01, {0, 0, 0x08, 0x20, 0, 0, 0, 0, 0x0F, 0, 0, 0}).change(2, 0x04).number(3, 3).number(8, 8).done();
}

ModePageDef disconnectPage() {
    // Maximum burst size 0x0080 (bytes 10-11); DTDC (byte 12 bits 0-1) may change.
    return PageBuilder(0x02, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x80, 0, 0, 0, 0})
        .change(10, 0xFF).change(11, 0xFF).change(12, 0x03)
        .number(2, 2).number(3, 3).number(4, 5).number(6, 7).number(8, 9).number(10, 11).field(12, 12, 0x03, 1)
        .done();
}

ModePageDef peripheralDevicePage() {
    // Reselection retry count 10 (4 to 10 accepted), FORCE8 and bit 2 of byte 15.
    return PageBuilder(0x09, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0x00})
        .change(14, 0xFF).change(15, 0x05)
        .number(2, 3).number(8, 11).number(14, 14)
        .savedOverReset()
        .done();
}

ModePageDef controlPage() {
    // Only RLEC may change.
    return PageBuilder(0x0A, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).change(2, 0x01).field(3, 3, 0xF0, 7).number(6, 7).done();
}

ModePageDef compressionPage() {
    // DCE and DCC set, DDE set, compression and decompression algorithm 0x10; only DCE may change.
    return PageBuilder(0x0F, {0, 0, 0xC0, 0x80, 0, 0, 0, 0x10, 0, 0, 0, 0x10, 0, 0, 0, 0})
        .change(2, 0x80).field(3, 3, 0x60, 6).number(4, 7).number(8, 11)
        .done();
}

ModePageDef deviceConfigurationPage(uint16_t writeDelay, uint8_t byte10Changeable) {
    // Write delay time (bytes 6-7), BIS, SEW and EEG set, select data compression algorithm 1.
    return PageBuilder(0x10, {0, 0, 0, 0, 0, 0, uint8_t(writeDelay >> 8), uint8_t(writeDelay), 0x40, 0, 0x18, 0, 0, 0, 0x01, 0})
        .change(6, 0xFF).change(7, 0xFF).change(10, byte10Changeable).change(14, 0x01)
        .field(2, 2, 0x1F, 4).number(3, 3).number(4, 4).number(5, 5).field(8, 8, 0x0C, 3).number(9, 9)
        .field(10, 10, 0xE0, 7).number(11, 13)
        .done();
}

ModePageDef partitionPage() {
    // Nothing may change; byte 3 reports the additional partitions of the loaded medium.
    return PageBuilder(0x11, {0, 0, 0, 0, 0, 0x01, 0, 0}).number(2, 2).number(3, 3).field(4, 4, 0x18, 4).number(5, 5).done();
}

ModePageDef protocolPage(uint8_t protocol) {
    return PageBuilder(0x18, {0, 0, protocol, 0, 0, 0, 0, 0}).notInAllPages().done();
}

ModePageDef informationalExceptionsPage() {
    // DEXCPT set, MRIE 3; DEXCPT, TEST, MRIE and the report count / test flag number may change.
    return PageBuilder(0x1C, {0, 0, 0x08, 0x03, 0, 0, 0, 0, 0, 0, 0, 0})
        .change(2, 0x0C).change(3, 0x0F).change(8, 0xFF).change(9, 0xFF).change(10, 0xFF).change(11, 0xFF)
        .field(3, 3, 0x0F, 3).number(4, 7).number(8, 11)
        .done();
}

ModePageDef dataSecurityPage() {
    // Bits 1-3 of byte 2 and of bytes 4-35 are read-only and ignored in a MODE SELECT.
    return PageBuilder(0x26, std::vector<uint8_t>(36, 0)).ignore(2, 2, 0x0E).ignore(4, 35, 0x0E).done();
}

ModePageDef zuntPage() { return PageBuilder(0x3E, {0, 0, 0, 0}).change(2, 0x03).done(); }

ModePageDef textPage(uint8_t code, ModePageKind kind) {
    ModePageDef d;
    d.code = code;
    d.kind = kind;
    d.inAllPages = false;
    return d;
}

const uint8_t kTapeAlertFlagsGen2[] = {3, 4, 5, 6, 9, 11, 12, 17, 18, 20, 21, 30, 31, 32, 33, 34, 40, 42, 43};
const uint8_t kTapeAlertFlagsGen3[] = {7, 19, 22, 38, 50, 59, 60};

}  // namespace

const ModePageDef* ModePageSet::find(uint8_t code) const {
    for (const auto& p : pages)
        if (p.code == code) return &p;
    return nullptr;
}

const ModePageSet* modePageSet(const Profile& p) { return p.ext<ModePageSet>(); }

const ModePageSet& modePagesOf(const Profile& p) {
    static const ModePageSet kNone;
    const ModePageSet* set = modePageSet(p);
    return set ? *set : kNone;
}

void addModePageData(Profile& p) {
    ModePageSet set;
    if (p.deviceType != 0x01) {  // disks and CD-ROMs of the scan: header and block descriptor only
        p.setExt(std::move(set));
        return;
    }
    const bool tapeOfOthers = p.identity.vendor != "MORVALE ";
    const bool gen3 = !tapeOfOthers && p.generation >= 3;
    // The VQ pages belong to the VRK-M2 VQ personality; VRK-P3 keeps its native pages in it.
    const bool vq = p.personality == Personality::Vq && p.family != 10;
    auto& pages = set.pages;
    pages.push_back(errorRecoveryPage());
    pages.push_back(disconnectPage());
    if (vq) pages.push_back(peripheralDevicePage());
    pages.push_back(controlPage());
    pages.push_back(compressionPage());
    pages.push_back(deviceConfigurationPage(p.defaultWriteDelay, p.personality == Personality::Krt ? 0x03 : 0x00));
    pages.push_back(partitionPage());
    if (gen3 && p.family >= 7 && p.interface != BusType::Sata)
        pages.push_back(protocolPage(p.interface == BusType::Fc ? 0x00 : p.interface == BusType::Sas ? 0x06 : 0x01));
    pages.push_back(informationalExceptionsPage());
    if (!tapeOfOthers) {
        if (gen3) pages.push_back(dataSecurityPage());
        if (vq) pages.push_back(textPage(0x30, ModePageKind::VendorText));
        pages.push_back(textPage(0x3D, ModePageKind::Manufacturing));
        pages.push_back(vq ? zuntPage() : textPage(0x3E, ModePageKind::VendorText));
    }
    std::sort(pages.begin(), pages.end(), [](const ModePageDef& a, const ModePageDef& b) { return a.code < b.code; });

    set.tapeAlertFlags.assign(std::begin(kTapeAlertFlagsGen2), std::end(kTapeAlertFlagsGen2));
    // The HVRK and VRK-P3 drives take bursts of up to 128 KiB.
    if (gen3 && p.family >= 7) set.maxBurst = 0x0100;
    if (gen3) {
        set.density = DensityRule::MediumOnly;
        set.bufferedModeBit4Only = true;
        set.negativeTestFlags = true;
        set.tapeAlertFlags.insert(set.tapeAlertFlags.end(), std::begin(kTapeAlertFlagsGen3), std::end(kTapeAlertFlagsGen3));
        std::sort(set.tapeAlertFlags.begin(), set.tapeAlertFlags.end());
        set.evenTextLists = p.family == 6 || p.family == 10;
        set.manufacturingSeparator = ' ';
    } else if (!tapeOfOthers) {
        set.density = DensityRule::Selectable;
        set.selectableDensities = {0x50, 0x98, 0x99};
        set.bufferedModeBit4Only = false;
        set.manufacturingSeparator = '\n';
    }
    // Power-on compression: DCE of page 0x0F and select data compression algorithm 1 of page 0x10.
    const ModePageDef* dc = set.find(0x0F);
    const ModePageDef* cfg = set.find(0x10);
    p.defaultCompression = dc && cfg && (dc->defaults[2] & 0x80) && cfg->defaults[14] == 1;
    p.setExt(std::move(set));
}

// ---- per-drive state ----------------------------------------------------------------------------

bool sameSettingName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

namespace {

std::string* findRecord(std::vector<std::pair<std::string, std::string>>& records, std::string_view name) {
    for (auto& r : records)
        if (sameSettingName(r.first, name)) return &r.second;
    return nullptr;
}

void putRecord(std::vector<std::pair<std::string, std::string>>& records, const std::string& name, const std::string& value) {
    if (std::string* v = findRecord(records, name)) *v = value;
    else records.emplace_back(name, value);
}

bool compressionOf(const std::vector<uint8_t>& dc, const std::vector<uint8_t>& cfg) {
    return (dc[2] & 0x80) && cfg[14] == 1;
}

// The core's medium settings are the truth for their fields of the current pages.
void syncFromCore(DriveCore& core, ModeState& st) {
    auto dc = st.current.find(0x0F);
    auto cfg = st.current.find(0x10);
    if (cfg != st.current.end()) be::put16(cfg->second.data() + 6, core.mode.writeDelay);
    if (dc != st.current.end()) {
        dc->second[3] = uint8_t((dc->second[3] & 0x7F) | (core.mode.decompression ? 0x80 : 0));
        if (cfg != st.current.end() && compressionOf(dc->second, cfg->second) != core.mode.compression) {
            if (core.mode.compression) {
                dc->second[2] |= 0x80;
                cfg->second[14] = 1;
            } else {
                dc->second[2] &= 0x7F;
            }
        }
    }
    auto part = st.current.find(0x11);
    if (part != st.current.end())
        part->second[3] = core.cartridge && core.cartridge->partitionCount() > 0
                              ? static_cast<uint8_t>(std::min<size_t>(core.cartridge->partitionCount() - 1, 0xFF))
                              : 0;
}

void applyCompression(DriveCore& core, ModeState& st) {
    auto dc = st.current.find(0x0F);
    auto cfg = st.current.find(0x10);
    if (dc == st.current.end() || cfg == st.current.end()) return;
    core.mode.compression = compressionOf(dc->second, cfg->second);
}

}  // namespace

ModeState& modeState(DriveCore& core) {
    ModeState& st = core.ext<ModeState>();
    if (!st.ready) {
        st.ready = true;
        if (const ModePageSet* set = modePageSet(core.profile))
            for (const auto& d : set->pages)
                if (d.kind == ModePageKind::Fixed) {
                    st.current[d.code] = d.defaults;
                    st.saved[d.code] = d.defaults;
                }
        putRecord(st.manufacturing, "VtrSerialNum", core.profile.identity.serial);
        char ww[17];
        uint32_t h = 0;
        for (char c : core.profile.identity.serial) h = h * 31 + static_cast<unsigned char>(c);
        std::snprintf(ww, sizeof ww, "5000E111%08X", h);
        putRecord(st.manufacturing, "WWUIdentifier", ww);
        putRecord(st.manufacturing, "ForceMfgRebuild", "0x0000");
        putRecord(st.manufacturing, "ManufMode", "0x00000000");
        syncFromCore(core, st);
    }
    return st;
}

void attachModeState(DriveCore& core) {
    core.resetHooks.push_back([](DriveCore& c, ResetKind) {
        if (c.ext<ModeState>().ready) restoreSavedModePages(c);
    });
}

void restoreSavedModePages(DriveCore& core) {
    ModeState& st = modeState(core);
    for (auto& [code, bytes] : st.current) bytes = st.saved[code];
    st.selectedDensity = 0;
    core.mode.blockLength = 0;
    core.mode.bufferedMode = 1;
    if (auto cfg = st.current.find(0x10); cfg != st.current.end()) {
        core.mode.writeDelay = be::get16(cfg->second.data() + 6);
        core.mode.cleaningCheck = (cfg->second[10] & 0x02) != 0;
    }
    if (auto dc = st.current.find(0x0F); dc != st.current.end()) core.mode.decompression = (dc->second[3] & 0x80) != 0;
    applyCompression(core, st);
}

std::optional<uint8_t> currentModeByte(DriveCore& core, uint8_t page, size_t byte) {
    ModeState& st = modeState(core);
    syncFromCore(core, st);
    auto it = st.current.find(page);
    if (it == st.current.end() || byte >= it->second.size()) return std::nullopt;
    return it->second[byte];
}

// ---- text pages ---------------------------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> parseTextRecords(const uint8_t* text, size_t n) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t i = 0;
    while (i < n) {
        size_t end = i;
        while (end < n && text[end] != 0 && text[end] != '\n' && text[end] != '\r') ++end;
        std::string rec(reinterpret_cast<const char*>(text + i), end - i);
        i = end + 1;
        size_t a = rec.find_first_not_of(' ');
        if (a == std::string::npos) continue;
        size_t sp = rec.find(' ', a);
        std::string name = rec.substr(a, sp == std::string::npos ? std::string::npos : sp - a);
        std::string value;
        if (sp != std::string::npos) {
            size_t v = rec.find_first_not_of(' ', sp);
            size_t w = rec.find_last_not_of(' ');
            if (v != std::string::npos) value = rec.substr(v, w - v + 1);
        }
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // Only printable text: a record is data, never a format.
        bool printable = std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 0x7F; });
        if (!name.empty() && printable) out.emplace_back(name, value);
    }
    return out;
}

std::optional<std::string> vendorSetting(DriveCore& core, std::string_view name) {
    ModeState& st = modeState(core);
    if (std::string* v = findRecord(st.settings, name)) return *v;
    return std::nullopt;
}

void setVendorSetting(DriveCore& core, const std::string& name, const std::string& value) {
    ModeState& st = modeState(core);
    putRecord(st.settings, name, value);
    // The EEPROM's product record is the product identification the drive reports (INQUIRY).
    if (sameSettingName(name, "ProductID") && !value.empty()) core.identity.product = value.substr(0, 16);
    for (auto& h : st.settingHooks) h(core, name, value);
}

void onVendorSetting(DriveCore& core, std::function<void(DriveCore&, const std::string&, const std::string&)> f) {
    modeState(core).settingHooks.push_back(std::move(f));
}

std::optional<std::string> manufacturingParam(DriveCore& core, std::string_view name) {
    if (sameSettingName(name, "OemSerialNum")) return core.identity.serial;
    ModeState& st = modeState(core);
    if (std::string* v = findRecord(st.manufacturing, name)) return *v;
    return std::nullopt;
}

void setManufacturingParam(DriveCore& core, const std::string& name, const std::string& value) {
    if (sameSettingName(name, "OemSerialNum")) {
        core.identity.serial = value;  // the serial number the drive reports (VPD page 0x80)
        return;
    }
    putRecord(modeState(core).manufacturing, name, value);
}

namespace {

// Text of at most 252 bytes, NUL padded to an even length (the page length byte counts it).
std::vector<uint8_t> finishText(std::string text, size_t reserve) {
    const size_t limit = 252 - reserve;
    if (text.size() > limit) text.resize(limit);
    text.append(reserve, '\0');
    if (text.empty() || text.back() != '\0') text.push_back('\0');
    if (text.size() % 2) text.push_back('\0');
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> vendorText(DriveCore& core, PageControl pc) {
    const bool current = pc == PageControl::Current || pc == PageControl::Saved;
    std::string product = core.identity.product;
    product.resize(16, ' ');
    std::string t = "ProductID " + product;
    t.push_back('\0');
    if (current)
        for (const auto& [name, value] : modeState(core).settings) {
            if (sameSettingName(name, "ProductID")) continue;
            t += name + " " + value;
            t.push_back('\0');
        }
    return finishText(t, 0);
}

// Manufacturing records: strings in double quotes, numbers ("0x...") bare; 16 reserved NUL bytes
// close the page.
std::vector<uint8_t> manufacturingText(DriveCore& core, const ModePageSet& set) {
    std::string t;
    auto record = [&](const std::string& name, const std::string& value) {
        bool number = value.size() > 1 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
        t += name + (number ? " " + value : " \"" + value + "\"");
        t.push_back(set.manufacturingSeparator);
    };
    record("OemSerialNum", core.identity.serial);
    for (const auto& [name, value] : modeState(core).manufacturing) record(name, value);
    return finishText(t, 16);
}

}  // namespace

std::vector<uint8_t> modePageBytes(DriveCore& core, const ModePageDef& def, PageControl pc) {
    const ModePageSet* set = modePageSet(core.profile);
    if (def.kind != ModePageKind::Fixed) {
        std::vector<uint8_t> text;
        if (def.kind == ModePageKind::VendorText) text = vendorText(core, pc);
        else if (set) text = manufacturingText(core, *set);
        if (pc == PageControl::Changeable) std::fill(text.begin(), text.end(), 0);
        std::vector<uint8_t> page(2 + text.size());
        page[0] = def.code;
        page[1] = static_cast<uint8_t>(text.size());
        std::copy(text.begin(), text.end(), page.begin() + 2);
        return page;
    }
    ModeState& st = modeState(core);
    syncFromCore(core, st);
    std::vector<uint8_t> page;
    switch (pc) {
        case PageControl::Current: page = st.current[def.code]; break;
        case PageControl::Saved: page = st.saved[def.code]; break;
        case PageControl::Default: page = def.defaults; break;
        case PageControl::Changeable:
            page = def.changeable;
            page[0] = def.code;
            page[1] = def.defaults[1];
            break;
    }
    return page;
}

// ---- MODE SELECT of one page --------------------------------------------------------------------

namespace {

Sense refused(size_t at, int bit) { return invalidParameterField(static_cast<uint16_t>(at), bit); }

// The named checks of a page that a mask cannot say: rounding, forbidden combinations, ranges.
std::optional<Sense> pageRules(DriveCore& core, const ModePageDef& def, const std::vector<uint8_t>& cur,
                               std::vector<uint8_t>& p, size_t at, bool* rounded) {
    const ModePageSet* set = modePageSet(core.profile);
    switch (def.code) {
        case 0x02: {
            // The maximum burst size is at most the profile's; DTDC 2 is reserved, 1 and 3 need burst size 0.
            const uint16_t most = set ? set->maxBurst : uint16_t(0x0080);
            uint16_t burst = be::get16(p.data() + 10);
            if (burst != be::get16(cur.data() + 10) && burst > most) {
                burst = most;
                be::put16(p.data() + 10, burst);
                *rounded = true;
            }
            uint8_t dtdc = p[12] & 0x03;
            if (dtdc == 2 || (dtdc != 0 && burst != 0)) return refused(at + 12, 1);
            break;
        }
        case 0x09:
            if (p[14] < 4 || p[14] > 10) return refused(at + 14, 7);
            break;
        case 0x10: {
            // Write delay time 0x000F to 0x1964; select data compression algorithm 0 or 1.
            uint16_t wd = be::get16(p.data() + 6);
            if (wd != be::get16(cur.data() + 6) && (wd < 0x000F || wd > 0x1964)) {
                be::put16(p.data() + 6, wd < 0x000F ? 0x000F : 0x1964);
                *rounded = true;
            }
            if (p[14] != cur[14] && p[14] > 1) {
                p[14] = 1;
                *rounded = true;
            }
            break;
        }
        case 0x1C: {
            const bool dexcpt = p[2] & 0x08, test = p[2] & 0x04;
            if ((p[3] & 0x0F) > 6) return refused(at + 3, 3);
            const int32_t flag = static_cast<int32_t>(be::get32(p.data() + 8));
            if (!test) {
                if (flag != 0) return refused(at + 8, 7);
                break;
            }
            auto supported = [&](int32_t f) {
                return set && std::find(set->tapeAlertFlags.begin(), set->tapeAlertFlags.end(), f) != set->tapeAlertFlags.end();
            };
            bool ok = flag == 0x7FFF || (flag == 0 && !dexcpt) || (flag > 0 && flag <= 64 && supported(flag)) ||
                      (flag < 0 && flag >= -64 && set && set->negativeTestFlags && supported(-flag));
            if (!ok) return refused(at + 8, 7);
            break;
        }
        default: break;
    }
    return std::nullopt;
}

int fieldPointer(const ModePageDef& def, size_t byte, uint8_t diff, size_t* pointerByte) {
    for (const auto& f : def.fields)
        if (f.byte == byte && (f.mask & diff)) {
            *pointerByte = f.pointerByte;
            return f.pointerBit >= 0 ? f.pointerBit : be::highestSetBit(uint8_t(diff & f.mask));
        }
    *pointerByte = byte;
    return be::highestSetBit(diff);
}

}  // namespace

std::optional<Sense> checkSelectedPage(DriveCore& core, const ModePageDef& def, const uint8_t* p, size_t n, size_t at,
                                       SelectedPage* out) {
    const Sense lengthError = Sense::fixed(key::kIllegalRequest, asc::kParameterListLengthError);
    if (p[0] & 0x80) return refused(at, 7);  // PS: nothing is saved
    if (p[0] & 0x40) return refused(at, 6);  // SPF: no subpages
    out->def = &def;
    if (def.kind != ModePageKind::Fixed) {
        if (n < size_t(2) + p[1]) return lengthError;
        out->bytes.assign(p + 2, p + 2 + p[1]);
        return std::nullopt;
    }
    if (p[1] != def.length() - 2) return refused(at + 1, 7);
    if (n < def.length()) return lengthError;
    ModeState& st = modeState(core);
    syncFromCore(core, st);
    const std::vector<uint8_t>& cur = st.current[def.code];
    std::vector<uint8_t> bytes(p, p + def.length());
    bytes[0] = def.code;
    for (size_t i = 2; i < bytes.size(); ++i) bytes[i] = uint8_t((bytes[i] & ~def.ignored[i]) | (cur[i] & def.ignored[i]));
    bool rounded = false;
    if (auto e = pageRules(core, def, cur, bytes, at, &rounded)) return e;
    for (size_t i = 2; i < bytes.size(); ++i) {
        if (uint8_t diff = uint8_t((bytes[i] ^ cur[i]) & ~def.changeable[i])) {
            size_t pointer = i;
            int bit = fieldPointer(def, i, diff, &pointer);
            return refused(at + pointer, bit);
        }
    }
    out->bytes = std::move(bytes);
    out->rounded = rounded;
    return std::nullopt;
}

void applySelectedPage(DriveCore& core, const SelectedPage& page) {
    const ModePageDef& def = *page.def;
    ModeState& st = modeState(core);
    if (def.kind == ModePageKind::VendorText) {
        for (const auto& [name, value] : parseTextRecords(page.bytes.data(), page.bytes.size()))
            setVendorSetting(core, name, value);
        return;
    }
    if (def.kind == ModePageKind::Manufacturing) {
        for (const auto& [name, value] : parseTextRecords(page.bytes.data(), page.bytes.size()))
            setManufacturingParam(core, name, value);
        return;
    }
    std::vector<uint8_t> bytes = page.bytes;
    switch (def.code) {
        case 0x1C:
            if (bytes[2] & 0x04) {
                tapeAlertTest(core, static_cast<int32_t>(be::get32(bytes.data() + 8)), bytes[3] & 0x0F);
                // The test bit and its flag number are a trigger: they read back as 0.
                bytes[2] &= uint8_t(~0x04);
                be::put32(bytes.data() + 8, 0);
            }
            if ((bytes[3] & 0x0F) == 0) cancelTapeAlertEvents(core);
            break;
        case 0x10:
            core.mode.writeDelay = be::get16(bytes.data() + 6);
            core.mode.cleaningCheck = (bytes[10] & 0x02) != 0;
            break;
        default: break;
    }
    const bool compressionBefore = core.mode.compression;
    st.current[def.code] = bytes;
    if (def.savedOverReset) st.saved[def.code] = bytes;
    if (def.code == 0x0F || def.code == 0x10) {
        applyCompression(core, st);
        // Generation 2 names the compression in its density code: 0x99 with, 0x98 without.
        const ModePageSet* set = modePageSet(core.profile);
        if (set && set->density == DensityRule::Selectable && core.mode.compression != compressionBefore &&
            (st.selectedDensity == 0x98 || st.selectedDensity == 0x99))
            st.selectedDensity = core.mode.compression ? 0x99 : 0x98;
    }
}

void saveModePage(DriveCore& core, uint8_t code) {
    ModeState& st = modeState(core);
    syncFromCore(core, st);
    auto it = st.current.find(code);
    if (it != st.current.end()) st.saved[code] = it->second;
}

bool densityAccepted(DriveCore& core, uint8_t code) {
    if (code == 0x00 || code == 0x7F) return true;  // keep the density
    const ModePageSet* set = modePageSet(core.profile);
    // A cartridge in a format the drive only reads keeps its own density.
    const bool ownOnly = core.cartridge && core.profile.readsOnly(core.cartridge->density());
    if (set && set->density == DensityRule::Selectable && !ownOnly)
        return code == 0x40 ||
               std::find(set->selectableDensities.begin(), set->selectableDensities.end(), code) != set->selectableDensities.end();
    return core.cartridge && code == core.cartridge->density();
}

void selectDensity(DriveCore& core, uint8_t code) {
    const ModePageSet* set = modePageSet(core.profile);
    if (!set || set->density != DensityRule::Selectable) return;
    if (std::find(set->selectableDensities.begin(), set->selectableDensities.end(), code) == set->selectableDensities.end())
        return;  // 0x00 and 0x7F keep the density, 0x40 is cosmetic
    // The density the drive reports, sent back with a page of its own values, changes nothing: the
    // compression settings of the pages in the same list decide.
    if (code == reportedDensity(core, PageControl::Current)) return;
    ModeState& st = modeState(core);
    st.selectedDensity = code;
    auto dc = st.current.find(0x0F);
    auto cfg = st.current.find(0x10);
    if (dc == st.current.end() || cfg == st.current.end()) return;
    if (code == 0x98) {
        dc->second[2] &= 0x7F;
    } else {
        dc->second[2] |= 0x80;
        cfg->second[14] = 1;
    }
    applyCompression(core, st);
}

uint8_t reportedDensity(DriveCore& core, PageControl pc) {
    if (pc == PageControl::Changeable) return 0;
    if (pc == PageControl::Current) {
        ModeState& st = modeState(core);
        if (st.selectedDensity) return st.selectedDensity;
    }
    return core.cartridge ? core.cartridge->density() : 0;
}

}  // namespace sim
