// LOG SELECT in the VQ personality of the VRK-M2: LogselM2ScsiVq over LogselVrk3Vq, and
// LogselM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/logsel.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/logsel.h"
#include "compliance/tests/oem/vq_log_pages.h"

namespace vq {
// The VQ drive's 176-byte error counter pages and their non-default values; the boundaries of
// several of its pages (80 + 80 ... and 176 + 80 ...); the PCR reset's no-sense line names no
// initiator.
inline const m2::LogselForm kLogsel{.pages = &oem::vq::kPages,
                                    .boundaries = {0x50, 0xB0, 0x100, 0x160, 0x1B0},
                                    .pcrNoSenseLine = " - Expect no sense to be generated for this init."};
}  // namespace vq

class LogselM2ScsiVq : public m2::LogselM2Overrides<vq::ScsiLayer<LogselVrk3Vq>> {
public:
    i16 HardReset(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("hard reset"),
                       [](Steps& s) { m2::LogselHardResetWith(s, vq::kLogsel); });
    }
    i16 PcrBit(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("PCR bit"), [](Steps& s) { m2::LogselPcrWith(s, vq::kLogsel); });
    }
    i16 PcField(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("PC field"),
                       [](Steps& s) { m2::LogselPcFieldWith(s, vq::kLogsel); });
    }
    i16 ListLength(ui16 n) override {
        return m2::Run(Context(), n, m2::kLogselListLengthLines,
                       [](Steps& s) { m2::LogselListLengthWith(s, vq::kLogsel); });
    }
};

class LogselM2SataVq : public LogselM2Sata<LogselM2ScsiVq> {};
