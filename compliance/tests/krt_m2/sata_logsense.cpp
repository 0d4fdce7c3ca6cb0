#include "compliance/tests/krt_m2/sata_logsense.h"

#include "compliance/tests/krt_m2/sata_rows.h"

namespace krt {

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

// The 13-byte page read with 14 bytes, so that the bridge moves it whole; bytes 0 to 12 are checked.
i16 LogsenseM2SataKrt::SupportedPages(ui16 n) {
    return m2::Run(Context(), n, logsense::kSupportedPages,
                   [](Steps& s) { logsense::SupportedPagesBody(s, oem::kDriveUsagePages, 14); });
}
