/*
 * Tests opcodes 0x17 and 0x57 by giving shared bodies a row or an opcode for each CDB form. Both
 * generations run the same table of thirteen member pointers and differ in the flag passed to
 * RunNative and in the last slot. The generic bodies read the constant rows built here, while the
 * scripts across initiators come from the reservation helpers.
 */
#include "compliance/tests/native_a/release.h"

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/reservation_bodies.h"

namespace {

constexpr ui8 kRelease6 = 0x17;
constexpr ui8 kRelease10 = 0x57;

// The plain 6-byte row, with its own LUN texts that name the CDB form. ProperLun and FlushData use
// it; they have no 10-byte counterpart in the table.
const generic::Row kRow6 = [] {
    generic::Row r = reservation::Row6(kRelease6);
    r.lunTexts = {"Validating proper LUN (CDB-6) test", " - Passed validation of proper LUN (CDB-6) test",
                  " - Failed validation of proper LUN (CDB-6) test"};
    return r;
}();
// Built with a suffix for the sub-tests that run once per CDB form, so that the 6-byte runs can be
// told from those using kRow10.
const generic::Row kRow6Tagged = reservation::Row6(kRelease6, " (CDB-6)");
const generic::Row kRow10 = reservation::Row10(kRelease10);

// After the bus reset, initiator i would reserve the drive for the 3rd party t = i + 1 (mod 8);
// the simulated tester stops at the switch.
void thirdPartyBody(Steps& s) {
    // Starts with initiator 0, whose 3rd party is 1 by the rule above; initiator 7 would wrap
    // round to 0.
    ui32 i = 0;
    reservation::ThirdPartyBody(s, " - Initiator #%d; 3rd party reserve for initiator #%d", i);
}

// Generation 3's second functionality test: the switch (or a failed wait before it) fails the
// sub-test before any initiator that tries to release is chosen, so its line shows 0.
void guardedFunctionalityBody(Steps& s) {
    try {
        reservation::ReserveForOtherInitiatorBody(s, {});
    } catch (...) {
        log_msg(" - Initiator trying to release LUN %d", 0);
        // Rethrown so that the failure still reaches Guarded; without this the body would return
        // normally after the log line. A body that does not throw never logs that line.
        throw;
    }
}

}  // namespace

const ReleaseVrk2Morvale::SubTest<ReleaseVrk2Morvale> ReleaseVrk2Morvale::kRunOrder[13] = {
    &ReleaseVrk2Morvale::ProperLun,       &ReleaseVrk2Morvale::ReservedFields6, &ReleaseVrk2Morvale::ReservedFields10,
    &ReleaseVrk2Morvale::UnusedBits6,     &ReleaseVrk2Morvale::UnusedBits10,    &ReleaseVrk2Morvale::FlagLink6,
    &ReleaseVrk2Morvale::FlagLink10,      &ReleaseVrk2Morvale::LongIdExtent,    &ReleaseVrk2Morvale::ReservationId,
    &ReleaseVrk2Morvale::ParamListLength, &ReleaseVrk2Morvale::FlushData,       &ReleaseVrk2Morvale::Functionality,
    &ReleaseVrk2Morvale::ThirdParty,
};

i16 ReleaseVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
// Reuses the generation 2 table: a call through a pointer to a virtual member picks the override,
// so its ThirdParty entry runs the generation 3 method on this class.
i16 ReleaseVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 ReleaseVrk2Morvale::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, kRow6); }
i16 ReleaseVrk2Morvale::ReservedFields6(ui16 n) { return generic::ReservedFields(Context(), n, kRow6Tagged); }
i16 ReleaseVrk2Morvale::ReservedFields10(ui16 n) { return generic::ReservedFields(Context(), n, kRow10); }
i16 ReleaseVrk2Morvale::UnusedBits6(ui16 n) { return generic::UnusedBits(Context(), n, kRow6Tagged); }
i16 ReleaseVrk2Morvale::UnusedBits10(ui16 n) { return generic::UnusedBits(Context(), n, kRow10); }
i16 ReleaseVrk2Morvale::FlagLink6(ui16 n) { return generic::FlagLink(Context(), n, kRow6Tagged); }
i16 ReleaseVrk2Morvale::FlagLink10(ui16 n) { return generic::FlagLink(Context(), n, kRow10); }
i16 ReleaseVrk2Morvale::FlushData(ui16 n) { return generic::FlushData(Context(), n, kRow6); }

i16 ReleaseVrk2Morvale::LongIdExtent(ui16 n) { return reservation::LongIdExtent(Context(), n, kRelease10); }
i16 ReleaseVrk2Morvale::ReservationId(ui16 n) { return reservation::ReservationId(Context(), n, kRelease10); }
i16 ReleaseVrk2Morvale::ParamListLength(ui16 n) { return reservation::ParamListLength(Context(), n, kRelease10); }

i16 ReleaseVrk2Morvale::Functionality(ui16 n) { return reservation::Functionality(Context(), n); }

i16 ReleaseVrk2Morvale::ThirdParty(ui16 n) { return Chained(n, reservation::kThirdParty, thirdPartyBody); }
// Takes the kFunctionality texts instead of kThirdParty, in keeping with the body it runs.
i16 ReleaseVrk3Morvale::ThirdParty(ui16 n) { return Guarded(n, reservation::kFunctionality, guardedFunctionalityBody); }
