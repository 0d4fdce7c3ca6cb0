/*
 * Checks TEST UNIT READY with five generic sub-tests driven by one table row and one body of its
 * own for the unit attention after a bus reset. Both generations run the same table of sub-tests;
 * they differ in the flag given to RunNative and in the wrapper around the unit attention body.
 */
#include "compliance/tests/native_a/tur.h"

#include "compliance/tests/native_a/generic_kinds.h"

namespace {

// The masks mark the reserved bits of each CDB byte: the low five of byte 1, all of bytes 2 to 4,
// and bits 2 to 5 of byte 5.
const generic::Row kTur{
    .cdb = MakeCdb6(0x00, 0, 0, 0, 0, 0),
    .reserved = {{1, 0x1F}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0x3C}},
    .linked = {generic::Stub::B, 5},
    .flush = {generic::Flush::MustNot},
};

const SubTestLines kUnitAttention{"Validating unit attention initiators test",
                                  " - Passed validation of unit attention initiators test",
                                  " - Failed validation of unit attention initiators test"};

}  // namespace

namespace tur {

// A bus reset, then the switch to the first initiator id that is not the target's: a tester card
// would now look for the unit attention there; the simulated tester offers one initiator only.
void UnitAttentionBody(Steps& s) {
    s.options(kGood);
    bus_reset();
    const ui32 tid = get_g_info("tid");
    get_g_info("iid");
    // Target 0 gives initiator 1; any other target gives initiator 0, so the two ids never
    // collide.
    const ui32 other = tid == 0 ? 1 : 0;
    log_msg(" - Setting initiator ID = %d", other);
    iid(0, other);
}

}  // namespace tur

// The entries point to virtual methods, so a generation 3 object running this table reaches its
// own UnitAttentionInitiators.
const TurVrk2Morvale::SubTest<TurVrk2Morvale> TurVrk2Morvale::kRunOrder[6] = {
    &TurVrk2Morvale::ProperLun, &TurVrk2Morvale::ReservedFields,          &TurVrk2Morvale::UnusedBits,
    &TurVrk2Morvale::FlagLink,  &TurVrk2Morvale::UnitAttentionInitiators, &TurVrk2Morvale::FlushData,
};

i16 TurVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 TurVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 TurVrk2Morvale::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, kTur); }
i16 TurVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kTur); }
i16 TurVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kTur); }
i16 TurVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kTur); }
i16 TurVrk2Morvale::FlushData(ui16 n) { return generic::FlushData(Context(), n, kTur); }

i16 TurVrk2Morvale::UnitAttentionInitiators(ui16 n) { return Chained(n, kUnitAttention, tur::UnitAttentionBody); }
i16 TurVrk3Morvale::UnitAttentionInitiators(ui16 n) { return Guarded(n, kUnitAttention, tur::UnitAttentionBody); }
