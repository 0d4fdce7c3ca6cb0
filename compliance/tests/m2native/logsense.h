// LOG SENSE on the VRK-M2: LogsenseM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/allocation_walk.h"
#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_pages/logsense.h"

namespace m2 {
extern const ProperLunRow kLogsenseLun;
extern const generic::Row kLogsenseSataReserved;
// The allocation lengths of every page the drive keeps, at every parameter pointer, against the
// page's length from that pointer on: rule E (the tape alert page at the pointers whose length is
// even) or rule R (every pointer, the tape alert page only where the system is 7 or 8).
void LogsenseAllocationBody(Steps& s, Rule rule);
}  // namespace m2

class LogsenseM2ScsiMorvale : public m2::ScsiLayer<LogsenseVrk3Morvale> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kLogsenseLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::LogsenseAllocationBody(s, m2::Rule::Exact); });
    }
};

template <class Scsi>
class LogsenseM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override { return m2::SataReservedFields(this->Context(), n, m2::kLogsenseSataReserved); }
    i16 FlagLink(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kLogsenseSataReserved)); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::LogsenseAllocationBody(s, m2::Rule::Rounded); });
    }
};

class LogsenseM2SataMorvale : public LogsenseM2Sata<LogsenseM2ScsiMorvale> {};
