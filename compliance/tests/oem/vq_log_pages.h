// The VQ drive's write and read error counter pages (0x02, 0x03): 21 parameters where the native
// drive keeps 7 (codes 0x0000-0x0006, 0x8000-0x8005, 0x9000-0x9003, 0xA000-0xA003; 176 bytes, page
// length 0x00AC), and the operation that writes their non-default values (and page 0x32's), which
// the VQ LOG SENSE and LOG SELECT classes and the VRK-M2 VQ layers call.
#pragma once

#include "compliance/tests/native_pages/log_blocks.h"
#include "compliance/tests/native_pages/logsel.h"

namespace oem::vq {

// The layout; the LOG SELECT block walks go through its first 19 parameters (to 0xA001).
extern const logblocks::ErrorLayout kErrors;
// Pages 0x02 and 0x03 under each page control with their value sets (parameter k of set j is
// V(j) << k), then page 0x32's thresholds; 0, or 1 after the dump and " - Failed setting all
// PC's to non-default values".
i16 SetAllPcsNonDefault(utilities& u);
// What the LOG SELECT bodies write on a VQ drive.
extern const logsel::Pages kPages;

}  // namespace oem::vq
