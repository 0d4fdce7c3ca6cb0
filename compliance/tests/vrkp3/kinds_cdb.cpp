// The CDB-field kinds of the VRK-P3 classes: control vendor bits, the reserved fields
// permutation, the service actions and READ ATTRIBUTE's LUN-less proper LUN test, with the rows of
// every command.
#include "compliance/tests/vrkp3/kinds.h"

namespace p3 {

namespace {

constexpr Cdb Cdb10(ui8 op, ui8 b1 = 0) { return Cdb{10, {op, b1}}; }
constexpr Cdb Cdb12(ui8 op, ui8 b1 = 0) { return Cdb{12, {op, b1}}; }
constexpr Cdb Cdb16(ui8 op, ui8 b1 = 0) { return Cdb{16, {op, b1}}; }

}  // namespace

// ---------------------------------------------------------------------------------------------

const VendorRow kVendorWriteflmrk{.cdb = MakeCdb6(0x10, 0, 0, 0, 0, 0), .refused = true};
const VendorRow kVendorWrite{.cdb = MakeCdb6(0x0A, 0, 0, 0, 0, 0)};
const VendorRow kVendorTur{.cdb = MakeCdb6(0x00, 0, 0, 0, 0, 0)};
const VendorRow kVendorSpace{.cdb = MakeCdb6(0x11, 0, 0, 0, 0, 0), .lunBits = true};
const VendorRow kVendorSetdevid{.cdb = Cdb12(0xA4, 0x06)};
const VendorRow kVendorRewind{.cdb = MakeCdb6(0x01, 0, 0, 0, 0, 0)};
const VendorRow kVendorRepluns{.cdb = Cdb12(0xA0)};
const VendorRow kVendorRepdevid{.cdb = Cdb12(0xA3, 0x05)};
const VendorRow kVendorRepdensity{.cdb = Cdb10(0x44)};
const VendorRow kVendorReadblk{.cdb = MakeCdb6(0x05, 0, 0, 0, 0, 0)};
const VendorRow kVendorRead{.cdb = MakeCdb6(0x08, 0, 0, 0, 0, 0)};
const VendorRow kVendorLogsense{.cdb = Cdb10(0x4D)};
const VendorRow kVendorLocate{.cdb = Cdb10(0x2B), .lunBits = true};
const VendorRow kVendorInquiry{.cdb = MakeCdb6(0x12, 0, 0, 0, 0, 0)};
const VendorRow kVendorReadattrib{.cdb = Cdb16(0x8C), .lunBits = true};
const VendorRow kVendorLoad{.cdb = MakeCdb6(0x1B, 0, 0, 0, 0, 0), .refused = true};
const VendorRow kVendorErase{.cdb = MakeCdb6(0x19, 0, 0, 0, 0, 0)};

i16 ControlVendorBits(const SubTestContext& c, ui16 number, const VendorRow& row) {
    return RunFramed(c, Frame::Guarded, number, VRK_SUB_TEST_LINES("control vendor specific bits"), [&](Steps& s) {
        Cdb cdb = row.cdb;
        if (row.lunBits) cdb[1] = s.lun(cdb[1]);
        cdb.control() = 0xC0;
        s.options(row.refused ? kCheckCondition : kGood);
        s.pass(SendCdb(cdb));
        if (!row.refused) return;
        s.options(kGood);
        s.sense(0x05, 0x2400);
    });
}

// ---------------------------------------------------------------------------------------------

namespace {

constexpr generic::ReservedByte kControl6{5, 0x38};
constexpr generic::ReservedByte kControl10{9, 0x38};

}  // namespace

const ReservedRow kReservedWriteflmrk{.cdb = MakeCdb6(0x10, 0, 0, 0, 0, 0), .bits = {{1, 0x1C}, kControl6}};
const ReservedRow kReservedWrite{.cdb = MakeCdb6(0x0A, 0, 0, 0, 0, 0), .bits = {{1, 0x1E}, kControl6}};
const ReservedRow kReservedTur{.cdb = MakeCdb6(0x00, 0, 0, 0, 0, 0),
                               .bits = {{1, 0x1F}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, kControl6}};
const ReservedRow kReservedSpace{.cdb = MakeCdb6(0x11, 0, 0, 0, 0, 0), .bits = {{1, 0x10}, kControl6}};
const ReservedRow kReservedRepdensity{
    .cdb = Cdb10(0x44),
    .lunBits = false,
    .bits = {{1, 0xFC}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}, kControl10}};
const ReservedRow kReservedReadblk{.cdb = MakeCdb6(0x05, 0, 0, 0, 0, 0),
                                   .bits = {{1, 0x1F}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, kControl6}};
