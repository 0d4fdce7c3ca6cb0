#include "compliance/tests/krt_m2/sata_logsense.h"

#include "compliance/tests/krt_m2/sata_rows.h"

namespace krt {

// Page 0x00 is walked to 16 bytes; the tape alert page is walked on every system, and the drive
// usage page's lengths go on 4 bytes past the page under the bridge's rounding.
const m2::AllocationPages kSataAllocationPages{.supportedFull = 13,
                                              .supportedLastSata = 16,
                                              .driveUsage = true,
                                              .tapeAlertGated = false,
                                              .driveUsagePastEnd = true};

const generic::Row& LogsenseSataReserved() {
    static const generic::Row row = WithAllocation(m2::kLogsenseSataReserved, 8, 13);
    return row;
}

}  // namespace krt

i16 LogsenseM2SataKrt::ReservedFields(ui16 n) {
    return m2::SataReservedFields(Context(), n, krt::LogsenseSataReserved());
}

i16 LogsenseM2SataKrt::FlagLink(ui16 n) {
    return m2::FlagLink(Context(), n, m2::FlagLinkOf(krt::LogsenseSataReserved()));
}

i16 LogsenseM2SataKrt::AllocationLength(ui16 n) {
    return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                   [](Steps& s) { m2::LogsenseAllocationBody(s, m2::Rule::Rounded, krt::kSataAllocationPages); });
}

// The 13-byte page read with 14 bytes, so that the bridge moves it whole; bytes 0 to 12 are checked.
i16 LogsenseM2SataKrt::SupportedPages(ui16 n) {
    return m2::Run(Context(), n, logsense::kSupportedPages,
                   [](Steps& s) { logsense::SupportedPagesBody(s, oem::kDriveUsagePages, 14); });
}
