/*
 * Sets the run order of the REPORT DEVICE IDENTIFIER sub-tests, forwarding ServiceAction and
 * ControlVendorBits to shared p3 bodies and inheriting the rest.
 */
#include "compliance/tests/vrkp3/repdevid.h"

#include "compliance/tests/vrkp3/kinds.h"

using R = RepdevidP3Morvale;
const R::SubTest<R> R::kRunList[6] = {
    &R::ReservedFields, &R::ControlVendorBits, &R::FlagLink, &R::FlushData, &R::ServiceAction, &R::AllocLength,
};

i16 R::ServiceAction(ui16 n) { return p3::ServiceAction(Context(), n, p3::kServiceRepdevid); }
i16 R::ControlVendorBits(ui16 n) { return p3::ControlVendorBits(Context(), n, p3::kVendorRepdevid); }
