#include "compliance/tests/native_a/reserve.h"

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/reservation_bodies.h"

namespace {

constexpr ui8 kReserve6 = 0x16;
constexpr ui8 kReserve10 = 0x56;

const generic::Row kRow6 = reservation::Row6(kReserve6);
const generic::Row kRow6Tagged = reservation::Row6(kReserve6, " (CDB-6)");
const generic::Row kRow10 = reservation::Row10(kReserve10);

const SubTestLines kRemainInEffect = VRK_SUB_TEST_LINES("remian in effect");

// After the bus reset, initiator i would reserve the drive for the 3rd party t = i + 1 (mod 8);
// the simulated tester has one initiator and stops at the switch. Generation 3 names the holder
// and the initiator that tries to reserve before its failure tail; the switch fails before any
// such initiator is chosen, so that line shows 0.
void thirdPartyBody(Steps& s, bool gen3) {
    static const char kLine[] = " - Init. #%d; 3rd party reserve for init. #%d";
    ui32 i = 0;
    if (!gen3) return reservation::ThirdPartyBody(s, kLine, i);
    try {
        reservation::ThirdPartyBody(s, kLine, i);
    } catch (...) {
        log_msg(" - Initiator holding 3rd party reservation %d", (i + 1) % 8);
        log_msg(" - Initiator trying to reserve LUN %d", 0);
        throw;
    }
}

i16 reserve6(const Steps& s) { return cdb6(kReserve6, s.lun(), 0, 0, 0, 0); }

// A reservation of the own initiator outlives nothing but a reset: the bus reset removes it, and
// so would the BUS DEVICE RESET message, which the simulated tester cannot send.
void remainInEffectBody(Steps& s) {
    const ui32 own = get_g_info("iid");
    get_g_info("tid");
    s.options(kGood);
    log_msg(" - Reserve target by initiator #%d", own);
    s.pass(reserve6(s));
    log_msg(" - Issue a hard SCSI reset to remove reservations");
    bus_reset();
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
    s.options(kGood);
    log_msg(" - Reserve target by initiator #%d", own);
    s.pass(reserve6(s));
    log_msg(" - Issue a bus device reset msg to remove reservations");
    s.hold(s.ctx.utils->SendScsiMsg(1, 0, 0x0C) != 1);
    delay_ms(250);
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
}

}  // namespace

// Numbers 12 and 13 are slots 13 and 12.
const ReserveVrk2Morvale::SubTest<ReserveVrk2Morvale> ReserveVrk2Morvale::kRunOrder[14] = {
    &ReserveVrk2Morvale::ProperLun,       &ReserveVrk2Morvale::ReservedFields6, &ReserveVrk2Morvale::ReservedFields10,
    &ReserveVrk2Morvale::UnusedBits6,     &ReserveVrk2Morvale::UnusedBits10,    &ReserveVrk2Morvale::FlagLink6,
    &ReserveVrk2Morvale::FlagLink10,      &ReserveVrk2Morvale::LongIdExtent,    &ReserveVrk2Morvale::ReservationId,
    &ReserveVrk2Morvale::ParamListLength, &ReserveVrk2Morvale::FlushData,       &ReserveVrk2Morvale::ThirdParty,
    &ReserveVrk2Morvale::Functionality,   &ReserveVrk2Morvale::RemainInEffect,
};

i16 ReserveVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 ReserveVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 ReserveVrk2Morvale::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, kRow6); }
i16 ReserveVrk2Morvale::ReservedFields6(ui16 n) { return generic::ReservedFields(Context(), n, kRow6Tagged); }
i16 ReserveVrk2Morvale::ReservedFields10(ui16 n) { return generic::ReservedFields(Context(), n, kRow10); }
i16 ReserveVrk2Morvale::UnusedBits6(ui16 n) { return generic::UnusedBits(Context(), n, kRow6Tagged); }
i16 ReserveVrk2Morvale::UnusedBits10(ui16 n) { return generic::UnusedBits(Context(), n, kRow10); }
i16 ReserveVrk2Morvale::FlagLink6(ui16 n) { return generic::FlagLink(Context(), n, kRow6Tagged); }
i16 ReserveVrk2Morvale::FlagLink10(ui16 n) { return generic::FlagLink(Context(), n, kRow10); }
i16 ReserveVrk2Morvale::FlushData(ui16 n) { return generic::FlushData(Context(), n, kRow6); }

i16 ReserveVrk2Morvale::LongIdExtent(ui16 n) { return reservation::LongIdExtent(Context(), n, kReserve10); }
i16 ReserveVrk2Morvale::ReservationId(ui16 n) { return reservation::ReservationId(Context(), n, kReserve10); }
i16 ReserveVrk2Morvale::ParamListLength(ui16 n) { return reservation::ParamListLength(Context(), n, kReserve10); }

i16 ReserveVrk2Morvale::Functionality(ui16 n) { return reservation::Functionality(Context(), n); }

i16 ReserveVrk2Morvale::ThirdParty(ui16 n) {
    return Chained(n, reservation::kThirdParty, [](Steps& s) { thirdPartyBody(s, false); });
}
i16 ReserveVrk3Morvale::ThirdParty(ui16 n) {
    return Guarded(n, reservation::kThirdParty, [](Steps& s) { thirdPartyBody(s, true); });
}

i16 ReserveVrk2Morvale::RemainInEffect(ui16 n) { return Chained(n, kRemainInEffect, remainInEffectBody); }
