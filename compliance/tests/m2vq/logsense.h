// LOG SENSE in the VQ personality of the VRK-M2: LogsenseM2ScsiVq over LogsenseVrk3Vq, and
// LogsenseM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/logsense.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/logsense.h"

namespace vq {
// The VQ drive's error counter pages: parameters 0 to 6, 0x8000 to 0x8005, 0x9000 to 0x9003 and
// 0xA000 to 0xA003 (4-byte values, parameter 5 of 8 bytes), with the page's length from each on.
inline constexpr m2::PointerLength kErrorCounters[] = {
    {0x0000, 176}, {0x0001, 168}, {0x0002, 160}, {0x0003, 152}, {0x0004, 144}, {0x0005, 136}, {0x0006, 124},
    {0x8000, 116}, {0x8001, 108}, {0x8002, 100}, {0x8003, 92},  {0x8004, 84},  {0x8005, 76},  {0x9000, 68},
    {0x9001, 60},  {0x9002, 52},  {0x9003, 44},  {0xA000, 36},  {0xA001, 28},  {0xA002, 20},  {0xA003, 12}};
// Over SATA the VQ drive's tape alert page is walked on every system.
inline constexpr m2::AllocationPages kAllocationPages{.errorCounters = kErrorCounters, .tapeAlertGated = false};
}  // namespace vq

class LogsenseM2ScsiVq : public m2::LogsenseM2Overrides<vq::ScsiLayer<LogsenseVrk3Vq>> {
public:
    i16 AllocationLength(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::LogsenseAllocationBody(s, m2::Rule::Exact, vq::kAllocationPages); });
    }
};

class LogsenseM2SataVq : public LogsenseM2Sata<LogsenseM2ScsiVq, vq::kAllocationPages> {};
