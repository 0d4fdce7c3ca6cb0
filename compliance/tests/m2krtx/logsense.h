// LOG SENSE in the KRTX personality of the VRK-M2. The KRTX drive keeps one more log page, the drive
// usage page 0x3C: LogsenseM2ScsiKrtx holds the nine supported pages and walks page 0x3C in its
// allocation lengths; LogsenseM2SataKrtx, the native SATA layer over it, sends allocation length 13
// (the nine pages' page 0x00) in its reserved fields and flag & link commands and walks page 0x00 to
// 16 bytes.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/logsense.h"

namespace krtx {
// 0x00, 0x02, 0x03, 0x07, 0x2E, 0x32, 0x33, 0x3C, 0x3E.
inline constexpr int kLogPages = 9;
extern const ui8 kSupportedLogPages[kLogPages];
extern const m2::AllocationPages kScsiAllocationPages;
extern const m2::AllocationPages kSataAllocationPages;
// The native SATA layer's LOG SENSE of the reserved fields and flag & link tests, 13 bytes long.
const generic::Row& LogsenseSataReserved();
}  // namespace krtx

class LogsenseM2ScsiKrtx : public krtx::ScsiLayer<LogsenseM2ScsiMorvale, "logsenseVrk3KRTX.val"> {
public:
    // Installs the nine pages in place of the native list.
    LogsenseM2ScsiKrtx();

    i16 AllocationLength(ui16 n) override;  // 11
};

class LogsenseM2SataKrtx : public LogsenseM2Sata<LogsenseM2ScsiKrtx> {
public:
    i16 ReservedFields(ui16 n) override;    // 2
    i16 FlagLink(ui16 n) override;          // 4
    i16 AllocationLength(ui16 n) override;  // 11
};
