/*
 * Sends opcode 0x1C with varied CDB fields and checks the size of the answer or the refusal. Each
 * RunSubTests hands RunNative a table of member pointers. The members then either pass the shared
 * row kRecdiag to a generic body, or give Chained or Guarded a body that works through a Steps
 * object.
 */
#include "compliance/tests/native_a/recdiag.h"

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/reservation_bodies.h"

namespace {

constexpr ui32 kResultBytes = 4;  // the answer without a page code

// The PCV bit (byte 1 bit 0) is walked as reserved in both generations.
const generic::Row kRecdiag{
    .cdb = MakeCdb6(0x1C, 0, 0, 0, 0, 0),
    .reserved = {{1, 0x1F}, {2, 0xFF}, {5, 0x3C}},
    .linked = {generic::Stub::B, 5},
    .flush = {generic::Flush::MustNot, MakeCdb6(0x1C, 0, 0, 0, kResultBytes, 0)},
};

const SubTestLines kAllocationLength = VRK_SUB_TEST_LINES("allocation length");
const SubTestLines kReservationConflict = VRK_SUB_TEST_LINES("reservation conflict");
const SubTestLines kPcvBit = VRK_SUB_TEST_LINES("PCV bit");

// The page code goes in byte 2 and the allocation length in bytes 3 and 4, high byte first: 0x0100
// is sent as 0x01, 0x00.
i16 receiveDiagnostic(const Steps& s, ui8 page, ui16 allocation) {
    return cdb6(0x1C, s.lun(), page, static_cast<ui8>(allocation >> 8), static_cast<ui8>(allocation), 0);
}

// Every length from 0 to 255, then 256 to 0x8000 doubling: the answer is 4 bytes, cut to shorter
// lengths.
void allocationBody(Steps& s) {
    s.options(kGood);
    auto step = [&](ui32 a) {
        s.pass(receiveDiagnostic(s, 0, static_cast<ui16>(a)));
        // Length 3 expects 3 bytes, length 256 expects 4.
        s.received(a <= kResultBytes ? a : kResultBytes);
    };
    for (ui32 a = 0; a <= 255; ++a) step(a);
    // The counter needs more than 16 bits: doubling 0x8000 gives 0x10000, which ends the loop,
    // where a ui16 would wrap to 0 and loop forever.
    for (ui32 a = 256; a <= 0xFFFF; a <<= 1) step(a);
}

// A page code without PCV: refused at byte 2 bit 0.
void pcvBody(Steps& s) {
    log_msg(" - Issue cmd; set byte #%d, reserved bit pos. #%d", 2, 0);
    // Page 0x01 sets bit 0 of byte 2, so the expected position follows from the page value; the
    // logged position has to change with it.
    s.invalidField([&] { return receiveDiagnostic(s, 0x01, 0); }, 2, 0);
}

}  // namespace

const RecdiagVrk2Morvale::SubTest<RecdiagVrk2Morvale> RecdiagVrk2Morvale::kRunOrder[7] = {
    &RecdiagVrk2Morvale::ProperLun,           &RecdiagVrk2Morvale::ReservedFields,
    &RecdiagVrk2Morvale::UnusedBits,          &RecdiagVrk2Morvale::FlagLink,
    &RecdiagVrk2Morvale::AllocationLength,    &RecdiagVrk2Morvale::ReservationConflict,
    &RecdiagVrk2Morvale::FlushData,
};

// Lists the inherited members again to add PcvBit, so a sub-test added to the generation 2 table
// must be added here too.
const RecdiagVrk3Morvale::SubTest<RecdiagVrk3Morvale> RecdiagVrk3Morvale::kRunOrder3[8] = {
    &RecdiagVrk3Morvale::ProperLun,        &RecdiagVrk3Morvale::ReservedFields,
    &RecdiagVrk3Morvale::UnusedBits,       &RecdiagVrk3Morvale::FlagLink,
    &RecdiagVrk3Morvale::AllocationLength, &RecdiagVrk3Morvale::ReservationConflict,
    &RecdiagVrk3Morvale::FlushData,        &RecdiagVrk3Morvale::PcvBit,
};

i16 RecdiagVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 RecdiagVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder3, index, true); }

i16 RecdiagVrk2Morvale::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, kRecdiag); }
i16 RecdiagVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kRecdiag); }
i16 RecdiagVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kRecdiag); }
i16 RecdiagVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kRecdiag); }
i16 RecdiagVrk2Morvale::FlushData(ui16 n) { return generic::FlushData(Context(), n, kRecdiag); }

i16 RecdiagVrk2Morvale::AllocationLength(ui16 n) { return Chained(n, kAllocationLength, allocationBody); }

i16 RecdiagVrk2Morvale::ReservationConflict(ui16 n) {
    return Chained(n, kReservationConflict, [](Steps& s) {
        reservation::ReserveForOtherInitiatorBody(s, {.heading = 0, .optionsFirst = true});
    });
}

i16 RecdiagVrk3Morvale::PcvBit(ui16 n) { return Guarded(n, kPcvBit, pcvBody); }
