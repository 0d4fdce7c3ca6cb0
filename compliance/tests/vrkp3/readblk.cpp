/*
 * Sets the run order of the READ BLOCK LIMITS sub-tests and forwards the reserved fields, vendor
 * bits and default response tests to shared p3 bodies. ProperLun, FlagLink and FlushData are
 * inherited members.
 */
#include "compliance/tests/vrkp3/readblk.h"

#include "compliance/tests/vrkp3/identity_bodies.h"
#include "compliance/tests/vrkp3/kinds.h"
#include "compliance/tests/vrkp3/tape_bodies.h"

using C = ReadblkP3Morvale;
const C::SubTest<C> C::kRunList[6] = {
    &C::ProperLun,
    &C::ReservedFields,
    &C::ControlVendorBits,
    &C::FlagLink,
    &C::FlushData,
    &C::DefaultResponse,
};

i16 C::ReservedFields(ui16 n) { return p3::ReservedFields(Context(), n, p3::kReservedReadblk); }
i16 C::DefaultResponse(ui16 n) { return p3::ReadblkDefaultResponse(Context(), n); }
i16 C::ControlVendorBits(ui16 n) { return p3::ControlVendorBits(Context(), n, p3::kVendorReadblk); }
