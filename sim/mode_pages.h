// Mode pages of the virtual drive. A profile declares its pages as data (ModePageSet, attached as a
// profile extension by addModePageData); each drive keeps the current and saved bytes of every page
// (ModeState, in DriveCore::ext) and derives the changeable and default values from the profile.
//
// The medium settings that the core owns are the truth for their fields: the block descriptor's
// block length, the header's buffered mode, the write delay of page 0x10 and the compression bits of
// pages 0x0F and 0x10 are read from DriveCore::mode when a page is reported and written back to it
// when MODE SELECT changes them, so the Drive's own setters and MODE SELECT always agree.
//
// Other families use this header for:
//   - currentModeByte(): a byte of a page's current values (PER of page 0x01, RLEC of page 0x0A,
//     DEXCPT/TEST/MRIE of page 0x1C, CLNCHK of page 0x10 ...);
//   - vendorSetting() / onVendorSetting(): the "name value" text records sent in the vendor text
//     page (0x3E, or 0x30 on the VQ personality), e.g. "EnaLogSnsRawErr 1" or the personality
//     override "eepersovr 1";
//   - manufacturingParam() / setManufacturingParam(): the records of the manufacturing page 0x3D
//     (OemSerialNum sets the serial number the drive reports).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/sense.h"

namespace sim {

class DriveCore;
struct Profile;

enum class PageControl : uint8_t { Current = 0, Changeable = 1, Default = 2, Saved = 3 };

// Where a refused change is reported: bits `mask` of page byte `byte` belong to a field that the
// sense data names by its first byte and its highest bit. A bit without a field is named itself.
struct ModeField {
    uint8_t byte;
    uint8_t mask;
    uint8_t pointerByte;
    int8_t pointerBit;  // -1: the changed bit itself
};

enum class ModePageKind : uint8_t {
    Fixed,          // a page of fixed length with default values and a changeable mask
    VendorText,     // "name value" records, any length (0x3E, or 0x30 on VQ)
    Manufacturing,  // the manufacturing records of page 0x3D
};

struct ModePageDef {
    uint8_t code = 0;
    ModePageKind kind = ModePageKind::Fixed;
    std::vector<uint8_t> defaults;    // the whole page with its 2-byte head (fixed pages)
    std::vector<uint8_t> changeable;  // mask of the bits MODE SELECT may change (bytes 0-1 unused)
    std::vector<uint8_t> ignored;     // read-only bits a MODE SELECT may carry with any value
    std::vector<ModeField> fields;    // fields whose refusals name their first byte and bit
    bool inAllPages = true;           // reported in the all-pages answer (page code 0x3F)
    bool savedOverReset = false;      // its parameters are saved: a reset keeps what was selected

    uint8_t length() const { return static_cast<uint8_t>(defaults.size()); }
};

enum class DensityRule : uint8_t {
    MediumOnly,  // only the medium's own density code; 0x00 and 0x7F keep it
    Selectable,  // the codes of `selectableDensities`, 0x98 compression off, 0x40 accepted but
                 // cosmetic (the density reported stays); 0x00 and 0x7F keep the density
};

struct ModePageSet {
    std::vector<ModePageDef> pages;  // in page-code order
    DensityRule density = DensityRule::MediumOnly;
    std::vector<uint8_t> selectableDensities;
    // Buffered mode: only bit 4 of the device-specific parameter may be set (bits 5-6 are refused
    // with bit pointer 6); otherwise the whole 3-bit field is taken.
    bool bufferedModeBit4Only = true;
    // Saved values (page control 3, SP): refused with 5/39/00 (MODE SENSE) and 5/24/00 at the SP
    // bit (MODE SELECT) unless the drive saves parameters.
    bool savesParameters = false;
    // Text pages travel in lists of even length: an odd parameter list length gives 5/1A/00.
    bool evenTextLists = false;
    char manufacturingSeparator = ' ';  // between the records of page 0x3D: blank (gen 3), LF (gen 2)
    // TapeAlert flags a test flag number of page 0x1C may name; negative numbers clear a flag.
    std::vector<uint8_t> tapeAlertFlags;
    bool negativeTestFlags = false;
    // The largest maximum burst size of page 2 (units of 512 bytes); a larger one is rounded down.
    uint16_t maxBurst = 0x0080;

