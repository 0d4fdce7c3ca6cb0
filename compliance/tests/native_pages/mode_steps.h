// What the MODE SENSE and MODE SELECT sub-tests share: the two CDB forms, the data copy of the drive's
// own values, the page codes the drive implements, the compression check after a change of the
// compression settings, and the page list of the MODE SELECT page tests with its probes and walks.
//
// The page tests never build mode data of their own: they read the drive's page with MODE SENSE(10)
// into "R", copy it to "W" with the mode data length 0, change one byte at a time and send the list
// back with MODE SELECT(10); "R" keeps the page as last read and is the source of every restore:
//
//   PageList list(s, gen3);
//   list.read(0x11, 24);                              // page read: the copy in "W", L = 24
//   list.head(0x06);                                  // PS, SPF, the page codes, the page length
//   list.countWalk(18, 18);                           // 0x01 ... 0x80 but the byte's own value
//   list.bitWalk(20, 0xFF, Pointers{0, 1, 2, 4, 4, 5, 6, 7});
#pragma once

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/sub_test_frame.h"

namespace modesteps {

// Whether a page code is one the drive implements (generation 3 adds the data security page 0x26).
bool AcceptedPageCode(ui8 code, bool gen3);

// The mode pages of a drive where its personality's differ from the native ones of its generation,
// which the page code, allocation length, DBD, list length and page tests take. A bool is the
// native set of generation 3 (true) or 2. The VQ drive adds the peripheral device page 0x09 and
// keeps its EEPROM page at 0x30 (0x3E is its Zunt page); the KRT drive has a longer write delay and
// two changeable bits in device configuration byte 10.
struct Pages {
    Pages(bool generation3 = false) : gen3(generation3) {}

    bool gen3;
    // Page codes implemented beyond the generation's native set.
    std::vector<ui8> extra;
    // Pages the allocation length, DBD and list length walks take beyond the native ones, with their
    // MODE SENSE(6) reply of header, block descriptor and page and the list length walk's line; and
    // the all-pages reply (0: the generation's).
    struct Walked {
        ui8 code;
        ui16 length;
        const char* line;
    };
    std::vector<Walked> walked;
    ui16 allPages = 0;
    // The default write delay time of the device configuration page.
    ui16 writeDelay = 0x00C8;
    // The page byte 10 bits of the device configuration page a MODE SELECT may set.
    ui8 configLegalBits = 0;
    // The bytes of a data-out phase that a burst size of 0 lets go at once.
    ui32 dataOutBound = 0x20000;
    // The page code of the vendor text (EEPROM) page.
    ui8 eepromPage = 0x3E;
    // The maximum burst size (disconnect-reconnect page bytes 10-11) is among the default values.
    bool burstDefaults = true;

