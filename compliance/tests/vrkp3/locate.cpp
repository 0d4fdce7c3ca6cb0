/*
 * Lists the eleven LOCATE sub-tests in run order and forwards two of them to shared p3 bodies with
 * LOCATE's selectors; the other entries run inherited versions.
 */
#include "compliance/tests/vrkp3/locate.h"

#include "compliance/tests/vrkp3/kinds.h"

using L = LocateP3Morvale;
const L::SubTest<L> L::kRunList[11] = {
    &L::ProperLun, &L::ReservedFields, &L::ControlVendorBits, &L::FlagLink,     &L::FlushData,    &L::HardReset,
    &L::BtBit,     &L::Partition,      &L::PastEod,           &L::ImmediateBit, &L::BlockAddress,
};

i16 L::ReservedFields(ui16 n) { return p3::ReservedFields(Context(), n, p3::kReservedLocate); }
i16 L::ControlVendorBits(ui16 n) { return p3::ControlVendorBits(Context(), n, p3::kVendorLocate); }
