/*
 * Sets the run order of the RELEASE sub-tests; the bodies are all inherited, so the order alone
 * matters here.
 */
#include "compliance/tests/vrkp3/release.h"

using R = ReleaseP3Morvale;
const R::SubTest<R> R::kRunList[13] = {
    &R::ProperLun,     &R::ReservedFields6, &R::ReservedFields10, &R::UnusedBits6,     &R::UnusedBits10,
    &R::FlagLink6,     &R::FlagLink10,      &R::LongIdExtent,     &R::ReservationId,   &R::ParamListLength,
    &R::FlushData,     &R::ThirdParty,      &R::Functionality,
};
