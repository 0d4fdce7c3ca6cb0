#include "compliance/tests/native_b/medrmv.h"

#include "compliance/tests/native_a/generic_kinds.h"

namespace {

const generic::Row kMedrmv{
    .cdb = MakeCdb6(0x1E, 0, 0, 0, 0, 0),
    .reserved = {{1, 0x1F}, {2, 0xFF}, {3, 0xFF}, {4, 0xFE}, {5, 0x3C}},
    .linked = {generic::Stub::B, 5},
    .flush = {generic::Flush::MustNot},
};

}  // namespace

namespace medrmv {

// A bus reset, the unit attentions taken, then the walk over the other initiators, which needs a
// tester card: the first initiator switch ends it on the simulated tester.
void InitiatorWalk(Steps& s, const char* line) {
    s.options(kGood);
    get_g_info("iid");
    const ui32 tid = get_g_info("tid");
    bus_reset();
    log_msg(" - Remove all unit attentions from all initiators");
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
    log_msg("%s", line);
    const ui32 other = tid == 0 ? 1 : 0;
    log_msg(" - Setting initiator ID = %d", other);
    iid(0, other);
}

}  // namespace medrmv

const MedrmvVrk2Morvale::SubTest<MedrmvVrk2Morvale> MedrmvVrk2Morvale::kRunOrder[7] = {
    &MedrmvVrk2Morvale::ProperLun, &MedrmvVrk2Morvale::ReservedFields, &MedrmvVrk2Morvale::UnusedBits,
    &MedrmvVrk2Morvale::FlagLink,  &MedrmvVrk2Morvale::FlushData,      &MedrmvVrk2Morvale::PreventBit,
    &MedrmvVrk2Morvale::ResetConditions,
};

i16 MedrmvVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 MedrmvVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 MedrmvVrk2Morvale::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, kMedrmv); }
i16 MedrmvVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kMedrmv); }
i16 MedrmvVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kMedrmv); }
i16 MedrmvVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kMedrmv); }
i16 MedrmvVrk2Morvale::FlushData(ui16 n) { return generic::FlushData(Context(), n, kMedrmv); }
i16 MedrmvVrk2Morvale::PreventBit(ui16 n) {
    return Chained(n, VRK_SUB_TEST_LINES("prevent bit"),
                   [](Steps& s) { medrmv::InitiatorWalk(s, " - For all initiators allow media removal"); });
}
i16 MedrmvVrk2Morvale::ResetConditions(ui16 n) {
    return Chained(n, VRK_SUB_TEST_LINES("reset conditions"),
                   [](Steps& s) { medrmv::InitiatorWalk(s, " - For all initiators prevent media removal"); });
}
