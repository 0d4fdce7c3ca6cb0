#include "compliance/tests/vrkp3/tur.h"

#include "compliance/tests/vrkp3/identity_bodies.h"
#include "compliance/tests/vrkp3/kinds.h"
#include "compliance/tests/vrkp3/tape_bodies.h"

using C = TurP3Morvale;
const C::SubTest<C> C::kRunList[6] = {
    &C::ProperLun,
    &C::ReservedFields,
    &C::ControlVendorBits,
    &C::FlagLink,
    &C::UnitAttentionInitiators,
    &C::FlushData,
};

i16 C::ReservedFields(ui16 n) { return p3::ReservedFields(Context(), n, p3::kReservedTur); }
i16 C::UnitAttentionInitiators(ui16 n) { return p3::TurUnitAttention(Context(), n); }
i16 C::ControlVendorBits(ui16 n) { return p3::ControlVendorBits(Context(), n, p3::kVendorTur); }
