#include "compliance/tests/m2krtx/logsense.h"

#include <algorithm>

namespace krtx {

const ui8 kSupportedLogPages[kLogPages] = {0x00, 0x02, 0x03, 0x07, 0x2E, 0x32, 0x33, 0x3C, 0x3E};
// Page 0x00 lists nine pages: 13 bytes, walked to 16 over SATA.
const m2::AllocationPages kScsiAllocationPages{.supportedFull = 13, .driveUsage = true};
const m2::AllocationPages kSataAllocationPages{.supportedFull = 13, .supportedLastSata = 16, .driveUsage = true};

// Made on first use: the native row is a constant of another file.
const generic::Row& LogsenseSataReserved() {
    static const generic::Row row = [] {
        generic::Row r = m2::kLogsenseSataReserved;
        r.cdb[8] = 13;
        return r;
    }();
    return row;
}

}  // namespace krtx

LogsenseM2ScsiKrtx::LogsenseM2ScsiKrtx() {
    supportedLogPages.reset(new ui8[krtx::kLogPages]);
    std::copy_n(krtx::kSupportedLogPages, krtx::kLogPages, supportedLogPages.get());
}

i16 LogsenseM2ScsiKrtx::AllocationLength(ui16 n) {
    return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                   [](Steps& s) { m2::LogsenseAllocationBody(s, m2::Rule::Exact, krtx::kScsiAllocationPages); });
}

i16 LogsenseM2SataKrtx::ReservedFields(ui16 n) {
    return m2::SataReservedFields(Context(), n, krtx::LogsenseSataReserved());
}

i16 LogsenseM2SataKrtx::FlagLink(ui16 n) {
    return m2::FlagLink(Context(), n, m2::FlagLinkOf(krtx::LogsenseSataReserved()));
}

i16 LogsenseM2SataKrtx::AllocationLength(ui16 n) {
    return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                   [](Steps& s) { m2::LogsenseAllocationBody(s, m2::Rule::Rounded, krtx::kSataAllocationPages); });
}
