/*
 * Replaces the inherited page table with the drive's own, fixes the order of the 21 sub-tests and
 * forwards eight of them to p3 bodies. Entries without a forwarder here run the inherited version.
 * PpcBit is the one forwarder that passes the member table on, so it depends on the constructor
 * having filled it.
 */
#include "compliance/tests/vrkp3/logsense.h"

#include <algorithm>

#include "compliance/tests/vrkp3/kinds.h"
#include "compliance/tests/vrkp3/logsense_bodies.h"

using C = LogsenseP3Morvale;
const C::SubTest<C> C::kRunList[21] = {
    &C::ProperLun,       &C::ReservedFields,   &C::ControlVendorBits, &C::FlushData,        &C::PpcBit,
    &C::SpBit,           &C::PcField,          &C::PageCode,          &C::ParameterPointer, &C::AllocationLength,
    &C::SupportedPages,  &C::WriteErrors,      &C::ReadErrors,        &C::LastErrorEvents,  &C::TapeAlertParams,
    &C::CompressionRatio, &C::CompressionStats, &C::DeviceWellness,   &C::DriveUsage,       &C::DeviceStatus,
    &C::PeculiarBehavior,
};

LogsenseP3Morvale::LogsenseP3Morvale() {
    // The drive's nine pages in place of the native eight; the inherited walks keep their own bound.
    supportedLogPages.reset(new ui8[p3::kLogPageCount]);
    // The copy takes its length from the array while the buffer is sized by kLogPageCount, so the
    // two must be changed together when a page is added.
    std::copy(std::begin(p3::kLogPages), std::end(p3::kLogPages), supportedLogPages.get());
}

i16 C::PpcBit(ui16 n) { return p3::LogsensePpcBit(Context(), n, supportedLogPages.get(), p3::kLogPageCount); }
i16 C::PcField(ui16 n) { return p3::LogsensePcField(Context(), n); }
i16 C::PageCode(ui16 n) { return p3::LogsensePageCode(Context(), n); }
i16 C::ParameterPointer(ui16 n) { return p3::LogsenseParameterPointer(Context(), n); }
i16 C::AllocationLength(ui16 n) { return p3::LogsenseAllocation(Context(), n); }
i16 C::SupportedPages(ui16 n) { return p3::LogsenseSupportedPages(Context(), n); }
i16 C::WriteErrors(ui16 n) { return p3::LogsenseWriteError(Context(), n); }
i16 C::ControlVendorBits(ui16 n) { return p3::ControlVendorBits(Context(), n, p3::kVendorLogsense); }
