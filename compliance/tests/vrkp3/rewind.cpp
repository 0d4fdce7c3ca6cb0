/*
 * Sets the run order of the REWIND sub-tests, forwarding ImmediateBit and ControlVendorBits to
 * shared p3 bodies and inheriting the rest.
 */
#include "compliance/tests/vrkp3/rewind.h"

#include "compliance/tests/vrkp3/kinds.h"

using R = RewindP3Morvale;
const R::SubTest<R> R::kRunList[7] = {
    &R::ProperLun, &R::ReservedFields, &R::ControlVendorBits, &R::FlagLink, &R::FlushData, &R::ImmediateBit, &R::HardReset,
};

i16 R::ImmediateBit(ui16 n) { return p3::RewindImmediate(Context(), n); }
i16 R::ControlVendorBits(ui16 n) { return p3::ControlVendorBits(Context(), n, p3::kVendorRewind); }
