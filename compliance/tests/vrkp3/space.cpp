/*
 * Sets the run order of the SPACE(6) sub-tests and forwards the reserved fields, count field and
 * vendor bits tests to shared p3 bodies. The other eight entries, from ProperLun to SpecialIssues,
 * name members of the base classes.
 */
#include "compliance/tests/vrkp3/space.h"

#include "compliance/tests/vrkp3/identity_bodies.h"
#include "compliance/tests/vrkp3/kinds.h"
#include "compliance/tests/vrkp3/tape_bodies.h"

using C = SpaceP3Morvale;
const C::SubTest<C> C::kRunList[11] = {
    &C::ProperLun,
    &C::ReservedFields,
    &C::ControlVendorBits,
    &C::FlagLink,
    &C::FlushData,
    &C::HardReset,
    &C::CountField,
    &C::CodeBits,
    &C::InfoBytes,
    &C::Functionality,
    &C::SpecialIssues,
};

i16 C::ReservedFields(ui16 n) { return p3::ReservedFields(Context(), n, p3::kReservedSpace); }
i16 C::CountField(ui16 n) { return p3::SpaceCountField(Context(), n); }
i16 C::ControlVendorBits(ui16 n) { return p3::ControlVendorBits(Context(), n, p3::kVendorSpace); }
