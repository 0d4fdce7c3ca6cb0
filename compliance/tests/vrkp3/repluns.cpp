/*
 * Sets the run order of the REPORT LUNS sub-tests, forwarding AllocationLength and
 * ControlVendorBits to shared p3 bodies and inheriting the rest.
 */
#include "compliance/tests/vrkp3/repluns.h"

#include "compliance/tests/vrkp3/kinds.h"

using R = ReplunsP3Morvale;
const R::SubTest<R> R::kRunList[6] = {
    &R::ReservedFields, &R::ControlVendorBits, &R::FlagLink, &R::FlushData, &R::AllocationLength, &R::ParameterList,
};

i16 R::AllocationLength(ui16 n) { return p3::ReplunsAllocation(Context(), n); }
i16 R::ControlVendorBits(ui16 n) { return p3::ControlVendorBits(Context(), n, p3::kVendorRepluns); }
