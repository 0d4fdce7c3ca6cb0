#include "compliance/tests/oem/logsense.h"

#include <algorithm>

#include "compliance/tests/oem/vq_log_pages.h"

namespace oem {

const logsense::Layout kDriveUsagePages{
    .supported = {0x00, 0x02, 0x03, 0x07, 0x2E, 0x32, 0x33, 0x3C, 0x3E},
    .errors = &logblocks::kNativeErrors,
    .driveUsage = true,
};

const logsense::Layout kVqLogPages{
    .supported = {0x00, 0x02, 0x03, 0x07, 0x2E, 0x32, 0x33, 0x3E},
    .errors = &vq::kErrors,
};

void DriveUsageBody(Steps& s) {
    using logsense::VerifyByte;
    constexpr ui16 kLength = 174;
    dmarst("A");
    s.options(kGood);
    s.pass(log_sense(0, 0, 0, 0x3C, 0, kLength));
    for (ui32 o = 0; o < 4; ++o) VerifyByte(s, o, o == 0 ? 0x3C : o == 3 ? kLength - 4 : 0x00);
    ui32 at = 4;
    for (const logsense::Codes& group : logsense::kDriveUsageCodes) {
        for (ui32 code = group.first; code <= group.last; ++code, at += 4 + group.length) {
            VerifyByte(s, at, 0x00);
            VerifyByte(s, at + 1, static_cast<ui8>(code));
            if (code == logsense::kDriveUsageCodes.back().last) continue;
            bool allOnes = true;
            for (ui32 k = 0; k < group.length; ++k) allOnes = allOnes && get_byte("R", at + 4 + k) == 0xFF;
            VerifyByte(s, at + 2, allOnes ? 0xC0 : 0x40);
        }
    }
}

}  // namespace oem

LogsenseVrk3Krt::LogsenseVrk3Krt() {
    supportedLogPages = std::make_unique<ui8[]>(kKrtLogPages);
    std::copy(oem::kDriveUsagePages.supported.begin(), oem::kDriveUsagePages.supported.end(), supportedLogPages.get());
}

i16 LogsenseVrk3Krt::PpcBit(ui16 n) {
    return Guarded(n, logsense::kPpcBit,
                   [&](Steps& s) { logsense::PageBitBody(s, supportedLogPages.get(), kKrtLogPages, false); });
}
i16 LogsenseVrk3Krt::SpBit(ui16 n) {
    return Guarded(n, logsense::kSpBit,
                   [&](Steps& s) { logsense::PageBitBody(s, supportedLogPages.get(), kKrtLogPages, true); });
}
i16 LogsenseVrk3Krt::PageCode(ui16 n) {
    return Guarded(n, logsense::kPageCode, [](Steps& s) { logsense::PageCodeBody(s, oem::kDriveUsagePages); });
}
i16 LogsenseVrk3Krt::ParameterPointer(ui16 n) {
    return Guarded(n, logsense::kParameterPointer,
                   [](Steps& s) { logsense::ParameterPointerBody(s, oem::kDriveUsagePages, true); });
}
i16 LogsenseVrk3Krt::AllocationLength(ui16 n) {
    return Guarded(n, logsense::kAllocationLength,
                   [](Steps& s) { logsense::AllocationLengthBody(s, oem::kDriveUsagePages, true); });
}
i16 LogsenseVrk3Krt::SupportedPages(ui16 n) {
    return Guarded(n, logsense::kSupportedPages,
                   [](Steps& s) { logsense::SupportedPagesBody(s, oem::kDriveUsagePages); });
}
i16 LogsenseVrk3Krt::DriveUsage(ui16 n) { return Guarded(n, logsense::kDriveUsage, oem::DriveUsageBody); }

i16 LogsenseVrk3Vq::SetAllPcsNonDefault() { return oem::vq::SetAllPcsNonDefault(*utils); }

i16 LogsenseVrk3Vq::PcField(ui16 n) {
    return Guarded(n, logsense::kPcField,
                   [](Steps& s) { logsense::PcFieldBody(s, oem::vq::kErrors, oem::vq::SetAllPcsNonDefault); });
}
i16 LogsenseVrk3Vq::ParameterPointer(ui16 n) {
    return Guarded(n, logsense::kParameterPointer,
                   [](Steps& s) { logsense::ParameterPointerBody(s, oem::kVqLogPages, true); });
}
i16 LogsenseVrk3Vq::AllocationLength(ui16 n) {
    return Guarded(n, logsense::kAllocationLength,
                   [](Steps& s) { logsense::AllocationLengthBody(s, oem::kVqLogPages, true); });
}
i16 LogsenseVrk3Vq::WriteErrors(ui16 n) {
    return Guarded(n, logsense::kWriteError, [](Steps& s) { logsense::ErrorCountersBody(s, oem::vq::kErrors, 0x02); });
}
i16 LogsenseVrk3Vq::ReadErrors(ui16 n) {
    return Guarded(n, logsense::kReadError, [](Steps& s) { logsense::ErrorCountersBody(s, oem::vq::kErrors, 0x03); });
}