    const ModePageDef* find(uint8_t code) const;
};

// The profile's mode pages (every built-in profile has a set; nullptr only for hand-made profiles).
const ModePageSet* modePageSet(const Profile& p);
// The same as a reference: an empty set (no pages) for a profile without one.
const ModePageSet& modePagesOf(const Profile& p);
// Attaches the mode pages of a built-in profile (called from completeProfile).
void addModePageData(Profile& p);

// Per-drive state of the mode pages.
struct ModeState {
    bool ready = false;
    std::map<uint8_t, std::vector<uint8_t>> current;  // fixed pages
    std::map<uint8_t, std::vector<uint8_t>> saved;
    uint8_t selectedDensity = 0;  // DensityRule::Selectable: the code selected; 0 = the medium's
    std::vector<std::pair<std::string, std::string>> settings;       // vendor text records
    std::vector<std::pair<std::string, std::string>> manufacturing;  // page 0x3D records
    std::vector<std::function<void(DriveCore&, const std::string&, const std::string&)>> settingHooks;
};

// The drive's mode state, made on first use.
ModeState& modeState(DriveCore& core);
// Hooks the mode state to resets (a drive being built): a reset brings back the saved values.
void attachModeState(DriveCore& core);

// A byte of a page's current values; nothing when the profile has no such page or byte.
std::optional<uint8_t> currentModeByte(DriveCore& core, uint8_t page, size_t byte);
// A page's bytes under a page control (current values with the core's settings filled in).
std::vector<uint8_t> modePageBytes(DriveCore& core, const ModePageDef& def, PageControl pc);

// Vendor text settings (names compare without regard to case).
std::optional<std::string> vendorSetting(DriveCore& core, std::string_view name);
void setVendorSetting(DriveCore& core, const std::string& name, const std::string& value);
// Whether two vendor setting names are the same (case does not count).
bool sameSettingName(std::string_view a, std::string_view b);
// Called for every vendor setting that arrives (MODE SELECT of the text page or setVendorSetting).
void onVendorSetting(DriveCore& core, std::function<void(DriveCore&, const std::string&, const std::string&)> f);

std::optional<std::string> manufacturingParam(DriveCore& core, std::string_view name);
void setManufacturingParam(DriveCore& core, const std::string& name, const std::string& value);

// Parses "name value" records separated by NUL, line feed or carriage return; the value loses
// its surrounding blanks (and double quotes).
std::vector<std::pair<std::string, std::string>> parseTextRecords(const uint8_t* text, size_t n);

// ---- the MODE SELECT engine (sim/cmd_mode.cpp drives it) ----------------------------------------

// One page of a MODE SELECT list, checked and ready to apply.
struct SelectedPage {
    const ModePageDef* def = nullptr;
    std::vector<uint8_t> bytes;  // fixed pages: the new current values; text pages: the text
    bool rounded = false;
};

// Checks a page at list offset `at` (`p` points at its page code byte, `n` bytes follow in the
// list). Answers the sense of a refusal, or fills `out`.
std::optional<Sense> checkSelectedPage(DriveCore& core, const ModePageDef& def, const uint8_t* p, size_t n,
                                             size_t at, SelectedPage* out);
void applySelectedPage(DriveCore& core, const SelectedPage& page);
// SP: the page's current values become its saved values.
void saveModePage(DriveCore& core, uint8_t code);

// The block descriptor's density code: whether MODE SELECT takes it, taking it, and what MODE SENSE
// reports under a page control.
bool densityAccepted(DriveCore& core, uint8_t code);
void selectDensity(DriveCore& core, uint8_t code);
uint8_t reportedDensity(DriveCore& core, PageControl pc);

// Current values back to the saved values (a reset).
void restoreSavedModePages(DriveCore& core);

}  // namespace sim
