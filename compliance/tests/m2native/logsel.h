// LOG SELECT on the VRK-M2: LogselM2ScsiMorvale and the SATA layer over it.
#pragma once

#include <vector>

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_pages/logsel.h"

namespace m2 {
extern const ProperLunRow kLogselLun;
extern const generic::Row kLogselSataReserved;
// What the bodies take of the personality's drive: its error counter pages and the operation that
// writes their non-default values, the list lengths that end on a boundary of several of its pages,
// and the line before the PCR reset's no-sense check (formatted with the own initiator).
struct LogselForm {
    const logsel::Pages* pages = &logsel::kNativePages;
    std::vector<ui32> boundaries = {0x40, 0x50, 0x80, 0x90, 0xD0};
    const char* pcrNoSenseLine = " - Expect no sense to be generated for init. #%d";
};
inline const LogselForm kNativeLogsel{};
// Twice: the log parameters set away from their defaults, no sense, a bus reset; then the threshold
// and cumulative values of pages 0x02 and 0x03 read back against their defaults and the compression
// counters of page 0x32 all 0.
void LogselHardResetWith(Steps& s, const LogselForm& form);
inline void LogselHardResetBody(Steps& s) { LogselHardResetWith(s, kNativeLogsel); }
// PCR with a parameter list refused; the PCR reset alone clears every page.
void LogselPcrWith(Steps& s, const LogselForm& form);
inline void LogselPcrBody(Steps& s) { LogselPcrWith(s, kNativeLogsel); }
// SP refused with any list, and named first when PCR is set too.
void LogselSpBody(Steps& s);
// Page controls 0 and 1 need a list; 2 resets the thresholds of pages 0x02 and 0x03 (page 0x32
// kept), 3 their cumulative values and page 0x32.
void LogselPcFieldWith(Steps& s, const LogselForm& form);
inline void LogselPcFieldBody(Steps& s) { LogselPcFieldWith(s, kNativeLogsel); }
// Every list length from 2 to 0xFF but one page's refused at byte 7, those that end on a boundary
// of several pages as invalid parameter data, for pages 0x02, 0x03 and 0x32 at every page control.
void LogselListLengthWith(Steps& s, const LogselForm& form);
inline void LogselListLengthBody(Steps& s) { LogselListLengthWith(s, kNativeLogsel); }
constexpr SubTestLines kLogselListLengthLines{"Validating parameter list length test",
                                              " - Passed validation of parameter list length test",
                                              " - Failed validation parameter list length test"};

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class LogselM2Overrides : public Base {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kLogselLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 HardReset(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("hard reset"), m2::LogselHardResetBody);
    }
    i16 PcrBit(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("PCR bit"), m2::LogselPcrBody);
    }
    i16 SpBit(ui16 n) override { return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("SP bit"), m2::LogselSpBody); }
    i16 PcField(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("PC field"), m2::LogselPcFieldBody);
    }
    i16 ListLength(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kLogselListLengthLines, m2::LogselListLengthBody);
    }
};
}  // namespace m2

class LogselM2ScsiMorvale : public m2::LogselM2Overrides<m2::ScsiLayer<LogselVrk3Morvale>> {};

template <class Scsi>
class LogselM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override { return m2::SataReservedFields(this->Context(), n, m2::kLogselSataReserved); }
    i16 FlagLink(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kLogselSataReserved)); }
};

class LogselM2SataMorvale : public LogselM2Sata<LogselM2ScsiMorvale> {};
