#include "compliance/tests/vrkp3/write.h"

#include "compliance/tests/vrkp3/identity_bodies.h"
#include "compliance/tests/vrkp3/kinds.h"
#include "compliance/tests/vrkp3/tape_bodies.h"

using C = WriteP3Morvale;
const C::SubTest<C> C::kRunList[8] = {
    &C::ProperLun,
    &C::ReservedFields,
    &C::ControlVendorBits,
    &C::FlagLink,
    &C::FlushData,
    &C::HardReset,
    &C::FixedLength,
    &C::VariableLength,
};

i16 C::ReservedFields(ui16 n) { return p3::ReservedFields(Context(), n, p3::kReservedWrite); }
i16 C::FlushData(ui16 n) { return p3::FlushWriteDelay(Context(), n); }
i16 C::FixedLength(ui16 n) { return p3::WriteFixedLength(Context(), n); }
i16 C::VariableLength(ui16 n) { return p3::WriteVariableLength(Context(), n); }
i16 C::ControlVendorBits(ui16 n) { return p3::ControlVendorBits(Context(), n, p3::kVendorWrite); }