    bool Implemented(ui8 code) const;
    // The reply of a page with one block descriptor through MODE SENSE(6) or (10).
    ui16 ReplyLength(ui8 page, bool ten) const;
};

// The lines of the proper LUN and reserved fields kinds in both mode commands, with the CDB tag
// inside ("Validating proper LUN (CDB-6) operating test", " - Failed validation of res. fields
// (CDB-10) test; byte #%d").
generic::Texts ProperLunTexts(bool ten);
generic::Texts ReservedFieldsTexts(bool ten);

// MODE SENSE(6) (0x1A) or MODE SENSE(10) (0x5A) with CDB bytes 1 and 2 and the allocation length,
// into "R".
i16 ModeSense(bool ten, ui8 byte1, ui8 byte2, ui16 allocation);
// MODE SELECT(6) (0x15) or MODE SELECT(10) (0x55) with CDB byte 1 and the parameter list length,
// from "W".
i16 ModeSelect(bool ten, ui8 byte1, ui16 length);
// GetModePage6 or GetModePage10 of the utility object.
i16 GetModePage(utilities* u, bool ten, ui8 pc, ui8 page, ui16 allocation);
// The data copy: the first n bytes of "R" into "W", with the mode data length (reserved in MODE
// SELECT) 0.
void DataCopy(bool ten, ui16 n);
// The mode data length field of "W": byte 0 (6-byte form) or bytes 0 and 1.
void PutModeDataLength(bool ten, ui16 length);

// The checks of a test class T (its members, so that the class decides the density codes): the
// header of the form with or without a block descriptor, the block descriptor, and both for a reply
// of `reply` bytes. A check that fails ends the body.
template <class T>
void Header(Steps& s, T& t, bool ten, ui16 length, int descriptor) {
    s.hold((ten ? t.ValidateModeDataHeader10(length, descriptor)
                : t.ValidateModeDataHeader6(static_cast<ui8>(length), descriptor)) != 1);
}
template <class T>
void Descriptor(Steps& s, T& t, bool ten) {
    s.hold(t.ValidateBlockDescriptor(ten ? 1 : 0) != 1);
}
template <class T>
void HeaderAndDescriptor(Steps& s, T& t, bool ten, ui16 reply) {
    Header(s, t, ten, static_cast<ui16>(reply - (ten ? 2 : 1)), 1);
    Descriptor(s, t, ten);
}

// After a change of the compression settings: the compression log parameters reset, one 65,536-byte
// block of the counting pattern written at the beginning of the tape, and its write compression
// ratio, which must be exactly 1.00 with compression off and above it with compression on.
void CompressionCheck(Steps& s, bool enabled);

// The step lines of a change of "W" byte n (formatted with n, n and the value).
constexpr const char* kSetMask = " - Set page byte #%d(0x%02X), with bitMask 0x%02X";
constexpr const char* kResetMask = " - Reset page byte #%d(0x%02X), with bitMask 0x%02X";
constexpr const char* kModifyMask = " - Modify page byte #%d(0x%02X), with bitMask 0x%02X";
constexpr const char* kSetValue = " - Set page byte #%d(0x%02X), with value 0x%02X";
constexpr const char* kSetCount = " - Set page byte #%d(0x%02X), with count 0x%02X";
constexpr const char* kIllegalBit = " - This bit is illegally set";

// The bit pointer the drive must name for each bit of a byte (index = the bit).
using Pointers = std::array<ui8, 8>;
constexpr Pointers kOwnBits{0, 1, 2, 3, 4, 5, 6, 7};
constexpr Pointers Uniform(ui8 bit) { return {bit, bit, bit, bit, bit, bit, bit, bit}; }

// The re-read after a rounding: the page line, the page, and the line that names a byte the drive
// did not round.
struct Rounding {
    const char* pageLine;
    ui8 page;
    const char* notRounded;
};

// The MODE SELECT(10) parameter list of a page test (8-byte header, the block descriptor, the page).
class PageList {
public:
    PageList(Steps& s, const Pages& pages) : s_(s), pages_(pages) {}

    // The page read: the page line (when given), GetModePage10 of the current values with the
    // allocation length, then the copy; the list length becomes the allocation length.
    void read(ui8 page, ui16 allocation, const char* pageLine = nullptr);
    // " - Copy page data to the Z-Edaz write buffer" and the copy of what "R" holds.
    void copy(ui16 length);
    ui16 length() const { return length_; }

    // The MODE SELECT of the list under the expected status last set (after dmarst "A").
    i16 send() const;
    // The step line, "W" byte n = value, the reason line (when given).
    void change(const char* step, ui32 n, ui8 shown, ui8 value, const char* reason = nullptr) const;
    // The list must be refused: INVALID FIELD IN PARAMETER LIST pointing at the bit and the field.
    void rejected(ui8 bit, ui16 field) const;
    // The list must be taken.
    void accepted() const;
    // The list must be taken with a rounded value (RECOVERED ERROR, ROUNDED PARAMETER), which the
    // page read again (into "R") must show at the bytes given, in their order.
    void rounded(const Rounding& r, std::initializer_list<std::pair<ui32, ui8>> expected) const;
    // One bit of "W" byte n set against "R" (or cleared), under the step line (formatted with n, n
    // and the mask) and " - This bit is illegally set", refused at the bit pointer and the field.
    void bitProbe(const char* step, ui32 n, ui8 bit, bool clear, ui8 pointer, ui16 field) const;
    // " - Restore this bytes original value in write buf": "W" byte n = "R" byte n.
    void restore(ui32 n) const;

    // The page head: PS and SPF, every page code the drive does not implement, every page length
    // but the page's own.
    void head(ui8 pageLength) const;
    void pageCodes() const;
    void pageLengths(ui8 pageLength) const;
    // Each one-bit value but the byte's own, refused at bit 7 of the field (with the reason line).
    void countWalk(ui32 n, ui16 field, const char* reason = nullptr) const;
    // Each bit of `bits` (lowest first) set against "R", or for the bits of `cleared` cleared,
    // refused with pointers[bit] at the field (-1: the byte itself), or for the bits of `legal` set
    // and taken (" - This bit is legal"); then the restore.
    void bitWalk(ui32 n, ui8 bits = 0xFF, const Pointers& pointers = kOwnBits, int field = -1, ui8 cleared = 0,
                 bool restoreAfter = true, ui8 legal = 0) const;

    Steps& steps() const { return s_; }

private:
    Steps& s_;
    Pages pages_;
    ui16 length_ = 0;
};

}  // namespace modesteps
