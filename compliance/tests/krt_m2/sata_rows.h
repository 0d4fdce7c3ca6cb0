// What the KRT SATA classes change in the native SATA layer's rows: the allocation lengths of the
// KRT drive's longer answers (REQUEST SENSE 44 bytes, INQUIRY 136, LOG SENSE page 0x00 13), which
// its reserved fields and flag & link tests send.
#pragma once

#include "compliance/tests/native_a/generic_kinds.h"

namespace krt {

// The native row with `length` in CDB byte `at`.
generic::Row WithAllocation(const generic::Row& native, ui8 at, ui8 length);

}  // namespace krt
