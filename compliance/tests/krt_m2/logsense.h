// LOG SENSE in the KRT personality of the VRK-M2: LogsenseM2ScsiKrt over LogsenseVrk3Krt, which
// keeps the KRT drive's nine pages and its sub-tests over them (6, 7, 9, 10, 12, 20).
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/logsense.h"
#include "compliance/tests/oem/logsense.h"

namespace krt {
// The KRT drive's page 0x00 lists nine pages (13 bytes), which the proper LUN test asks for whole;
// the allocation walk reads the drive usage page 0x3C too.
extern const m2::ProperLunRow kLogsenseLun;
inline constexpr m2::AllocationPages kScsiAllocationPages{.supportedFull = 13, .driveUsage = true};
}  // namespace krt

class LogsenseM2ScsiKrt : public m2::LogsenseM2Overrides<krt::ScsiLayer<LogsenseVrk3Krt>> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, krt::kLogsenseLun); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::LogsenseAllocationBody(s, m2::Rule::Exact, krt::kScsiAllocationPages); });
    }
};
