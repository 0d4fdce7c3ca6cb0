// LOG SENSE in the Brix personality of the VRK-M2: LogsenseM2ScsiBrix over the generation-3 Brix
// class and LogsenseM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/logsense.h"
#include "compliance/tests/oem/logsense.h"

class LogsenseM2ScsiBrix : public brix::ScsiLayer<LogsenseVrk3Brix> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kLogsenseLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::LogsenseAllocationBody(s, m2::Rule::Exact); });
    }
    i16 TapeAlertParams(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("tape alert params"), m2::TapeAlertParamsBody);
    }
    i16 CompressionStats(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("R/W comp. ratio stats."), m2::CompressionStatsBody);
    }
};

class LogsenseM2SataBrix : public LogsenseM2Sata<LogsenseM2ScsiBrix> {};
