// The VRK-P3 layer's own LOG SENSE sub-tests: the PPC bit over the supported pages, the page
// controls of the error counter pages, the unsupported page codes, the parameter pointer limits
// of each page, the supported pages list and the write error counter page's layout.
#pragma once

#include "compliance/tests/native_a/sub_test_frame.h"

namespace p3 {

// The nine log pages of the drive, in the order of its supported pages list.
inline constexpr ui8 kLogPages[] = {0x00, 0x02, 0x03, 0x07, 0x0C, 0x0D, 0x2E, 0x33, 0x3E};
inline constexpr ui32 kLogPageCount = 9;

// 5: LOG SENSE with PPC set on each of `count` pages of `pages` under each page control; a CHECK
// CONDITION fails, and so does a command the drive never answered.
i16 LogsensePpcBit(const SubTestContext& c, ui16 n, const ui8* pages, ui32 count);
// 7: the page controls of pages 0x02 and 0x03 after SetAllPcsNonDefault.
i16 LogsensePcField(const SubTestContext& c, ui16 n);
// 8: the 55 unsupported page codes under every page control, refused at byte 2 bit 5.
i16 LogsensePageCode(const SubTestContext& c, ui16 n);
// 9: every page's parameter pointers up to its highest code taken, those above refused at byte 5.
i16 LogsenseParameterPointer(const SubTestContext& c, ui16 n);
// 11: the 13 bytes of the supported pages list.
i16 LogsenseSupportedPages(const SubTestContext& c, ui16 n);
// 12: the write error counter page's header and parameter headers under every page control.
i16 LogsenseWriteError(const SubTestContext& c, ui16 n);

}  // namespace p3
