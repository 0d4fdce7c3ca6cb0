/*
 * Sets the run order of the SET DEVICE IDENTIFIER sub-tests and forwards the service action, list
 * length and vendor bits tests to shared p3 bodies. ReservedFields, FlagLink and FlushData are
 * inherited members.
 */
#include "compliance/tests/vrkp3/setdevid.h"

#include "compliance/tests/vrkp3/identity_bodies.h"
#include "compliance/tests/vrkp3/kinds.h"
#include "compliance/tests/vrkp3/tape_bodies.h"

using C = SetdevidP3Morvale;
const C::SubTest<C> C::kRunList[6] = {
    &C::ReservedFields,
    &C::ControlVendorBits,
    &C::FlagLink,
    &C::FlushData,
    &C::ServiceAction,
    &C::ParamListLength,
};

i16 C::ServiceAction(ui16 n) { return p3::ServiceAction(Context(), n, p3::kServiceSetdevid); }
i16 C::ParamListLength(ui16 n) { return p3::SetdevidListLength(Context(), n); }
i16 C::ControlVendorBits(ui16 n) { return p3::ControlVendorBits(Context(), n, p3::kVendorSetdevid); }
