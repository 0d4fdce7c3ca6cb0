#include "compliance/tests/krt_m2/sense.h"

namespace krt {

const m2::ProperLunRow kSenseLun{.cdb = MakeCdb6(0x03, 0, 0, 0, kSenseBytes, 0)};

}  // namespace krt
