// LOG SELECT in the KRT personality of the VRK-M2: LogselM2ScsiKrt over LogselVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/logsel.h"
#include "compliance/tests/oem/logsel.h"

class LogselM2ScsiKrt : public krt::ScsiLayer<LogselVrk3Krt> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kLogselLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 HardReset(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("hard reset"), m2::LogselHardResetBody);
    }
    i16 PcrBit(ui16 n) override { return m2::Run(Context(), n, VRK_SUB_TEST_LINES("PCR bit"), m2::LogselPcrBody); }
    i16 SpBit(ui16 n) override { return m2::Run(Context(), n, VRK_SUB_TEST_LINES("SP bit"), m2::LogselSpBody); }
    i16 PcField(ui16 n) override { return m2::Run(Context(), n, VRK_SUB_TEST_LINES("PC field"), m2::LogselPcFieldBody); }
    i16 ListLength(ui16 n) override { return m2::Run(Context(), n, m2::kLogselListLengthLines, m2::LogselListLengthBody); }
};
