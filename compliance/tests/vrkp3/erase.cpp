/*
 * Fixes which ERASE sub-tests run on this drive and in what order, and forwards the drive's own
 * ones to bodies in namespace p3 with Context() and the sub-test number.
 */
#include "compliance/tests/vrkp3/erase.h"

#include "compliance/tests/vrkp3/identity_bodies.h"
#include "compliance/tests/vrkp3/kinds.h"
#include "compliance/tests/vrkp3/tape_bodies.h"

using C = EraseP3Morvale;
// Position gives the sub-test its number. Fewer than ten entries would leave null member pointers
// at the end.
const C::SubTest<C> C::kRunList[10] = {
    &C::ProperLun,
    &C::ReservedFields,
    &C::ControlVendorBits,
    &C::FlagLink,
    &C::LongBit,
    &C::AwayFromBot,
    &C::HardReset,
    &C::ImmediateBit,
    &C::ImmediateDegaussed,
    &C::ImmediateBitErase,
};

i16 C::ReservedFields(ui16 n) { return p3::ReservedFields(Context(), n, p3::kReservedErase); }
i16 C::LongBit(ui16 n) { return p3::EraseLongBit(Context(), n); }
i16 C::AwayFromBot(ui16 n) { return p3::EraseAwayFromBot(Context(), n); }
i16 C::ControlVendorBits(ui16 n) { return p3::ControlVendorBits(Context(), n, p3::kVendorErase); }
i16 C::ImmediateBitErase(ui16 n) { return p3::EraseImmediate(Context(), n); }
