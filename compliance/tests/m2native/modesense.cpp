/*
 * Supplies the MODE SENSE rows for the shared proper LUN, reserved fields and flag & link
 * sub-tests, and a body that checks the drive returns an even number of bytes. The rows leave the
 * copy form at None, since this command only reads data.
 */
#include "compliance/tests/m2native/modesense.h"

#include "compliance/tests/native_pages/mode_steps.h"

namespace m2 {

namespace {
// Page 0, current values: the header and block descriptor (12 or 16 bytes).
constexpr Cdb kSense6 = MakeCdb6(0x1A, 0, 0x00, 0, 0x0C, 0);
constexpr Cdb kSense10 = Cdb{10, {0x5A, 0, 0x00, 0, 0, 0, 0, 0, 0x10, 0}};
}  // namespace

const ProperLunRow kModesenseLun6{.cdb = kSense6, .what = "proper LUN (CDB-6) operating"};
const ProperLunRow kModesenseLun10{.cdb = kSense10, .what = "proper LUN (CDB-10) operating"};

// Byte 1 bit 4 first, without its issue line; DBD (bit 3) stays clear.
const generic::Row kModesenseSataReserved6{.cdb = kSense6,
                                           .reserved = {{1, 0x07}, {3, 0xFF}},
                                           .leadBit = {1, 0x10},
                                           .reservedTexts = modesteps::ReservedFieldsTexts(false)};
// Byte 2 is left out of the walk because it holds the page control and page code, and bytes 7 and
// 8 because they hold the allocation length.
const generic::Row kModesenseSataReserved10{.cdb = kSense10,
                                            .reserved = {{1, 0x07}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}},
                                            .leadBit = {1, 0x10},
                                            .reservedTexts = modesteps::ReservedFieldsTexts(true)};

const FlagLinkRow kModesenseFlagLink6{.cdb = kSense6, .lines = kFlagLink6};
const FlagLinkRow kModesenseFlagLink10{.cdb = kSense10, .lines = kFlagLink10};

// Sends every page with each allocation length and page control: 0 to 250 in steps of 5 is 51
// lengths, or 153 commands a page, in the 6-byte form; 0 to 240 in steps of 15 is 17 lengths, or
// 51 commands, in the 10-byte form.
void ModesenseEvenCountBody(Steps& s, bool ten, std::span<const ui8> pages) {
    static constexpr ui8 kPageControls[] = {0x00, 0x40, 0x80};
    const ui32 step = ten ? 15 : 5;
    const ui32 last = ten ? 240 : 250;
    s.options(kGood);
    for (ui8 page : pages) {
        for (ui32 n = 0; n <= last; n += step) {
            for (ui8 pc : kPageControls) {
                log_msg(" - Issue cmd with page code = 0x%02X", page);
                log_msg(" - Issue cmd with PC = 0x%02X", pc);
                log_msg(" - Issue cmd with alloc. len = 0x%04X", n);
                // Page control sits in bits 6 and 7, above the page code: 0x80 | 0x10 = 0x90 asks
                // for the default values of page 0x10.
                s.pass(modesteps::ModeSense(ten, s.ctx.lunBits, static_cast<ui8>(pc | page), static_cast<ui16>(n)));
                // On this interface the byte count is not checked, but the command must still end
                // GOOD.
                if (s.ctx.hostInterface == 1) continue;
                log_msg(" - Verify we got back an even number of bytes");
                const ui32 got = get_f_stats("BR");
                if (got & 1) {
                    log_msg(" - Receive odd # of bytes: %d, and expected an even amount", got);
                    s.fail();
                }
            }
        }
    }
}

}  // namespace m2
