/*
 * Sets the run order of the REPORT DENSITY SUPPORT sub-tests and forwards the reserved fields,
 * media bit and vendor bits tests to shared p3 bodies. FlagLink, FlushData and AllocationLength
 * are inherited members.
 */
#include "compliance/tests/vrkp3/repdensity.h"

#include "compliance/tests/vrkp3/identity_bodies.h"
#include "compliance/tests/vrkp3/kinds.h"
#include "compliance/tests/vrkp3/tape_bodies.h"

using C = RepdensityP3Morvale;
const C::SubTest<C> C::kRunList[6] = {
    &C::ReservedFields,
    &C::ControlVendorBits,
    &C::FlagLink,
    &C::FlushData,
    &C::AllocationLength,
    &C::MediaBit,
};

i16 C::ReservedFields(ui16 n) { return p3::ReservedFields(Context(), n, p3::kReservedRepdensity); }
i16 C::MediaBit(ui16 n) { return p3::RepdensityMediaBit(Context(), n); }
i16 C::ControlVendorBits(ui16 n) { return p3::ControlVendorBits(Context(), n, p3::kVendorRepdensity); }
