/*
 * Fixes the order of the ten LOAD UNLOAD sub-tests and forwards four of them to shared p3 bodies.
 * RunSubTests hands the list to RunList, and each forwarder adds the test context and, where
 * needed, the command's own selector.
 */
#include "compliance/tests/vrkp3/load.h"

#include "compliance/tests/vrkp3/identity_bodies.h"
#include "compliance/tests/vrkp3/kinds.h"
#include "compliance/tests/vrkp3/tape_bodies.h"

using C = LoadP3Morvale;
const C::SubTest<C> C::kRunList[10] = {
    &C::ProperLun,
    &C::ReservedFields,
    &C::ControlVendorBits,
    &C::FlagLink,
    &C::FlushData,
    &C::HardReset,
    &C::Byte4Bits,
    &C::ImmediateBit,
    &C::NoTapeLoaded,
    &C::LoadCausesRewind,
};

i16 C::ReservedFields(ui16 n) { return p3::ReservedFields(Context(), n, p3::kReservedLoad); }
i16 C::Byte4Bits(ui16 n) { return p3::LoadByte4Bits(Context(), n); }
i16 C::ImmediateBit(ui16 n) { return p3::LoadImmediate(Context(), n); }
i16 C::ControlVendorBits(ui16 n) { return p3::ControlVendorBits(Context(), n, p3::kVendorLoad); }
