/*
 * Binds the READ(6) sub-tests to their run numbers and forwards the four defined here to shared p3
 * bodies, handing over Context() and the number. The remaining entries, such as Permutate64K and
 * ReadFilemark, name members that come from the base classes.
 */
#include "compliance/tests/vrkp3/read.h"

#include "compliance/tests/vrkp3/identity_bodies.h"
#include "compliance/tests/vrkp3/kinds.h"
#include "compliance/tests/vrkp3/tape_bodies.h"

using C = ReadP3Morvale;
const C::SubTest<C> C::kRunList[11] = {
    &C::ProperLun,
    &C::ReservedFields,
    &C::ControlVendorBits,
    &C::FlagLink,
    &C::Permutate100,
    &C::Permutate16K,
    &C::Permutate64K,
    &C::Permutate512K,
    &C::ReadFilemark,
    &C::ReadEod,
    &C::WrongBlockSize,
};

i16 C::ReservedFields(ui16 n) { return p3::ReservedFields(Context(), n, p3::kReservedRead); }
i16 C::Permutate100(ui16 n) { return p3::ReadPermutate100(Context(), n); }
i16 C::ControlVendorBits(ui16 n) { return p3::ControlVendorBits(Context(), n, p3::kVendorRead); }
i16 C::Permutate16K(ui16 n) { return p3::ReadPermutate16K(Context(), n); }
