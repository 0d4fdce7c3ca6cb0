// LOG SENSE in the KRTX personality of the VRK-M2. The KRTX drive keeps one more log page, the drive
// usage page 0x3C, as the KRT drive does: LogsenseM2ScsiKrtx holds the nine supported pages and runs
// the KRT layer's bodies over them (the PPC and SP bits, page codes, parameter pointers, supported
// pages, the drive usage page) and walks page 0x3C in its allocation lengths; LogsenseM2SataKrtx,
// the native SATA layer over it, sends allocation length 13 (the nine pages' page 0x00) in its
// reserved fields and flag & link commands, reads page 0x00 with 14 bytes and walks it to 16.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/logsense.h"

namespace krtx {
extern const m2::AllocationPages kScsiAllocationPages;
extern const m2::AllocationPages kSataAllocationPages;
// The native SATA layer's LOG SENSE of the reserved fields and flag & link tests, 13 bytes long.
const generic::Row& LogsenseSataReserved();
}  // namespace krtx

class LogsenseM2ScsiKrtx : public krtx::ScsiLayer<LogsenseM2ScsiMorvale, "logsenseVrk3KRTX.val"> {
public:
    // Installs the nine pages in place of the native list.
    LogsenseM2ScsiKrtx();

    i16 PpcBit(ui16 n) override;            // 6
    i16 SpBit(ui16 n) override;             // 7
    i16 PageCode(ui16 n) override;          // 9
    i16 ParameterPointer(ui16 n) override;  // 10
    i16 AllocationLength(ui16 n) override;  // 11
    i16 SupportedPages(ui16 n) override;    // 12
    i16 DriveUsage(ui16 n) override;        // 20
};

class LogsenseM2SataKrtx : public LogsenseM2Sata<LogsenseM2ScsiKrtx> {
public:
    i16 ReservedFields(ui16 n) override;    // 2
    i16 FlagLink(ui16 n) override;          // 4
    i16 AllocationLength(ui16 n) override;  // 11
    i16 SupportedPages(ui16 n) override;    // 12
};
