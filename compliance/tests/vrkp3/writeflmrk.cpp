#include "compliance/tests/vrkp3/writeflmrk.h"

#include "compliance/tests/vrkp3/kinds.h"

using W = WriteflmrkP3Morvale;
const W::SubTest<W> W::kRunList[9] = {
    &W::ProperLun, &W::ReservedFields, &W::ControlVendorBits, &W::FlagLink,      &W::FlushData,
    &W::HardReset, &W::ImmediateBit,   &W::WsmkBit,           &W::DataAppending,
};

i16 W::ReservedFields(ui16 n) { return p3::ReservedFields(Context(), n, p3::kReservedWriteflmrk); }
i16 W::FlushData(ui16 n) { return p3::FlushFilemarks(Context(), n); }
i16 W::ControlVendorBits(ui16 n) { return p3::ControlVendorBits(Context(), n, p3::kVendorWriteflmrk); }
