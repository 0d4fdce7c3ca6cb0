#include "compliance/tests/krt_m2/logsense.h"

namespace krt {

const m2::ProperLunRow kLogsenseLun{.cdb = Cdb{10, {0x4D, 0, 0, 0, 0, 0, 0, 0, 0x0D}}};

}  // namespace krt
