#include "compliance/tests/m2native/modesel.h"

#include "compliance/tests/native_pages/mode_steps.h"

namespace m2 {

namespace {
// PF set; a parameter list of the header and block descriptor (12 or 16 bytes).
constexpr Cdb kSelect6 = MakeCdb6(0x15, 0x10, 0, 0, 0x0C, 0);
constexpr Cdb kSelect10 = Cdb{10, {0x55, 0x10, 0, 0, 0, 0, 0, 0, 0x10, 0}};
}  // namespace

const ProperLunRow kModeselLun6{.cdb = kSelect6, .copy = ModeCopy::Six, .what = "proper LUN (CDB-6) operating"};
const ProperLunRow kModeselLun10{.cdb = kSelect10, .copy = ModeCopy::Ten, .what = "proper LUN (CDB-10) operating"};

// The walk sends whatever the write buffer holds (the drive refuses the CDB before its data); the
// control-byte bits then send the drive's own current values.
const generic::Row kModeselSataReserved6{
    .cdb = kSelect6,
    .reserved = {{1, 0x0E}, {2, 0xFF}, {3, 0xFF}},
    .beforeControl = [](Steps& s) { CopyModeHeader(s, ModeCopy::Six, kCurrentValuesLines); },
    .reservedTexts = modesteps::ReservedFieldsTexts(false)};
const generic::Row kModeselSataReserved10{
    .cdb = kSelect10,
    .reserved = {{1, 0x0E}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}},
    .beforeControl = [](Steps& s) { CopyModeHeader(s, ModeCopy::Ten, kCurrentValuesLines); },
    .reservedTexts = modesteps::ReservedFieldsTexts(true)};

const FlagLinkRow kModeselFlagLink6{.cdb = kSelect6, .lines = kFlagLink6, .copy = ModeCopy::Six};
const FlagLinkRow kModeselFlagLink10{.cdb = kSelect10, .lines = kFlagLink10, .copy = ModeCopy::Ten};

}  // namespace m2
