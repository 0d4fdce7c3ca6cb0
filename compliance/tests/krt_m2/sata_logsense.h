// LOG SENSE in the KRT personality of the VRK-M2 over SATA: LogsenseM2SataKrt, the native SATA layer
// over LogsenseM2ScsiKrt with the KRT drive's nine pages: page 0x00 of 13 bytes (asked for in the
// reserved fields and flag & link tests, read with 14 in the supported pages test), and the
// allocation walk over them with the drive usage page 0x3C and, whatever the system, the tape alert
// page.
#pragma once

#include "compliance/tests/krt_m2/logsense.h"

namespace krt {
extern const m2::AllocationPages kSataAllocationPages;
const generic::Row& LogsenseSataReserved();
}  // namespace krt

class LogsenseM2SataKrt : public LogsenseM2Sata<LogsenseM2ScsiKrt> {
public:
    i16 ReservedFields(ui16 n) override;    // 2
    i16 FlagLink(ui16 n) override;          // 4
    i16 AllocationLength(ui16 n) override;  // 11
    i16 SupportedPages(ui16 n) override;    // 12
};
