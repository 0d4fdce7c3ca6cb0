// LOG SENSE in the KRT personality of the VRK-M2 over SATA: LogsenseM2SataKrt, the native SATA layer
// over LogsenseM2ScsiKrt with the KRT drive's nine pages: page 0x00 of 13 bytes (asked for in the
// reserved fields and flag & link tests, read with 14 in the supported pages test), and the
// allocation walk over them with the drive usage page 0x3C and, whatever the system, the tape alert
// page.
#pragma once

#include "compliance/tests/krt_m2/logsense.h"

namespace krt {
// Page 0x00 is walked to 16 bytes; the tape alert page is walked on every system, and the drive
// usage page's lengths go on 4 bytes past the page under the bridge's rounding.
inline constexpr m2::AllocationPages kSataAllocationPages{.supportedFull = 13,
                                                         .supportedLastSata = 16,
                                                         .driveUsage = true,
                                                         .tapeAlertGated = false,
                                                         .driveUsagePastEnd = true};
const generic::Row& LogsenseSataReserved();
}  // namespace krt

// The allocation walk (11) is the native SATA layer's over the KRT drive's pages.
class LogsenseM2SataKrt : public LogsenseM2Sata<LogsenseM2ScsiKrt, krt::kSataAllocationPages> {
public:
    i16 ReservedFields(ui16 n) override;  // 2
    i16 FlagLink(ui16 n) override;        // 4
    i16 SupportedPages(ui16 n) override;  // 12
};
