// LOG SENSE on the VRK-M2: LogsenseM2ScsiMorvale and the SATA layer over it.
#pragma once

#include <span>

#include "compliance/tests/m2native/allocation_walk.h"
#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_pages/logsense.h"

namespace m2 {
extern const ProperLunRow kLogsenseLun;
extern const generic::Row kLogsenseSataReserved;
// The length of a page from a parameter pointer on (the header and the parameters whose codes are
// at or above it).
struct PointerLength {
    ui16 pointer;
    ui32 full;
};
// The error counter pages 0x02 and 0x03 of the native drive: parameters 0 to 6 (4-byte values,
// parameter 5 of 8 bytes).
inline constexpr PointerLength kNativeErrorCounters[] = {{0, 64}, {1, 56}, {2, 48}, {3, 40}, {4, 32}, {5, 24}, {6, 12}};
// What the allocation walk reads of the drive's personality: the length of the supported pages
// page, the last length sent to it over SATA, whether the drive keeps the drive usage page 0x3C
// (walked between pages 0x33 and 0x3E, every count compared on either interface, or with
// driveUsagePastEnd 4 bytes on past the page under the walk's own rule), the pointers of its error
// counter pages with their lengths, and whether over SATA the tape alert page is walked only where
// the system is 7 or 8 (or always).
struct AllocationPages {
    ui32 supportedFull = 12;
    ui32 supportedLastSata = 15;
    bool driveUsage = false;
    std::span<const PointerLength> errorCounters = kNativeErrorCounters;
    bool tapeAlertGated = true;
    bool driveUsagePastEnd = false;
};
inline constexpr AllocationPages kNativeAllocationPages{};
// The allocation lengths of every page the drive keeps, at every parameter pointer, against the
// page's length from that pointer on: rule E (the tape alert page at the pointers whose length is
// even) or rule R (every pointer, the tape alert page only where the system is 7 or 8).
void LogsenseAllocationBody(Steps& s, Rule rule, const AllocationPages& pages = kNativeAllocationPages);
// The TapeAlert page at every page control: after a reset, after every flag was set (the first read
// reports the informational exception with the page, and clears the flags), after a reset again.
void TapeAlertParamsBody(Steps& s);
// With compression on, after each PCR reset one block written: the ratios of page 0x32 against its
// byte counters.
void CompressionStatsBody(Steps& s);
// The last n error events page: its header, and each event's code, control byte (0x61) and length.
void LastErrorEventsBody(Steps& s);

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class LogsenseM2Overrides : public Base {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kLogsenseLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::LogsenseAllocationBody(s, m2::Rule::Exact); });
    }
    i16 TapeAlertParams(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("tape alert params"), m2::TapeAlertParamsBody);
    }
    i16 CompressionStats(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("R/W comp. ratio stats."), m2::CompressionStatsBody);
    }
};
}  // namespace m2

class LogsenseM2ScsiMorvale : public m2::LogsenseM2Overrides<m2::ScsiLayer<LogsenseVrk3Morvale>> {};

// Pages: what the allocation walk (11) reads of the personality's drive.
template <class Scsi, const m2::AllocationPages& Pages = m2::kNativeAllocationPages>
class LogsenseM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override {
        return m2::SataReservedFields(this->Context(), n, m2::kLogsenseSataReserved);
    }
    i16 FlagLink(ui16 n) override {
        return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kLogsenseSataReserved));
    }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::LogsenseAllocationBody(s, m2::Rule::Rounded, Pages); });
    }
    i16 LastErrorEvents(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("last n error events"), m2::LastErrorEventsBody);
    }
};

class LogsenseM2SataMorvale : public LogsenseM2Sata<LogsenseM2ScsiMorvale> {};
