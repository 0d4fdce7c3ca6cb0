#include "compliance/tests/native_a/reservation_bodies.h"


namespace reservation {

void OtherInitiatorOpening(Steps& s, const Opening& o, ui32& first) {
    if (o.optionsFirst) s.options(kGood);
    get_g_info("iid");
    first = get_g_info("tid") == 0 ? 1 : 0;
    bus_reset();
    s.hold(s.ctx.utils->WaitMediaReady(300000, o.heading, 1) != 1);
    s.options(kGood);
}

void SwitchTo(ui32 initiator) { iid(0, initiator); }

void ReserveForOtherInitiatorBody(Steps& s, const Opening& o) {
    ui32 i = 0;
    OtherInitiatorOpening(s, o, i);
    log_msg(" - Reserve the drive for initiator #%d", i);
    SwitchTo(i);
}

generic::Row Row6(ui8 opcode, const char* tag) {
    return generic::Row{
        .cdb = MakeCdb6(opcode, 0, 0, 0, 0, 0),
        .tag = tag,
        .reserved = {{1, 0x01}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0x3C}},
        .linked = {generic::Stub::B, 5},
        .flush = {generic::Flush::MustNot},
    };
}

generic::Row Row10(ui8 opcode) {
    return generic::Row{
        .cdb = Cdb{10, {opcode}},
        .noLunBits = true,
        .tag = " (CDB-10)",
        .reserved = {{1, 0xEC}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}, {9, 0x3C}},
        .linked = {generic::Stub::C, 5},
    };
}

void ThirdPartyBody(Steps& s, const char* line, ui32& first) {
    OtherInitiatorOpening(s, {}, first);
    log_msg(line, first, (first + 1) % 8);
    SwitchTo(first);
}

namespace {

i16 send10(ui8 opcode, ui8 b1, ui8 id, ui16 listLength) {
    return cdb10(opcode, b1, id, 0, 0, 0, 0, static_cast<ui8>(listLength >> 8), static_cast<ui8>(listLength), 0);
}

void longIdExtentBody(Steps& s, ui8 opcode) {
    s.options(kGood);
    log_msg(" - Reset LongId bit and reset extent bit");
    s.pass(send10(opcode, 0x00, 0, 0));
    // With both bits set the long identifier is named: it comes first.
    static const struct {
        const char* line;
        ui8 b1;
        ui8 bit;
    } kCases[] = {
        {" - Set LongId bit and reset extent bit", 0x02, 1},
        {" - Reset LongId bit and set extent bit", 0x01, 0},
        {" - Set LongId bit and set extent bit", 0x03, 1},
    };
    for (const auto& c : kCases) {
        log_msg("%s", c.line);
        s.invalidField([&] { return send10(opcode, c.b1, 0, 0); }, 1, c.bit);
    }
}

void reservationIdBody(Steps& s, ui8 opcode) {
    for (ui32 id = 1; id <= 0x80; id <<= 1) {
        log_msg(" - The reservation ID = 0x%04X", id);
        s.options(kGood);
        s.pass(send10(opcode, 0x00, static_cast<ui8>(id), 0));
    }
}

void paramListLengthBody(Steps& s, ui8 opcode) {
    for (ui32 n = 1; n <= 0x8000; n <<= 1) {
        log_msg(" - The param. list len. = 0x%04X", n);
        s.invalidField([&] { return send10(opcode, 0x00, 0, static_cast<ui16>(n)); }, 7, 7);
    }
}

const SubTestLines kLongIdExtent = VRK_SUB_TEST_LINES("longID & extent bits");
const SubTestLines kReservationId = VRK_SUB_TEST_LINES("reservation ID");
const SubTestLines kParamListLength = VRK_SUB_TEST_LINES("param. list len.");

}  // namespace

const SubTestLines kFunctionality = VRK_SUB_TEST_LINES("funtionality");
const SubTestLines kThirdParty = VRK_SUB_TEST_LINES("3rd party func.");

i16 LongIdExtent(const SubTestContext& c, ui16 number, ui8 opcode) {
    return RunFramed(c, Frame::Chained, number, kLongIdExtent, [opcode](Steps& s) { longIdExtentBody(s, opcode); });
}
i16 ReservationId(const SubTestContext& c, ui16 number, ui8 opcode) {
    return RunFramed(c, Frame::Chained, number, kReservationId, [opcode](Steps& s) { reservationIdBody(s, opcode); });
}
i16 ParamListLength(const SubTestContext& c, ui16 number, ui8 opcode) {
    return RunFramed(c, Frame::Chained, number, kParamListLength,
                     [opcode](Steps& s) { paramListLengthBody(s, opcode); });
}

i16 Functionality(const SubTestContext& c, ui16 number) {
    return RunFramed(c, Frame::Chained, number, kFunctionality, [](Steps& s) { ReserveForOtherInitiatorBody(s, {}); });
}

}  // namespace reservation