const ReservedRow kReservedRead{.cdb = MakeCdb6(0x08, 0, 0, 0, 0, 0), .bits = {{1, 0x1C}, kControl6}};
const ReservedRow kReservedLocate{.cdb = Cdb10(0x2B), .bits = {{1, 0x18}, {2, 0xFF}, {7, 0xFF}, kControl10}, .slowByte = 7};
const ReservedRow kReservedInquiry{.cdb = MakeCdb6(0x12, 0, 0, 0, 0x3A, 0), .bits = {{1, 0x1E}, {5, 0x3C}},
                                   .frame = Frame::Chained};
const ReservedRow kReservedReadattrib{
    .cdb = Cdb16(0x8C),
    .lunBits = false,
    .bits = {{1, 0xE0}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {6, 0xFF}, {14, 0xFF}, {15, 0x38}},
    .failNamesByte = false};
const ReservedRow kReservedLoad{.cdb = MakeCdb6(0x1B, 0, 0, 0, 0, 0),
                                .bits = {{1, 0x1E}, {2, 0xFF}, {3, 0xFF}, {4, 0xF0}, kControl6},
                                .keepLoad = true};
const ReservedRow kReservedErase{.cdb = MakeCdb6(0x19, 0, 0, 0, 0, 0),
                                 .bits = {{1, 0x1C}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, kControl6}};

i16 ReservedFields(const SubTestContext& c, ui16 number, const ReservedRow& row) {
    const SubTestLines lines{"Validating reserved fields permutation test", " - Passed validation of reserved fields test",
                             row.failNamesByte ? " - Failed validation of reserved fields test; byte #%d"
                                               : " - Failed validation of reserved fields test"};
    return RunFramed(c, row.frame, number, lines, [&](Steps& s) {
        const ui8 control = static_cast<ui8>(row.cdb.length - 1);
        for (const generic::ReservedByte& r : row.bits) {
            s.failureValue = r.byte;
            const ui16 timeout = row.slowByte != 0 && r.byte == row.slowByte ? 400 : 60;
            for (ui8 bit = 0; bit < 8; ++bit) {
                if (!(r.mask & (1u << bit))) continue;
                log_msg(" - Issue cmd; set byte #%d, reserved bit pos. #%d", r.byte, bit);
                Cdb cdb = row.cdb;
                // Only byte 1 carries the LUN bits, and only in the steps on byte 1 and the control
                // byte the command's other bytes stay as the base has them.
                if (row.lunBits && r.byte != 2 && r.byte != 3 && r.byte != 4) cdb[1] = s.lun(cdb[1]);
                if (row.keepLoad && r.byte != control) cdb[4] = static_cast<ui8>(cdb[4] | 0x01);
                cdb[r.byte] = static_cast<ui8>(cdb[r.byte] | 1u << bit);
                s.options(kCheckCondition, timeout);
                s.pass(SendCdb(cdb));
                s.options(kGood, timeout);
                s.sense(0x05, 0x2400);
                s.fieldPointer(r.byte, bit);
            }
        }
    });
}

// ---------------------------------------------------------------------------------------------

const ServiceActionRow kServiceSetdevid{.cdb = Cdb12(0xA4), .skipped = {0x06, 0x0F}};
const ServiceActionRow kServiceRepdevid{.cdb = Cdb12(0xA3), .skipped = {0x05, 0x0C, 0x0D, 0x0F}};
const ServiceActionRow kServiceReadattrib{.cdb = Cdb16(0x8C), .last = 0x1E, .attributeForm = true,
                                          .frame = Frame::Guarded};

i16 ServiceAction(const SubTestContext& c, ui16 number, const ServiceActionRow& row) {
    return RunFramed(c, row.frame, number, VRK_SUB_TEST_LINES("service action"), [&](Steps& s) {
        for (ui8 sa = 0; sa <= row.last; ++sa) {
            bool skip = false;
            for (ui8 v : row.skipped) skip = skip || v == sa;
            if (skip) continue;
            if (row.attributeForm) {
                log_msg(" - Testing service action %d(0x%02X)", sa, sa);
                if (sa <= 0x03) {
                    log_msg(" - Test legal values elsewhere");
                    continue;
                }
            }
            s.options(kCheckCondition);
            if (!row.attributeForm) log_msg(" - Issue cmd with service action = 0x%02X", sa);
            Cdb cdb = row.cdb;
            cdb[1] = sa;
            s.pass(SendCdb(cdb));
            s.options(kGood);
            if (row.attributeForm) {
                s.sense(0x05, 0x2400);
                s.fieldPointer(1, 4);
            } else {
                s.sense(0x05, 0x2000);
            }
        }
    });
}

i16 NoLunField(const SubTestContext& c, ui16 number) {
    return RunFramed(c, Frame::Guarded, number, VRK_SUB_TEST_LINES("proper LUN operating"), [&](Steps& s) {
        s.options(kGood);
        c.test->LogNotMapped();
    });
}

}  // namespace p3
